#pragma once
// PNG pictures of the start-up screens for `shot --screen`: the loading screen with its bar
// half full, and the first level under the network dialog, the consent form, the mediation
// banner or a full-screen house advert.
#include <filesystem>
#include <string>

namespace qm::app {

/// Renders "loading", "network", "consent", "banner" or "advert" to `out`; false (with the
/// reason on stderr) on failure.
bool ShotOfStartupScreen(const std::string& screen, const std::filesystem::path& dataDir,
                         const std::filesystem::path& out, int width, int height);

}  // namespace qm::app
