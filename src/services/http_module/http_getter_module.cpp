// The HTTP module (libqm_http.so): cpp-httplib behind the HttpGetter interface.
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "services/http_getter.h"

namespace qm::services {
namespace {

// Clamps to at least a millisecond: 0 becomes 1000 microseconds, 2.5 becomes 2500000.
std::chrono::microseconds Micros(double seconds) {
  return std::chrono::microseconds(static_cast<long long>(std::max(0.001, seconds) * 1e6));
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", s);
  return text;
}

// The length limit keeps the later number conversion in range: 18 digits always fit an unsigned
// 64-bit integer. An empty string is refused.
bool AllDigits(const std::string& s, size_t maxLength) {
  return !s.empty() && s.size() <= maxLength &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Runs one Get at a time, since client_ has room for a single request. Get publishes its local
// client there so that Stop, called from another thread, can interrupt it.
class HttplibGetter : public HttpGetter {
 public:
  HttpGetResult Get(const std::string& origin, const std::string& path, double timeout,
                    size_t maxBytes) override {
    HttpGetResult out;
    httplib::Client http(origin);
    http.set_connection_timeout(Micros(timeout));
    http.set_read_timeout(Micros(timeout));
    http.set_write_timeout(Micros(timeout));
    // A redirect is a failed fetch: the answer comes from the address configured, or none.
    http.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    // An https answer counts only from a server whose certificate checks out.
    http.enable_server_certificate_verification(true);
#endif
    {
      // Testing stopped_ and publishing the client under one lock means a Stop is either seen here
      // or finds client_ set.
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopped_) {
        out.error = "stopped";
        return out;
      }
      client_ = &http;
    }
    const auto deadline = std::chrono::steady_clock::now() + Micros(timeout);
    bool tooLarge = false;
    bool tooSlow = false;
    std::string received;
    httplib::Result result = http.Get(
        path, httplib::Headers{{"Accept", "application/json"}},
        [&](const httplib::Response& response) {
          out.status = response.status;
          if (out.status == 429) {
            const std::string after = response.get_header_value("Retry-After");
            // Retry-After may also be a date; that, like a missing header, counts as 60 seconds.
            out.retryAfter = AllDigits(after, 6) ? std::stod(after) : 60;
          }
          // Returning false ends the request before its body is read; the status kept in out
          // explains the failure later.
          if (out.status != 200) return false;
          const std::string length = response.get_header_value("Content-Length");
          // An early exit only. The header may be absent, so the receiver below counts the bytes
          // as well.
          if (AllDigits(length, 18) && std::stoull(length) > maxBytes) {
            tooLarge = true;
            return false;
          }
          return true;
        },
        [&](const char* data, size_t size) {
          // Tested before appending, so received never exceeds the limit: with a limit of 1000,
          // 900 bytes held and 200 arriving, the request ends at 900.
          if (received.size() + size > maxBytes) {
            tooLarge = true;
            return false;
          }
          received.append(data, size);
          // The read timeout restarts with each part, so a slow trickle could go on far longer;
          // this bounds the whole body, but is checked only when data arrives.
          if (std::chrono::steady_clock::now() > deadline) {
            tooSlow = true;
            return false;
          }
          return true;
        });
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Must happen before http goes out of scope, or Stop could call into a destroyed client.
      client_ = nullptr;
    }
    // A callback that returns false also makes result an error, so the specific reasons are tested
    // before the general one.
    if (tooLarge) {
      out.error = "the answer is larger than " + std::to_string(maxBytes) + " bytes";
    } else if (tooSlow) {
      out.error = "no complete answer within " + Seconds(timeout) + " s";
    } else if (out.status != 0 && out.status != 200) {
      out.error = "the server answered HTTP " + std::to_string(out.status);
    } else if (!result) {
      const httplib::Error e = result.error();
      if (e == httplib::Error::Read || e == httplib::Error::ConnectionTimeout)
        out.error = "no answer within " + Seconds(timeout) + " s (" + httplib::to_string(e) + ")";
      else
        out.error = "the server cannot be reached (" + httplib::to_string(e) + ")";
    } else {
      out.ok = true;
      out.body = std::move(received);
    }
    return out;
  }

  void Stop() override {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    if (client_) client_->stop();
  }

 private:
  std::mutex mutex_;  // guards client_ and stopped_
  httplib::Client* client_ = nullptr;
  bool stopped_ = false;
};

}  // namespace
}  // namespace qm::services

// C linkage keeps the name unmangled for dlsym. The caller owns the returned object.
extern "C" qm::services::HttpGetter* qm_new_http_getter() {
  return new qm::services::HttplibGetter();
}
