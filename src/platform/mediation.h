#pragma once
// The ad-mediation network: interstitial, rewarded and banner adverts, and the impression
// notice that arrives on a thread of the network's own.
#include <functional>
#include <optional>
#include <string>

namespace qm::services {

/// What the network tells about one shown advert.
struct Impression {
  std::string adNetwork;     // the network that filled it
  std::string instanceName;  // the placement instance's name
  std::string instanceId;
  std::string adUnit;             // the format, as the network names it
  std::optional<double> revenue;  // US dollars; absent when the network sent none
};

/// Notices of one full-screen format, always on the main thread unless said otherwise.
struct FullScreenListener {
  std::function<void()> onLoaded;
  std::function<void(const std::string& error)> onLoadFailed;
  std::function<void()> onOpened;
  std::function<void(const std::string& error)> onShowFailed;
  std::function<void()> onClosed;
  std::function<void()> onRewarded;  // rewarded adverts only
};

class Mediation {
 public:
  virtual ~Mediation() = default;
  virtual void Init(const std::string& appKey, std::function<void()> done) = 0;
  virtual void SetConsent(bool granted) = 0;
  virtual void LoadInterstitial(FullScreenListener listener) = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;
  virtual void LoadRewarded(FullScreenListener listener) = 0;
  virtual void ShowRewarded(const std::string& placement) = 0;
  virtual void ShowBanner(bool show) = 0;
  /// Called from the network's own thread for every paid impression.
  virtual void SetImpressionListener(std::function<void(const Impression&)> listener) = 0;
};

/// The run's service (a silent one when none is installed).
Mediation& MediationService();

}  // namespace qm::services
