#pragma once
// PNG pictures of the popups for `shot --screen`: win, shop-skins, shop-trails, shop-hint,
// settings, tutorial, toast and racers, each over level 1 as the game shows it.
#include <filesystem>
#include <string>

namespace qm::app {

/// True for the screen names this file renders.
bool IsPopupScreen(const std::string& screen);
/// Renders the popup screen to `out`; false (with the reason on stderr) on failure. `level`
/// picks the tutorial level (1, 7, 8 or 29) whose hand the tutorial screen shows.
bool ShotOfPopupScreen(const std::string& screen, const std::filesystem::path& dataDir,
                       const std::filesystem::path& out, int width, int height, int level = 1);

}  // namespace qm::app
