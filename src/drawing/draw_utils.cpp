/*
 * Takes one stroke from press to release. _isAllowDraw decides whether a press may begin one,
 * _currentLine holds the line being drawn, and _isStartDrawing lets Update feed it points. The
 * release either hands the line to physics and closes drawing, or destroys it and leaves drawing
 * open. The code here only ever clears _isAllowDraw, so it has to be set from outside before an
 * attempt can be drawn.
 */
#include "drawing/draw_utils.h"

#include "audio/sfx_manager.h"
#include "core/event_manager.h"
#include "data/user_data.h"
#include "level/game_controller.h"
#include "platform/log.h"
#include "platform/store.h"
#include "ui/ui_manager.h"

namespace qm {

void DrawUtils::Start() {
  if (EventManager* events = EventManager::Instance())
    events->onGameReset.Add(*this, &DrawUtils::ClearAllLine);
  _camera = Camera::Main();
}

void DrawUtils::OnDisable() {
  if (EventManager* events = EventManager::Instance())
    events->onGameReset.Remove(*this, &DrawUtils::ClearAllLine);
}

// Without a cached camera the main one is looked up at each call; with no camera at all the pixel
// position is returned unchanged.
Vec2 DrawUtils::ToWorld(Vec2 pixels) const {
  Camera* cam = _camera ? _camera : Camera::Main();
  return cam ? cam->ScreenToWorld(pixels) : pixels;
}

void DrawUtils::OnPointerDown(const PointerEvent& event) {
  // A press during a running stroke is ignored, so a second finger cannot replace the line and
  // leave the first one unfinished.
  if (!_isAllowDraw || _currentLine != nullptr) return;
  store::SetInt("start_game", 1);
  _isStartDrawing = true;
  Vec2 p = ToWorld(event.position);
  if (Rigidbody* pen = _rbPen.get()) {
    pen->gameObject().SetActive(true);
    pen->SetPositionImmediate(p);
  }
  if (_reserveLine != nullptr) {
    _currentLine = _reserveLine;
  } else if (_prefLine) {
    _currentLine = _prefLine->InstantiateAs<Line>({p.x, p.y, 0});
  }
  Line* line = _currentLine.get();
  if (!line) {
    log::Error("DrawUtils: the line template did not give a Line; the stroke is ignored");
    _isStartDrawing = false;
    return;
  }
  // ClearAllLine finds lines only as children of this parent, so a line left outside it would
  // survive a reset.
  if (GameObject* parent = _lineParent.get())
    line->transform().SetParent(&parent->transform(), true);
  line->transform().SetLocalScale({1, 1, 1});
  // The press itself is offered as the first point. Line may refuse it, for instance over a
  // collider, and the stroke then begins at the first position it accepts.
  line->SetPosition(_rbPen ? _rbPen->position() : p);
  if (GameController::IsTutorialLevel(UserData::_currentLevel()))
    if (UIManager* ui = UIManager::Instance()) ui->HideTut(true);
}

void DrawUtils::Update() {
  if (!_isStartDrawing || _currentLine == nullptr) return;
  Vec2 target = ToWorld(input::PointerPosition());
  if (Rigidbody* pen = _rbPen.get()) {
    pen->MovePosition(target);
    // The move happens at the next physics step: the line gets where the pen is now.
    _currentLine->SetPosition(pen->position());
  } else {
    _currentLine->SetPosition(target);
  }
}

void DrawUtils::OnPointerUp(const PointerEvent&) {
  if (Rigidbody* pen = _rbPen.get()) pen->gameObject().SetActive(false);
  // The pen is hidden before this test, so it goes away on release even when drawing is closed.
  if (!_isAllowDraw) return;
  _isStartDrawing = false;
  Line* line = _currentLine.get();
  if (!line) return;
  const bool tutorial = GameController::IsTutorialLevel(UserData::_currentLevel());
  if (line->_points.size() > 2) {
    line->UsePhysics(true);
    // Both fields are set before onGameStart goes out, so its listeners already find the stroke
    // finished and drawing closed.
    _currentLine = nullptr;
    _isAllowDraw = false;
    if (EventManager* events = EventManager::Instance()) events->onGameStart.Invoke();
    if (tutorial)
      if (UIManager* ui = UIManager::Instance()) ui->DisposeTut();
    if (SFXManager* sfx = SFXManager::Instance()) {
      sfx->StopDrawSound();
      // Line::SetPosition starts the drawing sound only while this flag is false, so clearing it
      // lets the next stroke be heard.
      sfx->_isSounding = false;
    }
    if (GameController* gc = GameController::Instance()) gc->HideButton(true);
    if (SFXManager* sfx = SFXManager::Instance())
      sfx->PlaySound(Config::SOUND_INDEX::RACE_START, 2.0f);
  } else {
    DestroyImmediate(line->gameObject());
    // With _isAllowDraw still true, emptying _currentLine is what lets the next press through the
    // test in OnPointerDown.
    _currentLine = nullptr;
    if (tutorial)
      if (UIManager* ui = UIManager::Instance()) ui->HideTut(false);
  }
}

// Points are taken once per frame in Update, so a drag event has nothing to add.
void DrawUtils::OnDrag(const PointerEvent&) {}

void DrawUtils::ClearAllLine() {
  GameObject* parent = _lineParent.get();
  if (!parent) return;
  // Deactivated at once, destroyed at the end of the frame: the old attempt's line must not
  // touch the map built in its place during the physics steps still to come in this frame
  // (a line lying where the new map's person stands would fell it).
  const std::vector<Transform*> lines = parent->transform().children();
  // The loop walks its own list of pointers, so it does not depend on the parent's child list
  // staying the same while objects are destroyed.
  for (Transform* child : lines) {
    child->gameObject().SetActive(false);
    Destroy(child->gameObject());
  }
}

}  // namespace qm
