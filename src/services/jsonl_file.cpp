#include "services/jsonl_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/log.h"

namespace qm::services {

std::string UtcTimestamp(double secondsFromNow) {
  // The services' own record keeps real time; game logic never reads it.
  const auto now = std::chrono::system_clock::now() +
                   std::chrono::duration_cast<std::chrono::system_clock::duration>(
                       std::chrono::duration<double>(secondsFromNow));
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis));
  return text;
}

void JsonlFile::Append(const std::string& name, nlohmann::ordered_json parameters) {
  nlohmann::ordered_json line;
  line["time"] = UtcTimestamp();
  line["name"] = name;
  line["parameters"] = parameters.is_null() ? nlohmann::ordered_json::object() : parameters;
  // Names and values come from the game and the network; replace bad UTF-8 rather than throw.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::lock_guard lock(mutex_);
  bool written = false;
  if (Open()) {
    written = std::fwrite(text.data(), 1, text.size(), out_) == text.size();
    if (!written) {
      // Opened again at the next event: a full disk or a removed folder may have recovered.
      std::fclose(out_);
      out_ = nullptr;
    }
  }
  if (!written && !failureLogged_) {
    failureLogged_ = true;
    log::Warning(file_.string() + ": cannot append the event \"" + name +
                 "\"; the services' record stays incomplete");
  }
}

JsonlFile::~JsonlFile() {
  if (out_) std::fclose(out_);
}

bool JsonlFile::Open() {
  if (out_) return true;
  out_ = std::fopen(file_.c_str(), "abe");  // e: not inherited by programs the game starts
  // Unbuffered: each line goes out whole in one write, as it is logged, and lines from
  // several threads or processes appending to the file never interleave.
  if (out_) std::setvbuf(out_, nullptr, _IONBF, 0);
  return out_ != nullptr;
}

}  // namespace qm::services
