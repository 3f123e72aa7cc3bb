/*
 * Resolves the asset folder by trying sources in order, where a folder named by the user must
 * exist or the choice fails with a message, while an absent installed folder just passes the
 * choice on.
 */
#include "app/asset_dir.h"

#include <cstdlib>
#include <system_error>

namespace qm::app {
namespace {

// The assets an installed game carries: <prefix>/share/quillmarsh/assets, found from the
// running binary's own place, so that it runs from any working folder.
std::optional<std::filesystem::path> InstalledAssets() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  // Two parent steps drop the file name and its folder: /opt/qm/bin/quillmarsh gives
  // /opt/qm/share/quillmarsh/assets.
  std::filesystem::path dir = exe.parent_path().parent_path() / "share" / "quillmarsh" / "assets";
  if (std::filesystem::is_directory(dir, ec)) return dir;
  return std::nullopt;
}

std::optional<std::filesystem::path> Existing(const std::filesystem::path& dir,
                                              const std::string& named, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return std::filesystem::absolute(dir, ec);
  error = named + ": no asset folder " + dir.string();
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> ChooseAssetDir(const std::filesystem::path& given,
                                                    std::string& error) {
  if (!given.empty()) return Existing(given, "--assets", error);
  // A variable set to empty text counts as unset.
  if (const char* env = std::getenv(kAssetsVariable); env && *env)
    return Existing(env, kAssetsVariable, error);
  if (std::optional<std::filesystem::path> installed = InstalledAssets()) return installed;
  // Returned without checking that it exists, so this last choice never sets `error`.
  return std::filesystem::path(QM_DEFAULT_ASSET_DIR);
}

}  // namespace qm::app
