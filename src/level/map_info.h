#pragma once
// The root component of every level map: where the car starts, how many flag passes win,
// which areas block drawing before the start, which cannons fire by themselves, where the
// tutorial hand points and which renderer bounds the playing field.
#include <vector>

#include "platform/physics.h"
#include "platform/render.h"

namespace qm {

class Canon;

class MapInfo : public Component {
 public:
  std::string TypeName() const override { return "MapInfo"; }
  Ref<Renderer> _bound;
  Ref<GameObject> _startPos;
  int _finishRequire = 1;
  std::vector<Ref<BoxCollider>> _listBlockDraw;
  std::vector<Ref<Canon>> _listCanon;
  Ref<GameObject> _tutorialPoint;
  /// The designer's one-line statement of the puzzle, and the mechanics it uses ("M1 M4"):
  /// read by the level tools for their tables, never by play.
  std::string _idea;
  std::string _mechanics;

  void Start() override;
  /// The playing field: the world box of the bound renderer.
  Bounds GetBounds() const;
};

}  // namespace qm
