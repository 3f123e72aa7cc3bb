#pragma once
// How the desktop stand-ins answer: on the main thread, in the engine's frame, as the real
// SDKs deliver their callbacks. Waits run on real (unscaled) time, so an answer arrives while
// the game is paused too; headless runs use the manual clock, so tests are exact.
#include <functional>
#include <memory>

namespace qm::services {

/// Runs `fn` in the sequence phase of a frame once `seconds` of real time have passed (at
/// the earliest in the next frame's sequence phase).
void AfterRealSeconds(double seconds, std::function<void()> fn);

/// Runs `fn` in the first frame in which `ready()` is true; `ready` is asked once a frame.
void WhenReady(std::function<bool()> ready, std::function<void()> fn);

/// Keeps a stand-in's pending answers from reaching it once it is gone (a test or a shot may
/// replace a service while one of its answers waits): wrap each callback that uses it.
class AnswerGuard {
 public:
  template <class F>
  std::function<void()> Guard(F fn) const {
    return [alive = std::weak_ptr<char>(alive_), fn = std::move(fn)]() mutable {
      if (!alive.expired()) fn();
    };
  }
  /// Expires when the owner is gone, for callbacks that take arguments.
  std::weak_ptr<char> Token() const { return alive_; }

 private:
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace qm::services
