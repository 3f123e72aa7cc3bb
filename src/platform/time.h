#pragma once
// Game time as the game sees it. Every value comes from the runtime's clock, which is a
// manual clock in headless runs, so game logic never reads the wall clock.
#include <cstdint>

namespace qm::time {

/// Scaled seconds since the runtime started (stands still while the time scale is 0).
double Now();
/// Unscaled seconds since the runtime started.
double RealNow();
/// Scaled seconds of the current frame; inside a fixed step, the fixed step.
float DeltaTime();
/// Unscaled seconds of the current frame.
float UnscaledDeltaTime();
/// Seconds of one physics step (0.02 by default).
float FixedDeltaTime();
float TimeScale();
/// The advert layer sets 0 while a full-screen advert is up.
void SetTimeScale(float scale);
uint64_t FrameCount();

}  // namespace qm::time
