#pragma once
// What the mobile-ads formats and the start-up flow ask of the mediation facade. The facade's
// members are reached here only, so each call keeps working while the facade grows (a member
// it does not have yet is logged as not there).
namespace qm::TidewellSDK {

/// The next focus return offers no resume interstitial: an advert took the player away.
void SkipNextResumeAdvert();
/// Starts the facade's mediation banner (the remote set-up chose it over the collapsible one).
void StartMediationBanner();
/// Mediation has been started in this process (consent allowed it).
bool IsMediationInit();

}  // namespace qm::TidewellSDK
