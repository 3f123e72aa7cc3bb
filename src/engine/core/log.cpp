/*
 * Sends messages to an optional capture sink and then to a coloured stderr logger, with one mutex
 * guarding both.
 */
#include "platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace qm::log {
namespace {

struct LogState {
  std::mutex mutex;  // the ad layer's impression notices log from their own thread
  Sink capture;
  std::shared_ptr<spdlog::logger> logger;
  LogState() {
    logger = spdlog::stderr_color_mt("quillmarsh");
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    logger->set_level(spdlog::level::info);
  }
};

LogState& State() {
  // Built on first use, so logging works even during static initialisation.
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(Level l) {
  switch (l) {
    case Level::Debug:
      return spdlog::level::debug;
    case Level::Info:
      return spdlog::level::info;
    case Level::Warning:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view message) {
  auto& s = State();
  // Held while the sink runs, and not recursive: a sink that calls back into this log would
  // deadlock.
  std::lock_guard lock(s.mutex);
  // The sink gets messages of every level, including those the stderr level drops.
  if (s.capture) s.capture(level, message);
  // Passed as an argument, so braces in the message are not read as formatting.
  s.logger->log(ToSpd(level), "{}", message);
}

void SetStderrLevel(Level level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.logger->set_level(ToSpd(level));
}

void SetCaptureSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.capture = std::move(sink);
}

}  // namespace qm::log
