#pragma once
// The sky behind every level: a gradient picture chosen at random when the game scene starts
// and sometimes changed after a win, with its decor (a sun and its glow, drifting clouds,
// two rows of distant hills). The backdrop and the decor follow the camera's view, so they
// fill the screen whatever the size of the map, and are drawn behind everything.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace qm {

/// A background: the sky's vertical gradient (top, bottom) and the colours of its decor.
struct BackgroundPicture {
  Color top;
  Color bottom;
  Color sun{1, 0.93f, 0.60f, 1};
  Color farHills{0.63f, 0.84f, 0.78f, 1};
  Color nearHills{0.50f, 0.78f, 0.52f, 1};
  Color clouds{1, 1, 1, 1};
};

class BackgroundController : public Component {
 public:
  std::string TypeName() const override { return "BackgroundController"; }
  std::vector<BackgroundPicture> _listOfBG_Sprite;
  /// The full-screen image that shows the chosen picture; it follows the camera's view.
  Ref<ShapeRenderer> _backgroundImage;
  /// Index of the picture shown (-1 before the first is chosen).
  int shownPicture() const { return _shown; }

  void Start() override;
  void LateUpdate() override;
  /// After a win (the level number already raised): changes the picture when the level is
  /// divisible by a number drawn from 3, 4 and 5.
  void ChangeBackgroundAfterLevel();
  /// The same rule with a given draw.
  static bool ShouldChange(int level, int r) { return r != 0 && level % r == 0; }

  /// Height of the frame the decor is laid out in (world units); it is scaled to the view.
  static constexpr float kDecorFrameHeight = 19.2f;

 private:
  void ChangeBackgroundRandom();
  void BuildDecor();
  void ApplyPicture();
  int _shown = -1;
  Ref<Camera> _camera;
  // Where LateUpdate last placed the backdrop, and its transform's version just after.
  bool _placed = false;
  Vec3 _placedAt;
  uint64_t _placedVersion = 0;
  // What the view was worked out from the last time: while the camera, its size and the
  // screen stay the same, so does the view, and the backdrop needs no look.
  uint64_t _seenCameraVersion = 0;
  float _seenOrthographicSize = 0;
  Vec2 _seenScreen;
  Vec2 _placedSize;
  float _placedScale = 0;
  // The clouds' drift step they were last placed for (-1: not yet placed).
  int64_t _driftStep = -1;
  // The decor's root (a child of the backdrop's object) and its parts, tinted per picture.
  Ref<GameObject> _decor;
  std::vector<Ref<ShapeRenderer>> _sun, _farHills, _nearHills, _clouds;
  struct Drift {
    Ref<GameObject> cloud;
    float x, speed;
    float placedX = 0;  // the local x the cloud was last put at
  };
  std::vector<Drift> _drifts;
};

}  // namespace qm
