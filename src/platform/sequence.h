#pragma once
// Timed sequences: coroutines owned by a component, separated by waits.
//
//   Sequence CountDown() {
//     co_await WaitRealSeconds(10);
//     for (int i = 3; i > 0; --i) { ShowDigit(i); co_await WaitRealSeconds(1); }
//   }
//   StartSequence(CountDown());
//
// A sequence runs synchronously up to its first wait when started. Waits resume in the
// frame's sequence phase (after Update) or, for EndOfFrame, after rendering. Scaled waits
// pause while the time scale is 0; real waits do not. A sequence stops when its owner is
// destroyed, or when the owner stops it. One that destroys its own object at once runs on to
// its next wait and stops there: the code in between must not use the component any more.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace qm {

enum class WaitKind : uint8_t { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame };

class Sequence {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;         // scaled or real time at which the wait ends
    uint64_t sinceFrame = 0;  // frame in which a NextFrame wait began
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();  // logs the error; the sequence ends
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  /// Gives up ownership of the coroutine (the sequence runner takes it).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

/// Identifies a running sequence; 0 is "none".
using SequenceId = uint64_t;

namespace detail {
// Filled in by the engine: the current scaled and real time and frame number.
double NowScaled();
double NowReal();
uint64_t FrameNumber();

struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = kind;
    if (kind == WaitKind::ScaledSeconds) p.until = NowScaled() + seconds;
    if (kind == WaitKind::RealSeconds) p.until = NowReal() + seconds;
    p.sinceFrame = FrameNumber();
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits this many seconds of scaled game time (pauses while the time scale is 0).
inline detail::WaitAwaiter WaitSeconds(double s) { return {WaitKind::ScaledSeconds, s}; }
/// Waits this many seconds of real time, whatever the time scale.
inline detail::WaitAwaiter WaitRealSeconds(double s) { return {WaitKind::RealSeconds, s}; }
/// Resumes in the next frame's sequence phase.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }
/// Resumes at the end of this frame, after rendering and before destruction.
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0}; }

}  // namespace qm
