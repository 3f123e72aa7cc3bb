#pragma once
// Remote configuration read from a JSON file: each fetch reads the file again, as a fetch
// with no cache would ask the server. A missing or malformed file is a failed fetch.
#include <filesystem>

#include "services/json_remote_config.h"

namespace qm::services {

class FileRemoteConfig : public JsonRemoteConfig {
 public:
  /// Each fetch reads `file`, or `fallback` while `file` does not exist.
  explicit FileRemoteConfig(std::filesystem::path file, std::filesystem::path fallback = {})
      : file_(std::move(file)), fallback_(std::move(fallback)) {}

  void Fetch(double cacheExpirationSeconds, std::function<void(bool ok)> done) override;

 private:
  std::filesystem::path file_;
  std::filesystem::path fallback_;
};

}  // namespace qm::services
