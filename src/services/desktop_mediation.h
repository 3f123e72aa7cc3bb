#pragma once
// The mediation network's desktop stand-in. Loads succeed or fail by the fill rate (seeded
// draws, or outcomes a test scripts) after the latency; full-screen adverts are "house
// adverts" drawn over the game: a card with a title, a coloured picture, a countdown and a
// close button. An interstitial can be closed once its countdown has run out; a rewarded
// advert pays its reward only when it is closed after its countdown. The banner is a strip
// at the bottom of the screen. Every notice comes on the main thread through the services'
// real-time clock (service_clock.h: frozen game time does not stop it), the paid-impression
// notice from a thread of its own. While the window has no focus the countdown stands still.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/mediation.h"
#include "platform/scene.h"
#include "services/service_settings.h"

namespace qm::services {

class DesktopMediation : public Mediation {
 public:
  /// The banner strip's height at the bottom of the 1080 x 1920 canvas, in canvas pixels.
  static constexpr float kBannerHeight = 160;

  DesktopMediation(MediationSettings settings, bool adsEnabled);
  ~DesktopMediation() override;

  void ValidateIntegration() override;
  void SetConsent(bool granted) override;
  void SetMetaData(const std::string& key, const std::string& value) override;
  std::string PluginVersion() const override;
  void SetInitCompletedListener(std::function<void()> listener) override;
  void Init(const std::string& appKey) override;
  void ShouldTrackNetworkState(bool track) override;

  void SetInterstitialListener(InterstitialListener listener) override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return interstitialReady_; }
  void ShowInterstitial() override;

  void SetRewardedListener(RewardedListener listener) override;
  bool IsRewardedAvailable() const override { return rewardedAvailable_; }
  void ShowRewarded() override;

  void SetBannerListener(BannerListener listener) override;
  void LoadBanner(BannerSize size, BannerPosition position) override;
  void DisplayBanner() override;
  void HideBanner() override;

  void SetImpressionListener(std::function<void(const Impression&)> listener) override;

  // What the window's player and the tests do with it.
  enum class Format { Interstitial, Rewarded, Banner };
  enum class Showing { None, Interstitial, Rewarded };
  /// The outcomes of the next loads of a format (true: filled), used before the fill rate.
  void ScriptLoads(Format format, std::vector<bool> outcomes);
  /// The next show of a full-screen advert fails with this error.
  void FailNextShow(std::string error);
  MediationSettings& settings() { return settings_; }
  bool adsEnabled() const { return adsEnabled_; }
  Showing showing() const { return showing_; }
  /// Seconds the advert on screen still counts down (0 when it has run out or none shows).
  double countdownLeft() const { return countdown_; }
  /// The close button: refused (false) while an interstitial still counts down or when no
  /// advert shows.
  bool Close();
  /// A click on the advert's picture (or on the banner strip).
  void ClickAdvert();
  void ClickBanner();
  bool bannerLoaded() const { return bannerLoaded_; }
  bool bannerShown() const { return bannerShown_; }
  bool initialised() const { return initialised_; }
  const std::string& appKey() const { return appKey_; }
  bool consent() const { return consent_; }
  /// Metadata set so far, in order.
  const std::vector<std::pair<std::string, std::string>>& metaData() const { return metaData_; }
  /// How many loads of each format were asked for.
  int interstitialLoads() const { return interstitialLoads_; }
  int bannerLoads() const { return bannerLoads_; }
  /// Sends a paid-impression notice from the network's thread (as a shown advert does).
  void PostImpression(Impression impression);
  /// Returns once the network's thread has delivered every impression posted so far.
  void FlushImpressions();
  /// Counts the advert on screen down (called every frame by the stand-in's scene object).
  void Tick();

 private:
  /// Runs `run` on the main thread after `seconds` of real time (at the earliest next frame).
  void After(double seconds, std::function<void()> run);
  void EnsureDriver();
  bool DrawFill(Format format);
  std::string NoFillReason() const;
  void LoadRewardedSoon(double seconds);
  void Open(Showing kind);
  void Finish(bool closedAfterCountdown);
  void PostImpressionFor(const std::string& adUnit);
  void BuildCard(Showing kind);
  void UpdateCard();
  void SetBannerStrip(bool shown);
  AdInfo Info(const std::string& adUnit) const;
  void ImpressionThread();

  MediationSettings settings_;
  bool adsEnabled_;
  std::mt19937 random_;
  std::deque<bool> scripted_[3];
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Ref<GameObject> driver_;

  std::function<void()> initCompleted_;
  InterstitialListener interstitial_;
  RewardedListener rewarded_;
  BannerListener banner_;
  bool initialised_ = false;
  std::string appKey_;
  bool consent_ = false;
  std::vector<std::pair<std::string, std::string>> metaData_;

  bool interstitialReady_ = false;
  bool interstitialLoading_ = false;
  int interstitialLoads_ = 0;
  bool rewardedAvailable_ = false;
  bool rewardedLoading_ = false;
  std::string failNextShow_;

  Showing showing_ = Showing::None;
  double countdown_ = 0;
  int advertsShown_ = 0;
  Ref<GameObject> card_;
  Ref<GameObject> countdownLabel_;
  Ref<GameObject> closeButton_;

  bool bannerLoaded_ = false;
  bool bannerWanted_ = false;
  bool bannerShown_ = false;
  bool bannerPaid_ = false;  // the loaded banner's impression was reported
  int bannerLoads_ = 0;
  uint64_t bannerGeneration_ = 0;
  Ref<GameObject> strip_;

  // The impression thread: notices queued by the main thread, delivered in order.
  std::mutex impressionMutex_;
  std::condition_variable impressionWake_;
  std::deque<Impression> impressionQueue_;
  bool impressionBusy_ = false;
  bool stopping_ = false;
  std::thread impressionThread_;
  // Held while the listener runs, so that replacing it waits for a running call to end.
  std::mutex listenerMutex_;
  std::function<void(const Impression&)> impressionListener_;
};

/// The installed mediation stand-in, or nullptr when the run has another (or the silent one).
DesktopMediation* InstalledDesktopMediation();

}  // namespace qm::services
