#pragma once
// The win screen: pays the level's coins, optionally multiplied by a swinging needle through
// a rewarded advert, flies the coins into the balance, then fades out and loads the next
// level.
#include <vector>

#include "ui/popup.h"

namespace qm {

class WinView : public Popup {
 public:
  std::string TypeName() const override { return "WinView"; }
  Ref<TextLabel> _lbCoin;
  Ref<TextLabel> _lbReward;
  Ref<TextLabel> _lbRewardMultiply;
  Ref<GameObject> _btnNothanks;
  Ref<GameObject> _btnAds;
  Ref<GameObject> _rotor;
  Ref<GameObject> _icCoin;
  float _rotorRange = 27;
  int _curMultiply = 2;
  bool _isSpining = false;
  int _baseRewardValue = 10;
  Ref<GameObject> _light;
  bool _isFirstLoad = true;
  Ref<GameObject> _startCoin;
  Ref<GameObject> _coinParent;
  /// Confetti pieces, thrown from the top of the card on every showing.
  Ref<GameObject> _confeti;
  bool _confettiPlayed = false;  // the pieces have had tweens of a showing

  /// The multiplier of a needle at local angle `degrees` (any turn; both sides alike).
  static int MultiplierForAngle(float degrees);

  void OnFadeIn() override;
  void OnClickHide() override;
  void OnClickAds();
  void OnClickNoThanks();
  void StartRotor();
  void StopRotor();
  void UpdateCoin();
  void Update() override;

 private:
  Sequence ShowCoinEffect(int numbOfCoin, Vec2 startPos);
  Sequence DelayShowAdsInter();
  Sequence OnCompleteEffectCoin();
  void SetButtonsShown(bool shown);
  void PlayConfetti();
};

}  // namespace qm
