/*
 * Gives the advert layer one prefixed log format and a strict reading of boolean text.
 */
#include "ads/tw_utils.h"

#include <cctype>

#include "platform/log.h"

namespace qm::TidewellSDK {

void TW_Utils::Log(std::string_view message, LogKind kind) {
  std::string line(kPrefix);
  line += message;
  switch (kind) {
    case LogKind::Log:
      log::Info(line);
      break;
    case LogKind::Warning:
      log::Warning(line);
      break;
    default:
      log::Error(line);
      break;
  }
}

bool TW_Utils::StringToBool(std::string_view s) {
  static constexpr std::string_view kTrue = "true";
  // Equal length keeps kTrue[i] in range and rejects "true " with a trailing space.
  if (s.size() != kTrue.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != kTrue[i]) return false;
  return true;
}

}  // namespace qm::TidewellSDK
