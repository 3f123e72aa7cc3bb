#include "ui/win_view.h"

#include <cmath>
#include <string>

#include "ads/ad_mob_banner.h"
#include "ads/mediation_manager.h"
#include "audio/sfx_manager.h"
#include "core/config.h"
#include "data/user_data.h"
#include "level/game_controller.h"
#include "platform/random.h"
#include "ui/coin_flight.h"
#include "ui/coin_icon.h"

namespace qm {
namespace {

void Play(Config::SOUND_INDEX sound) {
  if (SFXManager* sfx = SFXManager::Instance()) sfx->PlaySound(sound, 1);
}

// Canvas pixels per world unit of the coin burst's spread.
constexpr float kBurstPixels = 100;

Vec2 CenterOf(const GameObject* obj) {
  if (!obj) return {540, 960};
  const UIRect* rect = obj->GetComponent<UIRect>();
  return rect ? rect->center : Vec2{540, 960};
}

// The banner is made when the game starts (the loading screen asks for it first). A win
// reloads the banner that is there; asking for one that was never made (a headless run
// starts at the level) would search every component of the scene for it first.
void ReloadBanner() {
  if (AdMobBanner::Exists())
    if (AdMobBanner* banner = AdMobBanner::Instance()) banner->ReloadBanner();
}
}  // namespace

int WinView::MultiplierForAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360;
  if (a > 180) a = 360 - a;
  // Each band includes its upper bound; rounding noise of a stored angle must not push an
  // exact bound into the next band.
  constexpr float kEps = 1e-4f;
  if (a <= 7.3f + kEps) return 5;
  if (a <= 15.5f + kEps) return 4;
  if (a <= 22.235f + kEps) return 3;
  return 2;
}

void WinView::OnFadeIn() {
  Popup::OnFadeIn();
  ReloadBanner();
  if (GameObject* parent = _coinParent.get()) {
    for (int i = parent->transform().childCount() - 1; i >= 0; --i)
      DestroyImmediate(parent->transform().GetChild(i)->gameObject());
  }
  SetButtonsShown(true);
  _baseRewardValue = random::Range(10, 15);
  if (TextLabel* label = _lbReward.get()) label->SetText(std::to_string(_baseRewardValue));
  StartRotor();
  PlayConfetti();
  UpdateCoin();
  if (_isFirstLoad) {
    if (GameObject* light = _light.get())
      tween::RotateLocal(*light, -180, 5)
          .SetEase(tween::Ease::Linear)
          .SetLoops(-1, tween::LoopType::Incremental);
  }
  _isFirstLoad = false;
  StartSequence(DelayShowAdsInter());
  if (GameController* gc = GameController::Instance()) {
    if (GameObject* b = gc->_btnSkip.get()) b->SetActive(false);
    if (GameObject* b = gc->_btnNoThanks.get()) b->SetActive(false);
  }
  Play(Config::SOUND_INDEX::WIN_SOUND);
}

Sequence WinView::DelayShowAdsInter() {
  co_await WaitSeconds(0.5);
  if (MediationManager* ads = MediationManager::Instance())
    ads->ShowInterstitials(false, -1, nullptr);
}

// Each piece starts at its home (its rectangle) and falls and turns for 1.6 s, scattered by
// the seeded generator, then fades.
void WinView::PlayConfetti() {
  GameObject* confetti = _confeti.get();
  if (!confetti) return;
  // The last showing's tweens go first, all of them: each search runs through every tween
  // playing, and would otherwise also go through the new pieces' tweens. Before the first
  // showing the pieces have none.
  if (_confettiPlayed)
    for (Transform* t : confetti->transform().children()) tween::KillTweensOf(t->gameObject());
  _confettiPlayed = true;
  for (Transform* t : confetti->transform().children()) {
    GameObject& piece = t->gameObject();
    piece.transform().SetLocalPosition({});
    piece.transform().SetLocalEulerAngles({});
    const float dx = random::Range(-260.0f, 260.0f);
    const float fall = random::Range(700.0f, 1100.0f);
    tween::MoveLocal(piece, {dx, -fall, 0}, 1.6f).SetEase(tween::Ease::OutQuad);
    tween::RotateLocal(piece, random::Range(-540.0f, 540.0f), 1.6f).SetEase(tween::Ease::Linear);
    if (Image* image = piece.GetComponent<Image>()) {
      image->SetAlpha(1);
      tween::Fade(*image, 0, 0.4f).SetDelay(1.2f);
    }
  }
}

void WinView::SetButtonsShown(bool shown) {
  if (GameObject* b = _btnAds.get()) b->SetActive(shown);
  if (GameObject* b = _btnNothanks.get()) b->SetActive(shown);
}

void WinView::StartRotor() {
  _isSpining = true;
  GameObject* rotor = _rotor.get();
  if (!rotor) return;
  tween::KillTweensOf(*rotor);
  rotor->transform().SetLocalEulerAngles({0, 0, _rotorRange});
  tween::RotateLocal(*rotor, -_rotorRange, 1)
      .SetEase(tween::Ease::InOutSine)
      .SetLoops(-1, tween::LoopType::Yoyo);
}

void WinView::StopRotor() {
  _isSpining = false;
  if (GameObject* rotor = _rotor.get()) tween::KillTweensOf(*rotor);
}

void WinView::UpdateCoin() {
  if (TextLabel* label = _lbCoin.get()) label->SetText(std::to_string(UserData::_coin()));
}

void WinView::Update() {
  if (!_isSpining) return;
  GameObject* rotor = _rotor.get();
  if (!rotor) return;
  _curMultiply = MultiplierForAngle(rotor->transform().localEulerAngles().z);
  if (TextLabel* label = _lbRewardMultiply.get())
    label->SetText(std::to_string(_curMultiply * _baseRewardValue));
}

void WinView::OnClickAds() {
  Play(Config::SOUND_INDEX::BUTTON);
  MediationManager* ads = MediationManager::Instance();
  if (ads && ads->IsRewardedAvailable())
    if (TextLabel* label = _lbReward.get())
      label->SetText(std::to_string(_baseRewardValue * _curMultiply));
  StopRotor();
  if (!ads) return;
  Ref<WinView> self = this;
  ads->ShowRewarded([self](bool ok) {
    WinView* view = self.get();
    if (!view) return;
    if (!ok) {
      view->StartRotor();
      return;
    }
    UserData::_coin(UserData::_coin() + view->_baseRewardValue * view->_curMultiply);
    view->StartSequence(view->ShowCoinEffect(10, CenterOf(view->_startCoin.get())));
    view->SetButtonsShown(false);
  });
}

void WinView::OnClickNoThanks() {
  StopRotor();
  UserData::_coin(UserData::_coin() + _baseRewardValue);
  if (TextLabel* label = _lbReward.get()) label->SetText(std::to_string(_baseRewardValue));
  StartSequence(ShowCoinEffect(5, CenterOf(_startCoin.get())));
  Play(Config::SOUND_INDEX::BUTTON);
  SetButtonsShown(false);
}

// Coins are UI elements: each sits on the burst's start point and moves by its local offset
// (pixels, y up) to the coin icon of the balance.
Sequence WinView::ShowCoinEffect(int numbOfCoin, Vec2 startPos) {
  GameObject* parent = _coinParent.get();
  if (!parent) co_return;
  const std::vector<Ref<GameObject>> coins =
      ui::BurstCoins(*parent, numbOfCoin, startPos, kBurstPixels);
  co_await WaitSeconds(0.5);
  Play(Config::SOUND_INDEX::COIN);
  const std::string lastName = "Coin" + std::to_string(numbOfCoin - 1);
  Ref<WinView> self = this;
  ui::FlyCoins(coins, CenterOf(_icCoin.get()) - startPos,
               [self, lastName](GameObject* coin, size_t) {
                 if (!coin || coin->name() != lastName) return;
                 if (WinView* view = self.get()) {
                   view->UpdateCoin();
                   view->StartSequence(view->OnCompleteEffectCoin());
                 }
               });
}

Sequence WinView::OnCompleteEffectCoin() {
  co_await WaitSeconds(0.5);
  OnClickHide();
}

void WinView::OnClickHide() {
  if (!_isAllowClick) return;
  ReloadBanner();
  OnFadeOut([] {
    if (GameController* gc = GameController::Instance()) gc->LoadMap();
  });
}

}  // namespace qm
