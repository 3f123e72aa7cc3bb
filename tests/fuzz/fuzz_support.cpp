#include "fuzz_support.h"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/log.h"

namespace qm::fuzz {

void QuietLogs() {
  const char* keep = std::getenv("QM_FUZZ_LOG");
  if (keep && std::string_view(keep) == "1") return;
  log::Debug("fuzz: logs off");  // creates the game's logger, so that it can be found
  if (auto logger = spdlog::get("quillmarsh")) logger->set_level(spdlog::level::off);
}

namespace {
struct Folder {
  std::filesystem::path path;
  Folder() {
    // In memory where there is a tmpfs: the save store syncs every write, and a disk would
    // make that the whole cost of a run.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    path = base / ("qm-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
}  // namespace

const std::filesystem::path& ProcessFolder() {
  static const Folder folder;
  return folder.path;
}

const std::filesystem::path& LinkedAssets() {
  static const std::filesystem::path assets = [] {
    std::filesystem::path dir = ProcessFolder() / "assets";
    std::filesystem::create_directories(dir);
    for (const auto& entry : std::filesystem::directory_iterator(QM_DEFAULT_ASSET_DIR))
      if (entry.path().filename() != "Models")
        std::filesystem::create_directory_symlink(entry.path(), dir / entry.path().filename());
    // Models/ holds the map the target writes: a folder of its own, its other entries linked.
    std::filesystem::path models = dir / "Models";
    std::filesystem::create_directories(models);
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(QM_DEFAULT_ASSET_DIR) / "Models"))
      if (entry.path().filename() != "Maps_New")
        std::filesystem::create_directory_symlink(entry.path(), models / entry.path().filename());
    std::filesystem::create_directories(models / "Maps_New");
    return dir;
  }();
  return assets;
}

void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) Broken("cannot write the input to " + file.string());
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Broken(std::string_view what) {
  std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace qm::fuzz
