/*
 * Fetches remote config over HTTP without blocking the caller. Fetch first tries to answer from a
 * bad address, recent values or throttling; otherwise it starts a Job on its own thread, and
 * Finish handles the result once the job reports finished. Caching and throttle state is touched
 * outside the worker, which sees only its Job and copies of the options. Every path calls
 * FetchStarted first and later ends in FetchSucceeded or FetchFailed, then done.
 */
#include "services/http_remote_config.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/log.h"
#include "platform/time.h"
#include "services/http_getter.h"
#include "services/jsonl_file.h"
#include "services/service_clock.h"

namespace qm::services {
namespace {

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", s);
  return text;
}

// What a log may show of an address: no query (it may carry a key), no user name or password.
std::string Redacted(const std::string& text) {
  std::string shown = text.substr(0, text.find('?'));
  const size_t start = shown.find("://");
  const size_t at = shown.find('@', start == std::string::npos ? 0 : start);
  if (start != std::string::npos && at != std::string::npos)
    shown.replace(start + 3, at - start - 3, "...");
  return shown;
}

}  // namespace

// The port is always written out, even the default one. An IPv6 host keeps its brackets, so the
// port's colon stays distinct.
std::string HttpUrl::Origin() const { return scheme + "://" + host + ":" + std::to_string(port); }

std::string HttpUrl::Shown() const { return Origin() + path.substr(0, path.find('?')); }

// Matches any scheme, so an unsupported one is reported by ParseHttpUrl instead of being opened as
// a file.
bool IsUrlSource(const std::string& source) { return source.find("://") != std::string::npos; }

// Returns the parts of the address, or nullopt with the reason in why, which may be null.
std::optional<HttpUrl> ParseHttpUrl(const std::string& text, std::string* why) {
  auto fail = [&](const std::string& reason) -> std::optional<HttpUrl> {
    if (why) *why = reason;
    return std::nullopt;
  };
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7f) return fail("it holds a space or a control character");
  const size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string::npos) return fail("it does not start with http:// or https://");
  HttpUrl url;
  url.scheme = LowerAscii(text.substr(0, schemeEnd));
  if (url.scheme != "http" && url.scheme != "https")
    return fail("only http:// and https:// addresses are fetched");
  const size_t hostStart = schemeEnd + 3;
  const size_t pathStart = text.find_first_of("/?#", hostStart);
  // With no path, pathStart is npos and the oversized length simply takes the rest of the text.
  std::string authority = text.substr(hostStart, pathStart - hostStart);
  url.path = pathStart == std::string::npos ? "/" : text.substr(pathStart);
  // The fragment is dropped and a leading slash ensured: "?x=1" becomes "/?x=1", and "#top"
  // becomes "/".
  url.path = url.path.substr(0, url.path.find('#'));
  if (url.path.empty() || url.path[0] != '/') url.path = "/" + url.path;
  if (authority.find('@') != std::string::npos)
    return fail("a user name or password in the address is not supported");
  std::string portText;
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return fail("its IPv6 address has no closing ]");
    url.host = authority.substr(0, close + 1);
    const std::string rest = authority.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') return fail("text follows its IPv6 address");
    if (!rest.empty()) portText = rest.substr(1);
  } else {
    const size_t colon = authority.rfind(':');
    // Without a colon the position is npos, so the whole authority is the host.
    url.host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
  }
  if (url.host.empty() || url.host == "[]") return fail("it names no host");
  url.port = url.scheme == "https" ? 443 : 80;
  // An empty port, as in "host:", keeps the scheme's default.
  if (!portText.empty()) {
    // Five digits at most keeps stoi from overflowing; 99999 gets this far and is turned down by
    // the range check.
    if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), ::isdigit))
      return fail("its port is not a number");
    url.port = std::stoi(portText);
    if (url.port < 1 || url.port > 65535) return fail("its port is not from 1 to 65535");
  }
  return url;
}

// One request on its worker thread. The worker writes the result, then sets `finished`;
// the main thread reads the result only after seeing it set.
struct HttpRemoteConfig::Job {
  std::thread thread;
  std::mutex mutex;  // guards getter and stopped
  std::unique_ptr<HttpGetter> getter;
  bool stopped = false;
  std::atomic<bool> finished{false};
  HttpGetResult result;

  void Run(const HttpUrl& url, double timeout, size_t maxBytes) {
    std::string why;
    // Made outside the lock, because opening the module can take a while and Stop needs the mutex.
    std::unique_ptr<HttpGetter> made = MakeHttpGetter(&why);
    HttpGetter* get = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex);
      getter = std::move(made);
      // If Stop came first, the request never starts; if it comes later, it finds getter set. Get
      // itself runs unlocked so that Stop can reach it.
      if (!stopped) get = getter.get();
    }
    if (get)
      result = get->Get(url.Origin(), url.path, timeout, maxBytes);
    else
      result.error = why.empty() ? "stopped" : why;
    // Has to be the last step: once it is set, another thread may read result.
    finished.store(true);
  }

  void Stop() {
    std::lock_guard<std::mutex> lock(mutex);
    stopped = true;
    if (getter) getter->Stop();
  }
};

HttpRemoteConfig::HttpRemoteConfig(Options options) : options_(std::move(options)) {
  std::string why;
  url_ = ParseHttpUrl(options_.url, &why);
  if (!url_) {
    badUrl_ = why;
    log::Warning("remote config: \"" + Redacted(options_.url) + "\" is not fetched: " + why +
                 "; every fetch fails");
  }
}

HttpRemoteConfig::~HttpRemoteConfig() {
  // All jobs are told to stop before any is joined, so their endings overlap instead of adding up.
  // A thread still joinable when its Job is destroyed would terminate the program.
  for (auto& job : jobs_) job->Stop();
  for (auto& job : jobs_)
    if (job->thread.joinable()) job->thread.join();
}

// Reports a fetch that never reaches the network. The failure is scheduled with zero delay instead
// of being delivered here, so callers get their answer later, as with a real request. Only a
// throttled refusal carries an end time.
void HttpRemoteConfig::Refuse(const std::string& why, FetchFailureReason reason,
                              double throttledFor, std::function<void(bool)> done) {
  FetchStarted();
  AfterRealSeconds(0, guard_.Guard([this, why, reason, throttledFor, done = std::move(done)] {
    log::Warning("remote config: " + why + "; the values stay as they were");
    FetchFailed(reason, reason == FetchFailureReason::Throttled ? UtcTimestamp(throttledFor) : "");
    if (done) done(false);
  }));
}

void HttpRemoteConfig::Fetch(double cacheExpirationSeconds, std::function<void(bool)> done) {
  if (!url_)
    return Refuse("\"" + Redacted(options_.url) + "\": " + badUrl_, FetchFailureReason::Error, 0,
                  std::move(done));
  const double now = time::RealNow();
  // Fresh enough values answer without asking the server.
  if (cacheExpirationSeconds > 0 && lastValues_ && lastSuccessAt_ >= 0 &&
      now - lastSuccessAt_ < cacheExpirationSeconds) {
    FetchStarted();
    AfterRealSeconds(0, guard_.Guard([this, done = std::move(done)] {
      FetchSucceeded(*lastValues_);
      if (done) done(true);
    }));
    return;
  }
  if (now < throttledUntil_)
    return Refuse("fetching is throttled by the server", FetchFailureReason::Throttled,
                  throttledUntil_ - now, std::move(done));
  // Times are added in order, so the front is the oldest and decides when a slot frees up: first
  // fetch at 100, a window of 3600 and now 400 leave 3300 seconds to wait. Refused fetches are not
  // added and so do not prolong the wait.
  std::erase_if(fetchTimes_, [&](double t) { return now - t >= options_.throttleWindowSeconds; });
  if (static_cast<int>(fetchTimes_.size()) >= options_.fetchesPerWindow)
    return Refuse("more than " + std::to_string(options_.fetchesPerWindow) + " fetches within " +
                      Seconds(options_.throttleWindowSeconds) + " s: throttled",
                  FetchFailureReason::Throttled,
                  fetchTimes_.front() + options_.throttleWindowSeconds - now, std::move(done));
  fetchTimes_.push_back(now);

  // Threads of fetches that have been answered are done with.
  std::erase_if(jobs_, [](const std::shared_ptr<Job>& job) {
    // An unfinished job is kept, since joining it would block here. Removing a finished one does
    // not lose its result: the callback waiting to run Finish shares ownership of the job.
    if (!job->finished.load() || !job->thread.joinable()) return false;
    job->thread.join();
    return true;
  });
  auto job = std::make_shared<Job>();
  jobs_.push_back(job);
  FetchStarted();
  log::Info("remote config: GET " + url_->Shown());
  // The address and limits are copied into the thread, so the worker reads no member of this
  // object.
  job->thread = std::thread([job, url = *url_, timeout = options_.timeoutSeconds,
                             maxBytes = options_.maxBytes] { job->Run(url, timeout, maxBytes); });
  WhenReady([job] { return job->finished.load(); },
            guard_.Guard([this, job, done = std::move(done)] { Finish(*job, done); }));
}

void HttpRemoteConfig::Finish(Job& job, const std::function<void(bool)>& done) {
  const std::string from = url_->Shown();
  auto fail = [&](const std::string& why, FetchFailureReason reason, double throttledFor) {
    log::Warning("remote config: " + from + ": " + why + "; the values stay as they were");
    FetchFailed(reason, reason == FetchFailureReason::Throttled ? UtcTimestamp(throttledFor) : "");
    if (done) done(false);
  };
  const HttpGetResult& got = job.result;
  if (!got.ok) {
    if (got.status == 429) {
      // Blocks further requests until then, though values that are still fresh enough are served
      // before this is checked.
      throttledUntil_ = time::RealNow() + got.retryAfter;
      return fail("the server asks to wait " + Seconds(got.retryAfter) + " s (HTTP 429)",
                  FetchFailureReason::Throttled, got.retryAfter);
    }
    return fail(got.error, FetchFailureReason::Error, 0);
  }
  nlohmann::json values = nlohmann::json::parse(got.body, nullptr, false);
  if (values.is_discarded()) return fail("the answer is not JSON", FetchFailureReason::Error, 0);
  if (!values.is_object())
    return fail("the answer is JSON but not an object of variable names to values",
                FetchFailureReason::Error, 0);
  log::Info("remote config: " + from + ": " + std::to_string(values.size()) + " values fetched");
  // Copied before the move below, which would leave nothing to cache. Failures return earlier and
  // so leave the last good values and their age untouched.
  lastValues_ = values;
  lastSuccessAt_ = time::RealNow();
  FetchSucceeded(std::move(values));
  if (done) done(true);
}

}  // namespace qm::services
