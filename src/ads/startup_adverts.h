#pragma once
// The advert start-up flow that runs beside the loading screen: the analytics and remote
// configuration managers start, the remote answer starts consent, consent starts mediation,
// and the remote set-up then shows an app-open advert over the loading screen or lets the
// loading screen finish at once.
namespace qm {

/// Adds the start-up advert flow to the scene being built (the loading scene).
void AddStartupAdverts();

}  // namespace qm
