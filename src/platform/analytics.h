#pragma once
// The analytics and remote-configuration service the advert layer reports to and reads its
// rules from. On the phone this is an outside SDK; on the desktop src/services/ supplies a
// stand-in that writes events to a file in the data folder and reads values from a JSON file.
//
// Every call returns at once and never throws: a failing service logs and changes nothing.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qm::services {

/// One parameter of an analytics event; numbers travel as numbers.
struct EventParameter {
  std::string name;
  std::string text;   // used when isNumber is false
  double number = 0;  // used when isNumber is true
  bool isNumber = false;
  static EventParameter Text(std::string n, std::string v) { return {std::move(n), std::move(v)}; }
  static EventParameter Number(std::string n, double v) { return {std::move(n), {}, v, true}; }
};

/// What the service's check of the platform libraries it needs found. Only Available lets
/// the service start.
enum class DependencyStatus {
  Available,
  UnavailableMissing,
  UnavailableDisabled,
  UnavailableOther
};

inline const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableOther:
      break;
  }
  return "UnavailableOther";
}

class Analytics {
 public:
  virtual ~Analytics() = default;
  /// Checks (and where it can, fixes) the platform libraries the service needs; `done` runs
  /// on the main thread. A desktop service needs none and answers Available at once.
  virtual void CheckDependencies(std::function<void(DependencyStatus)> done) {
    if (done) done(DependencyStatus::Available);
  }
  /// Logs an event by name, with its parameters in order (none for a bare event).
  virtual void LogEvent(const std::string& name, const std::vector<EventParameter>& params) = 0;
  /// Idle time after which the service starts a new session.
  virtual void SetSessionTimeout(double seconds) = 0;
};

/// Outcome of the last fetch, as the service keeps it.
enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  /// In-app values reported for keys the server has never sent.
  virtual void SetDefaults(const std::map<std::string, double>& defaults) = 0;
  /// Asks for fresh values (cacheExpirationSeconds 0: always ask the server). `done` runs
  /// on the main thread with false when the fetch failed.
  virtual void Fetch(double cacheExpirationSeconds, std::function<void(bool ok)> done) = 0;
  /// Makes the last fetched values the ones reported; `done` runs on the main thread.
  virtual void Activate(std::function<void()> done) = 0;
  virtual FetchStatus LastFetchStatus() const = 0;
  virtual FetchFailureReason LastFailureReason() const = 0;
  /// Readable times (the service's own clock) of the last fetch and of the throttle's end.
  virtual std::string LastFetchTime() const = 0;
  virtual std::string ThrottledEndTime() const = 0;
  /// The active value of key; a key never received reads as 0, false or "".
  virtual double GetDouble(const std::string& key) const = 0;
  virtual bool GetBool(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key) const = 0;
};

/// The services of the running game: the installed ones, or silent ones when none are.
Analytics& AnalyticsService();
RemoteConfig& RemoteConfigService();

}  // namespace qm::services
