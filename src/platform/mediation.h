#pragma once
// The ad-mediation network: interstitial, rewarded and banner adverts, and the paid-impression
// notice. Every notice arrives on the main thread, in a later frame than the call that caused
// it, except the impression notice, which comes on a thread of the network's own.
#include <functional>
#include <optional>
#include <string>

namespace qm::services {

/// What the network tells about the advert a notice is about.
struct AdInfo {
  std::string adNetwork;  // the network that filled it
  std::string instanceName;
  std::string adUnit;  // the format, as the network names it
};

/// What the network tells about one paid impression.
struct Impression {
  std::string adNetwork;     // the network that filled it
  std::string instanceName;  // the placement instance's name
  std::string instanceId;
  std::string adUnit;             // the format, as the network names it
  std::optional<double> revenue;  // US dollars; absent when the network sent none
};

struct InterstitialListener {
  std::function<void(const AdInfo&)> onReady;
  std::function<void(const std::string& error)> onLoadFailed;
  std::function<void(const AdInfo&)> onOpened;
  std::function<void(const AdInfo&)> onClicked;
  std::function<void(const AdInfo&)> onShowSucceeded;
  std::function<void(const std::string& error, const AdInfo&)> onShowFailed;
  std::function<void(const AdInfo&)> onClosed;
};

/// The network keeps a rewarded advert loaded by itself and reports when one is available.
struct RewardedListener {
  std::function<void(const AdInfo&)> onOpened;
  std::function<void(const AdInfo&)> onClosed;
  std::function<void(const AdInfo&)> onAvailable;
  std::function<void()> onUnavailable;
  std::function<void(const std::string& error, const AdInfo&)> onShowFailed;
  std::function<void(const std::string& placement, const AdInfo&)> onRewarded;
  std::function<void(const std::string& placement, const AdInfo&)> onClicked;
};

struct BannerListener {
  std::function<void(const AdInfo&)> onLoaded;
  std::function<void(const std::string& error)> onLoadFailed;
  std::function<void(const AdInfo&)> onClicked;
  std::function<void(const AdInfo&)> onScreenPresented;
  std::function<void(const AdInfo&)> onScreenDismissed;
  std::function<void(const AdInfo&)> onLeftApplication;
};

/// The banner's size: the network's smart size or its medium rectangle, laid out adaptively.
enum class BannerSize { Smart, Rectangle };
enum class BannerPosition { Bottom, Top };

class Mediation {
 public:
  virtual ~Mediation() = default;

  /// Checks the integration of the network's adapters and logs what it finds.
  virtual void ValidateIntegration() = 0;
  virtual void SetConsent(bool granted) = 0;
  virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
  /// The version of the network's engine plug-in.
  virtual std::string PluginVersion() const = 0;
  /// Told once the network has started after Init.
  virtual void SetInitCompletedListener(std::function<void()> listener) = 0;
  virtual void Init(const std::string& appKey) = 0;
  virtual void ShouldTrackNetworkState(bool track) = 0;

  virtual void SetInterstitialListener(InterstitialListener listener) = 0;
  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial() = 0;

  virtual void SetRewardedListener(RewardedListener listener) = 0;
  virtual bool IsRewardedAvailable() const = 0;
  virtual void ShowRewarded() = 0;

  virtual void SetBannerListener(BannerListener listener) = 0;
  virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;

  /// Called from the network's own thread for every paid impression. Once a new listener
  /// (or none) is set, the earlier one is no longer called, nor running.
  virtual void SetImpressionListener(std::function<void(const Impression&)> listener) = 0;
};

/// The run's service (a silent one when none is installed).
Mediation& MediationService();

}  // namespace qm::services
