/*
 * Answers a fetch from a local JSON file, synchronously: done runs before Fetch returns. The cache
 * time is ignored.
 */
#include "services/file_remote_config.h"

#include <fstream>
#include <sstream>

#include "platform/log.h"

namespace qm::services {

void FileRemoteConfig::Fetch(double, std::function<void(bool)> done) {
  std::error_code ec;
  // The fallback stands in only for an absent file; a present but malformed one fails the fetch.
  const std::filesystem::path& file =
      fallback_.empty() || std::filesystem::exists(file_, ec) ? file_ : fallback_;
  auto fail = [&](const std::string& why) {
    log::Warning("remote config: " + file.string() + ": " + why);
    FetchFailed(FetchFailureReason::Error);
    if (done) done(false);
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read; the values stay as they were");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad or empty text gives a discarded value, tested next.
  nlohmann::json values = nlohmann::json::parse(text.str(), nullptr, false);
  if (values.is_discarded()) return fail("not valid JSON; the values stay as they were");
  if (!values.is_object())
    return fail("expected an object of variable names to values; the values stay as they were");
  FetchSucceeded(std::move(values));
  if (done) done(true);
}

}  // namespace qm::services
