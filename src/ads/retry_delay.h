#pragma once
// How long an advert format waits before loading again after consecutive load failures:
// 2, 4, 8, 16, 32 s, then 64 s for the sixth and every later failure.
namespace qm::TidewellSDK {

constexpr double RetryDelaySeconds(int consecutiveFailures) {
  int exponent = consecutiveFailures < 1 ? 1 : consecutiveFailures > 6 ? 6 : consecutiveFailures;
  double seconds = 1;
  while (exponent-- > 0) seconds *= 2;
  return seconds;
}

}  // namespace qm::TidewellSDK
