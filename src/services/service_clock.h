#pragma once
// How the desktop stand-ins answer: on the main thread, in the engine's frame, as the real
// SDKs deliver their callbacks. Waits run on real (unscaled) time, so an answer arrives while
// the game is paused too; headless runs use the manual clock, so tests are exact.
#include <functional>

namespace qm::services {

/// Runs `fn` in the sequence phase of a frame once `seconds` of real time have passed (at
/// the earliest in the next frame's sequence phase).
void AfterRealSeconds(double seconds, std::function<void()> fn);

/// Runs `fn` in the first frame in which `ready()` is true; `ready` is asked once a frame.
void WhenReady(std::function<bool()> ready, std::function<void()> fn);

}  // namespace qm::services
