#pragma once
// Appends one JSON object a line to a file: the record the desktop services keep of what
// they received. Safe to call from several threads; a write that fails is logged once and
// the caller carries on. The file is opened at the first event and kept open in append
// mode; each line goes to the system in one write as it is logged, so an event is as safe
// as before from a crash of the game, for one system call instead of four.
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace qm::services {

class JsonlFile {
 public:
  explicit JsonlFile(std::filesystem::path file) : file_(std::move(file)) {}
  ~JsonlFile();
  JsonlFile(const JsonlFile&) = delete;
  JsonlFile& operator=(const JsonlFile&) = delete;
  /// Writes {"time": now, "name": name, "parameters": parameters} as one line.
  void Append(const std::string& name, nlohmann::ordered_json parameters);
  const std::filesystem::path& path() const { return file_; }

 private:
  // Opens the file for appending if it is not open; false if it cannot be opened.
  bool Open();
  std::filesystem::path file_;
  std::FILE* out_ = nullptr;
  std::mutex mutex_;
  bool failureLogged_ = false;
};

/// The current wall-clock time in UTC, "2026-12-24T01:02:03.456Z" (or that many seconds later).
std::string UtcTimestamp(double secondsFromNow = 0);

}  // namespace qm::services
