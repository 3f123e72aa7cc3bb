#pragma once
// Appends one JSON object a line to a file: the record the desktop services keep of what
// they received. Safe to call from several threads; a write that fails is logged once and
// the caller carries on.
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace qm::services {

class JsonlFile {
 public:
  explicit JsonlFile(std::filesystem::path file) : file_(std::move(file)) {}
  /// Writes {"time": now, "name": name, "parameters": parameters} as one line.
  void Append(const std::string& name, nlohmann::ordered_json parameters);
  const std::filesystem::path& path() const { return file_; }

 private:
  std::filesystem::path file_;
  std::mutex mutex_;
  bool failureLogged_ = false;
};

/// The current wall-clock time in UTC, "2026-12-24T01:02:03.456Z" (or that many seconds later).
std::string UtcTimestamp(double secondsFromNow = 0);

}  // namespace qm::services
