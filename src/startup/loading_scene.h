#pragma once
// The loading scene: the start-up manager's object with the loading view and the network
// dialog (kept across the switch to "Main"), the loading screen, and the advert start-up
// flow beside them.

namespace qm {

/// Builds the loading scene; without the advert flow the fake progress runs to its end.
void BuildLoadingScene(bool withAdvertFlow = true);

}  // namespace qm
