#pragma once
// Remote configuration fetched over HTTP(S): each fetch GETs one URL that answers a JSON
// object of variable name to value. The request runs on a worker thread so the frame never
// waits; its outcome is delivered on the main thread, in the frame. A fetch fails (logged,
// values kept) on no connection, on a timeout, on a status other than 200, on an answer
// larger than the limit and on an answer that is not a JSON object. Like the real service it
// throttles: more than a few fetches within a minute are refused until the minute is over,
// and a server's 429 answer throttles for its Retry-After.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/json_remote_config.h"
#include "services/service_clock.h"

namespace qm::services {

/// An http(s) URL taken apart; only these two schemes are fetched.
struct HttpUrl {
  std::string scheme;  // "http" or "https"
  std::string host;    // as written, brackets of an IPv6 address included
  int port = 0;
  std::string path;  // "/" when none, the query included
  /// scheme://host:port, what the HTTP client is made with.
  std::string Origin() const;
  /// scheme://host:port/path without the query, which may carry a key: what logs show.
  std::string Shown() const;
};
/// Parses `text`, or says why it is not a URL this service fetches.
std::optional<HttpUrl> ParseHttpUrl(const std::string& text, std::string* why = nullptr);
/// True when `source` names a URL ("scheme://...") rather than a file.
bool IsUrlSource(const std::string& source);

class HttpRemoteConfig : public JsonRemoteConfig {
 public:
  struct Options {
    std::string url;
    /// Longest a fetch may take: connecting, and waiting for each part of the answer.
    double timeoutSeconds = 3;
    size_t maxBytes = 1 << 20;
    /// Fetches allowed within throttleWindowSeconds of real time.
    int fetchesPerWindow = 5;
    double throttleWindowSeconds = 60;
  };
  explicit HttpRemoteConfig(Options options);
  /// Stops the fetches in flight and waits for their threads.
  ~HttpRemoteConfig() override;

  void Fetch(double cacheExpirationSeconds, std::function<void(bool ok)> done) override;

  struct Job;

 private:
  void Finish(Job& job, const std::function<void(bool)>& done);
  void Refuse(const std::string& why, FetchFailureReason reason, double throttledFor,
              std::function<void(bool)> done);

  Options options_;
  std::optional<HttpUrl> url_;
  std::string badUrl_;
  std::vector<std::shared_ptr<Job>> jobs_;
  std::vector<double> fetchTimes_;  // real time of each recent request
  double throttledUntil_ = -1;      // real time; set by a 429 answer
  std::optional<nlohmann::json> lastValues_;
  double lastSuccessAt_ = -1;
  AnswerGuard guard_;  // last: expires first
};

}  // namespace qm::services
