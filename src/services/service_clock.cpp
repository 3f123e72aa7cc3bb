/*
 * Runs the delayed callbacks as sequences on one component, made at the first request and kept
 * across scene loads. Both entry points move their callbacks into a coroutine taken by value, so
 * the coroutine owns them while it is suspended.
 */
#include "services/service_clock.h"

#include "platform/scene.h"

namespace qm::services {
namespace {

// The kept object whose sequences carry the stand-ins' answers.
class ServiceClock : public Component {
 public:
  std::string TypeName() const override { return "ServiceClock"; }
};

ServiceClock& Clock() {
  static uint64_t generation = 0;
  static Ref<ServiceClock> clock;
  // A new runtime generation drops the reference kept from the earlier one, so the clock is made
  // again in the current runtime.
  if (generation != RuntimeGeneration()) {
    generation = RuntimeGeneration();
    clock = nullptr;
  }
  if (!clock) {
    GameObject& obj = CreateObject("ServiceClock");
    DontDestroyOnLoad(obj);
    clock = &obj.AddComponent<ServiceClock>();
  }
  return *clock;
}

Sequence AnswerAfter(double seconds, std::function<void()> fn) {
  // A zero wait still lets the call that asked return first.
  if (seconds > 0)
    co_await WaitRealSeconds(seconds);
  else
    co_await NextFrame();
  fn();
}

Sequence AnswerWhen(std::function<bool()> ready, std::function<void()> fn) {
  // Waits before the first question, so `fn` never runs inside the caller's own call, even if
  // `ready` is already true.
  do co_await NextFrame();
  while (!ready());
  fn();
}

}  // namespace

void AfterRealSeconds(double seconds, std::function<void()> fn) {
  Clock().StartSequence(AnswerAfter(seconds, std::move(fn)));
}

void WhenReady(std::function<bool()> ready, std::function<void()> fn) {
  Clock().StartSequence(AnswerWhen(std::move(ready), std::move(fn)));
}

}  // namespace qm::services
