#pragma once
// The whole game with the advert layer started (consent allowed adverts), and what the tests
// of the advert layer read back: attribution events, the toast, the interstitial controller.
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/mediation_manager.h"
#include "platform/store.h"
#include "platform/time.h"
#include "services/desktop_mediation.h"
#include "services/desktop_services.h"
#include "support/game_fixture.h"
#include "ui/toast.h"

namespace qm::test {

class AdsTest : public GameTest {
 protected:
  using Showing = services::DesktopMediation::Showing;

  /// Level `level` loaded, a line drawn once and the master switch on: the facade's gates
  /// pass.
  void StartWithAdverts(int level) {
    StartLevel(level);
    StartMediation();
    store::SetInt("start_game", 1);
    store::SetInt("hien_qc", 1);
  }
  TidewellSDK::Interstitials& Inter() { return *Ads().interstitials(); }
  TidewellSDK::Rewarded& Reward() { return *Ads().rewarded(); }

  /// Names of the events the attribution service received, in order.
  std::vector<std::string> AttributionEvents() {
    std::vector<std::string> names;
    std::ifstream in(data_.path() / services::kAttributionFile);
    std::string line;
    while (std::getline(in, line)) names.push_back(nlohmann::json::parse(line)["name"]);
    return names;
  }
  /// How many times `name` was sent to the attribution service.
  int Sent(const std::string& name) {
    int n = 0;
    for (const std::string& e : AttributionEvents()) n += e == name;
    return n;
  }
  bool ToastShown() {
    for (GameObject* o : AllObjects())
      if (o->activeInHierarchy() && o->GetComponent<Toast>() && !o->IsDestroyPending()) return true;
    return false;
  }
  /// Seconds between consecutive load requests of a format, for the first `count` gaps from
  /// now on, read by polling `loads` once a frame of `step` seconds (each is known to a frame).
  /// `loadedNow`: a load was asked for just before the call, the first gap starts now.
  std::vector<double> LoadGaps(const std::function<int()>& loads, int count, double step,
                               bool loadedNow = false) {
    std::vector<double> at;
    if (loadedNow) at.push_back(time::RealNow());
    int seen = loads();
    for (int i = 0; i < 20000 && static_cast<int>(at.size()) <= count; ++i) {
      runtime_->Frame(step);
      if (loads() == seen) continue;
      seen = loads();
      at.push_back(time::RealNow());
    }
    std::vector<double> gaps;
    for (size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
    return gaps;
  }
  /// Whether `lines` holds each of `wanted` (as parts of lines), in this order.
  static bool InOrder(const std::vector<std::string>& lines,
                      const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const std::string& w : wanted) {
      while (at < lines.size() && lines[at].find(w) == std::string::npos) ++at;
      if (at == lines.size()) return false;
      ++at;
    }
    return true;
  }
  /// Runs frames of `step` seconds until `seconds` of real time have passed (long waits of
  /// the advert layer without thousands of frames).
  void RunCoarse(double seconds, double step = 0.1) {
    for (double t = 0; t < seconds - 1e-9; t += step) runtime_->Frame(step);
  }
};

}  // namespace qm::test
