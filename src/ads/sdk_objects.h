#pragma once
// Puts the analytics, attribution and advert managers into the scene being built (once per
// run: they survive scene loads), so they are ready before the first level starts.
namespace qm::TidewellSDK {

void AddSdkManagers();

}  // namespace qm::TidewellSDK
