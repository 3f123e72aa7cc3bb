#pragma once
// The advertising-consent flow, run once per process before any mediation advert is asked
// for. It only decides when, and whether, the callback that starts the adverts runs. Until
// the consent service's flow is in, adverts may be requested at once: the callback runs as
// soon as the flow is started.
#include <functional>
#include <string>

#include "core/singleton.h"

namespace qm::TidewellSDK {

class UMPManager : public TW_Singleton<UMPManager> {
 public:
  std::string TypeName() const override { return "UMPManager"; }

  /// Keeps the three callbacks (any may be empty) and starts one consent flow.
  void InitUMP(std::function<void()> callback, std::function<void()> pauseFunc,
               std::function<void()> resumeFunc);

 private:
  std::function<void()> _callback;
  std::function<void()> _pauseFunc;
  std::function<void()> _resumeFunc;
};

}  // namespace qm::TidewellSDK

namespace qm {
using TidewellSDK::UMPManager;
}  // namespace qm
