#pragma once
// Which asset folder the game and every command read: --assets DIR, else $QUILLMARSH_ASSETS,
// else the assets installed beside the binary (<prefix>/share/quillmarsh/assets for
// <prefix>/bin/quillmarsh), else the build tree's own assets/.
#include <filesystem>
#include <optional>
#include <string>

namespace qm::app {

/// The environment variable that names an asset folder.
inline constexpr const char* kAssetsVariable = "QUILLMARSH_ASSETS";

/// The folder to use; `given` is the --assets value (empty when not given). nullopt and a
/// message naming the option or variable when the folder asked for does not exist.
std::optional<std::filesystem::path> ChooseAssetDir(const std::filesystem::path& given,
                                                    std::string& error);

}  // namespace qm::app
