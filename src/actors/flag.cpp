#include "actors/flag.h"

#include "audio/sfx_manager.h"
#include "core/event_manager.h"
#include "level/game_controller.h"
#include "level/map_info.h"

namespace qm {

void Flag::Start() {
  KeepClothInsideField();
  if (auto* anim = _animation.get())
    anim->SetAnimation(0, _isRedFlag ? _redIdleFlag : _greenIdleFlag, false);
  if (GameController* gc = GameController::Instance()) gc->_listFlag.push_back(this);
}

void Flag::KeepClothInsideField() {
  // A flag planted near the field's edge would wave its cloth off screen; it waves the other
  // way instead. Only the pictures turn: the pole, the trigger and the draw block stay put.
  const MapInfo* map = gameObject().GetComponentInParent<MapInfo>();
  if (!map || !map->_bound) return;
  const Bounds field = map->GetBounds();
  Transform* cloth = transform().Find("Cloth");
  const Renderer* picture = cloth ? cloth->gameObject().GetComponent<Renderer>() : nullptr;
  if (!picture) return;
  const Bounds b = picture->bounds();
  if (b.max.x <= field.max.x && b.min.x >= field.min.x) return;
  for (const char* part : {"Cloth", "Shine"})
    if (Transform* t = transform().Find(part)) {
      Vec3 scale = t->localScale();
      scale.x = -scale.x;
      t->SetLocalScale(scale);
    }
}

void Flag::DisableBoxCollider() {
  if (auto* box = _box2D.get()) box->SetEnabled(false);
}

void Flag::OnTriggerExit(Collider& other) {
  GameObject& leaving = other.gameObject();
  const float x = leaving.transform().position().x;
  const float flagX = transform().position().x;
  bool counts = false;
  if (_isRedFlag)
    counts = !_isFinished && leaving.CompareTag("Player") && x >= flagX;
  else
    counts = leaving.CompareTag("GreenCar") && x <= flagX;  // a green flag counts every exit
  if (!counts) return;
  GameController* gc = GameController::Instance();
  if (!gc) return;
  gc->_currentFinishRequire += 1;
  _isFinished = true;
  if (auto* anim = _animation.get())
    anim->SetAnimation(0, _isRedFlag ? _redFlag : _greenFlag, false);
  if (SFXManager* sfx = SFXManager::Instance()) {
    sfx->PlaySound(Config::SOUND_INDEX::FLAG_POP, 1.0f);
    sfx->VibrateFX();
  }
  // The win comes once per attempt: further counting exits (a second red flag, a green flag
  // passed again) only pop.
  if (gc->CheckFinishRequire() && !gc->_isWinGame) ShowEffectWin();
}

void Flag::ShowEffectWin() {
  if (GameController* gc = GameController::Instance()) gc->_isWinGame = true;
  if (auto* confetti = _confeti.get()) confetti->Play();
  StartSequence(DelayShowWinPopup());
}

Sequence Flag::DelayShowWinPopup() {
  co_await WaitSeconds(1.2);
  if (EventManager* events = EventManager::Instance()) events->onGameWin.Invoke();
}

}  // namespace qm
