#pragma once
// A finish flag. A red flag counts the player's car leaving its area on the right, a green
// flag the second car leaving on the left; when the map's requirement is met the level is
// won: confetti, then the win event 1.2 s later.
#include <string>

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/skeletal.h"

namespace qm {

class Flag : public Component {
 public:
  std::string TypeName() const override { return "Flag"; }
  Ref<SkeletalAnimation> _animation;
  std::string _greenIdleFlag = "green_idle";
  std::string _redIdleFlag = "red_idle";
  std::string _greenFlag = "green_done";
  std::string _redFlag = "red_done";
  bool _isRedFlag = true;
  Ref<ParticleEffect> _confeti;
  Ref<BoxCollider> _box2D;
  bool _isFinished = false;

  void Start() override;
  void OnTriggerExit(Collider& other) override;
  void DisableBoxCollider();
  void ShowEffectWin();

 private:
  void KeepClothInsideField();
  Sequence DelayShowWinPopup();
};

}  // namespace qm
