// Where the player's data lives (the XDG base directory convention on desktop).
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/store/key_value_store.h"

namespace qm {

namespace {

// An environment variable's value, or empty when unset.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::filesystem::path HomeDir() {
  if (std::string home = Env("HOME"); !home.empty()) return home;
  // No HOME (a bare service environment): ask the password database.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  std::error_code ec;  // last resort: the working folder (empty, hence relative, if unknown)
  return std::filesystem::current_path(ec);
}

}  // namespace

std::filesystem::path DefaultDataDir() {
  // The XDG convention ignores a relative XDG_DATA_HOME.
  if (std::filesystem::path xdg = Env("XDG_DATA_HOME"); xdg.is_absolute())
    return xdg / "quillmarsh";
  return HomeDir() / ".local" / "share" / "quillmarsh";
}

std::filesystem::path DataDirOrDefault(const std::filesystem::path& given) {
  return given.empty() ? DefaultDataDir() : given;
}

std::filesystem::path StoreFileIn(const std::filesystem::path& dataDir) {
  return dataDir / "progress.db";
}

}  // namespace qm
