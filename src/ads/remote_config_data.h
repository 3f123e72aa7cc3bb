#pragma once
// The list of remote-configured variables: name, type and the default used while nothing is
// stored. Data, loaded from the asset "RemoteConfig/RemoteConfigData".
#include <optional>
#include <string>
#include <vector>

namespace qm::TidewellSDK {

enum class DATA_TYPE { NUMBER = 0, BOOLEAN = 1, STRING = 2 };

struct RemoteConfigData {
  std::string VariableName;
  DATA_TYPE Type = DATA_TYPE::STRING;
  std::string DefaultValue;
};

class TW_RemoteConfig {
 public:
  static constexpr const char* kAssetPath = "RemoteConfig/RemoteConfigData";
  explicit TW_RemoteConfig(std::vector<RemoteConfigData> data) : _data(std::move(data)) {}
  const std::vector<RemoteConfigData>& Data() const { return _data; }

  /// Reads the asset at `path`; nullopt when it is missing or is not a list of variables.
  /// A malformed entry is logged with its place and left out; the others load.
  static std::optional<TW_RemoteConfig> Load(const std::string& path = kAssetPath);

 private:
  std::vector<RemoteConfigData> _data;
};

}  // namespace qm::TidewellSDK
