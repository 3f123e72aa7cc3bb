#pragma once
// The advert start-up flow that runs beside the loading screen (consent, remote
// configuration, the app-open advert). Until that flow exists, a stand-in answers at once:
// no advert is to be shown, so it asks the loading screen to finish straight away.
namespace qm {

/// Adds the start-up advert flow to the scene being built.
void AddStartupAdverts();

}  // namespace qm
