#pragma once
// The advert and analytics layer's log line and small value conversions.
#include <string>
#include <string_view>

namespace qm::TidewellSDK {

enum class LogKind { Log, Warning, Error, Assert, Exception };

struct TW_Utils {
  static constexpr std::string_view kPrefix = "====> Tidewell SDK: ";
  /// Writes the prefix and message: a warning for Warning, an ordinary line for Log, an
  /// error for every other kind.
  static void Log(std::string_view message, LogKind kind = LogKind::Log);
  /// True when s in lower case is "true".
  static bool StringToBool(std::string_view s);
  static bool IntToBool(int i) { return i == 1; }
  static int BoolToInt(bool b) { return b ? 1 : 0; }
  /// "True" or "False", as the layer's log lines write booleans.
  static const char* BoolText(bool b) { return b ? "True" : "False"; }
};

}  // namespace qm::TidewellSDK
