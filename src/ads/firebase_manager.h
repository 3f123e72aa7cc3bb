#pragma once
// The bridge to the analytics and remote-configuration service: queues events until the
// service is ready, sends the play-time marks, fetches the remote values and copies every
// listed variable into the player's store, where TW_Data reads them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/remote_config_data.h"
#include "core/singleton.h"
#include "platform/analytics.h"
#include "platform/sequence.h"

namespace qm::TidewellSDK {

class FirebaseManager : public TW_Singleton<FirebaseManager> {
 public:
  std::string TypeName() const override { return "FirebaseManager"; }
  void Awake() override;
  void Start() override;

  /// The service may be used; goes from false to true once per run.
  static bool IsReady();
  /// Notified once the service has started.
  static std::vector<std::function<void()>>& onFirebaseInitSuccess();
  /// Notified with false when the first fetch failed, with true after the values were copied.
  static std::vector<std::function<void(bool)>>& OnRemoteConfigFetched();

  bool isCheckAOA = false;
  bool isGetRemoteConfig = false;

  /// Sends the bare event now, or when the service becomes ready.
  void LogEvent(const std::string& log);
  /// The first listed variable named exactly `key`; nullptr when none or no list.
  const RemoteConfigData* GetRemoteConfigData(const std::string& key) const;
  /// Advert set-up that needs both consent and remote values; stops until both are in.
  void CheckAOARemoteConfig();
  void FetchRemoteData() { FetchDataAsync(); }
  void FetchDataAsync();
  void LoadRemoteConfigData() {}

  const std::vector<std::string>& queuedEvents() const { return _listTempEventFirebase; }

 private:
  void OnDependenciesChecked(services::DependencyStatus status);
  void InitFirebase();
  void LogSession();
  Sequence DelayForSession(int minutes, std::string label);
  void FetchComplete(bool ok);
  void GetRemoteConfig();
  void CopyRemoteValues();
  /// The app-open manager started without an advert, and the loading screen told to finish.
  void InitAppOpenWithoutAdvert();

  std::vector<std::string> _listTempEventFirebase;
  std::optional<TW_RemoteConfig> _remoteConfigData;
};

}  // namespace qm::TidewellSDK
