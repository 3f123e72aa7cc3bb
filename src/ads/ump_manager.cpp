#include "ads/ump_manager.h"

namespace qm::TidewellSDK {

void UMPManager::InitUMP(std::function<void()> callback, std::function<void()> pauseFunc,
                         std::function<void()> resumeFunc) {
  _callback = std::move(callback);
  _pauseFunc = std::move(pauseFunc);
  _resumeFunc = std::move(resumeFunc);
  if (_callback) _callback();
}

}  // namespace qm::TidewellSDK
