#pragma once
// Turns touches into drawn lines: a press starts a line under the finger and shows the pen,
// each frame the line is offered the pen's position, and a release with three or more
// accepted points makes the line a falling body and starts the level. One stroke is
// accepted per attempt; a shorter stroke is thrown away and the player may draw again.
#include "core/singleton.h"
#include "drawing/line.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/resources.h"

namespace qm {

class DrawUtils : public Singleton<DrawUtils>, public PointerHandler {
 public:
  PrefabPtr _prefLine;
  Ref<GameObject> _lineParent;
  Ref<Rigidbody> _rbPen;
  Camera* _camera = nullptr;
  Ref<Line> _currentLine;
  Ref<Line> _reserveLine;
  bool _isStartDrawing = false;
  bool _isAllowDraw = false;

  void Start() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void ClearAllLine();

 private:
  Vec2 ToWorld(Vec2 pixels) const;
};

}  // namespace qm
