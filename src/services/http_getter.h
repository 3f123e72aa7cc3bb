#pragma once
// One HTTP(S) GET, done by cpp-httplib in a module of our own (libqm_http.so) that is opened
// on the first fetch. The HTTP client brings OpenSSL, brotli and zlib with it; linking them
// into the game would load them in every run, and most runs (sim, the tests, a file source)
// never fetch anything.
#include <cstddef>
#include <memory>
#include <string>

namespace qm::services {

struct HttpGetResult {
  bool ok = false;        // a complete 200 answer within the limits
  int status = 0;         // the HTTP status, 0 when none came
  double retryAfter = 0;  // seconds, from a 429 answer's Retry-After (60 when it gave none)
  std::string body;       // when ok
  std::string error;      // why not, when not ok
};

class HttpGetter {
 public:
  virtual ~HttpGetter() = default;
  /// GETs origin + path, waiting at most timeoutSeconds for the connection and for each part
  /// of the answer and about that long for the whole body, and at most maxBytes of it. Blocks:
  /// run it on a worker thread.
  virtual HttpGetResult Get(const std::string& origin, const std::string& path,
                            double timeoutSeconds, size_t maxBytes) = 0;
  /// Ends a Get in flight on another thread soon (it then fails); later Gets fail at once.
  virtual void Stop() = 0;
};

/// A getter from the HTTP module, or nullptr with the reason in `why` when the module cannot
/// be opened.
std::unique_ptr<HttpGetter> MakeHttpGetter(std::string* why);

}  // namespace qm::services

/// The module's one entry point.
extern "C" qm::services::HttpGetter* qm_new_http_getter();
