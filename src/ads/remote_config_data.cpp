/*
 * Turns the JSON asset into a checked list of variables. A fault in the outer shape gives up the
 * whole load, while a fault in one entry costs that entry alone. Entries keep their file order,
 * and an empty list still yields a valid configuration.
 */
#include "ads/remote_config_data.h"

#include "ads/tw_utils.h"
#include "platform/resources.h"

namespace qm::TidewellSDK {

std::optional<TW_RemoteConfig> TW_RemoteConfig::Load(const std::string& path) {
  std::optional<nlohmann::json> j = resources::LoadJson(path);
  if (!j) return std::nullopt;
  if (!j->is_object() || !j->contains("_data") || !(*j)["_data"].is_array()) {
    TW_Utils::Log(path + ": expected an object with a \"_data\" list", LogKind::Error);
    return std::nullopt;
  }
  std::vector<RemoteConfigData> data;
  const nlohmann::json& list = (*j)["_data"];
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& e = list[i];
    const std::string where = path + ": _data[" + std::to_string(i) + "]";
    // Logs under the entry's own index; each caller must follow it with continue, since the lambda
    // cannot leave the loop.
    auto bad = [&](const std::string& why) {
      TW_Utils::Log(where + ": " + why + "; the variable is left out", LogKind::Error);
    };
    if (!e.is_object()) {
      bad("expected an object");
      continue;
    }
    auto name = e.find("VariableName");
    if (name == e.end() || !name->is_string() || name->get<std::string>().empty()) {
      bad("VariableName: expected a non-empty text");
      continue;
    }
    auto type = e.find("Type");
    // -1 stands for unusable: a missing Type, a fraction or an unknown word all keep it and fail
    // the one range test below. "BOOLEAN" gives 1, but "boolean" stays -1 because case counts.
    int typeValue = -1;
    if (type != e.end() && type->is_number_integer()) typeValue = type->get<int>();
    if (type != e.end() && type->is_string()) {
      const std::string t = type->get<std::string>();
      typeValue = t == "NUMBER" ? 0 : t == "BOOLEAN" ? 1 : t == "STRING" ? 2 : -1;
    }
    if (typeValue < 0 || typeValue > 2) {
      bad("Type: expected 0, 1, 2 or NUMBER, BOOLEAN, STRING");
      continue;
    }
    // A missing default is accepted and becomes empty text, but a bare number is refused: 5 has to
    // be written as "5".
    auto def = e.find("DefaultValue");
    if (def != e.end() && !def->is_string()) {
      bad("DefaultValue: expected a text");
      continue;
    }
    // The cast relies on the range test above, which leaves just the three enum values.
    data.push_back({name->get<std::string>(), static_cast<DATA_TYPE>(typeValue),
                    def == e.end() ? std::string() : def->get<std::string>()});
  }
  return TW_RemoteConfig(std::move(data));
}

}  // namespace qm::TidewellSDK
