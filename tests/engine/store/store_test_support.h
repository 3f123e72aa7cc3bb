#pragma once
// Helpers shared by the store tests: log lines with their level, file bytes, child processes.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace qm::test {

/// Collects log lines with their level while alive.
class LevelLog {
 public:
  LevelLog() {
    log::SetCaptureSink([this](log::Level l, std::string_view m) { lines_.emplace_back(l, m); });
  }
  ~LevelLog() { log::SetCaptureSink(nullptr); }
  LevelLog(const LevelLog&) = delete;
  LevelLog& operator=(const LevelLog&) = delete;

  /// The lines logged at `level`.
  std::vector<std::string> At(log::Level level) const {
    std::vector<std::string> out;
    for (const auto& [l, m] : lines_)
      if (l == level) out.push_back(m);
    return out;
  }
  std::vector<std::string> Errors() const { return At(log::Level::Error); }
  /// Warnings and errors.
  std::vector<std::string> Problems() const {
    auto out = At(log::Level::Warning);
    for (auto& e : Errors()) out.push_back(e);
    return out;
  }

 private:
  std::vector<std::pair<log::Level, std::string>> lines_;
};

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Deterministic bytes that are not an SQLite file.
inline std::string Garbage(size_t n, uint32_t seed) {
  std::string out(n, '\0');
  for (auto& c : out) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

/// Waits for a child process; its exit status, or -1 when it did not exit normally.
inline int WaitExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qm::test
