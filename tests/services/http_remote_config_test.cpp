// Remote configuration over HTTP against a loopback server: answers that are values, a
// server that is down, slow beyond the timeout, answering garbage, too much, an error status
// or asking to wait; and the game's start-up with each of them.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "drawing/draw_utils.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "services/http_remote_config.h"
#include "services/service_set.h"
#include "startup/loading_screen.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

using services::FetchFailureReason;
using services::FetchStatus;
using services::HttpRemoteConfig;

// Runs HttpRemoteConfig against a real HTTP server that lives on its own thread in the test
// process. LoopbackServer gives each path one kind of answer, and ClosedPort stands for a server
// that is down. FetchOnce starts a fetch and runs frames until the callback comes; fetched values
// can be read only after Activate. The failure and start-up suites are tables of paths and
// expected log lines, and the start-up one puts the server's address into the settings before the
// game begins. This timeout is shared by the client options, the settings and the slow path's
// delay, so they change together.
constexpr double kTimeout = 0.2;

// An HTTP server on 127.0.0.1 at a free port, answering the cases' paths.
class LoopbackServer {
 public:
  LoopbackServer() {
    auto json = [](const char* body) {
      return [body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
      };
    };
    server_.Get("/config", json(R"({"hien_qc": false, "ads_interval": 45})"));
    server_.Get("/garbage", json("<html>surely not json"));
    server_.Get("/array", json("[1, 2, 3]"));
    server_.Get("/wrong-type", json(R"({"ads_interval": "soon", "hien_qc": [1]})"));
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // Valid JSON whose pad alone, at 1,100,000 bytes, passes the 1,048,576-byte limit, so size
      // is the sole reason to refuse it.
      res.set_content("{\"pad\": \"" + std::string(1100000, 'x') + "\"}", "application/json");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // 0.2 s times 3000 is 600 ms, three times as long as the client waits.
      std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(kTimeout * 3000)));
      res.set_content("{}", "application/json");
    });
    server_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      // The target would answer with good values, so a client that followed the redirect would
      // succeed and the Redirected case would fail.
      res.set_redirect("/config");
    });
    server_.Get("/wait", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "120");
    });
    // Binding before the thread starts means port_ is set by the time Url is first called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket listens from the bind on: requests wait in its queue until accepted.
  }
  ~LoopbackServer() {
    // stop makes listen_after_bind return; without it the join would never end.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// A port on which nothing listens: bound once, then closed.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port asks the system to pick a free one, and getsockname then tells which. If
  // either call fails the result is 0.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

class HttpRemoteConfigTest : public test::GameTest {
 protected:
  // Runs frames until the fetch has answered, pacing them by the wall clock as the window
  // does, so the worker's real time and the game's agree. Returns whether it answered.
  bool FetchOnce(HttpRemoteConfig& rc, bool* ok) {
    bool answered = false;
    rc.Fetch(0, [&](bool result) {
      answered = true;
      *ok = result;
    });
    EXPECT_FALSE(answered) << "a fetch answers in a later frame, never inside the call";
    // At least 400 times 5 ms, or 2 s, which is ten times the timeout; an answer that has not come
    // by then counts as missing.
    for (int i = 0; i < 400 && !answered; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      runtime_->Frame(0.005);
    }
    return answered;
  }
  HttpRemoteConfig::Options Options(const std::string& url) {
    HttpRemoteConfig::Options o;
    o.url = url;
    o.timeoutSeconds = kTimeout;
    return o;
  }
  // Built together with the fixture object, so it is already reachable when SetUp runs;
  // HttpStartup relies on that.
  LoopbackServer server_;
};

TEST_F(HttpRemoteConfigTest, AnObjectOfValuesIsFetchedAndReportedAfterActivation) {
  HttpRemoteConfig rc(Options(server_.Url("/config?key=secret")));
  test::LogCapture log;
  bool ok = false;
  ASSERT_TRUE(FetchOnce(rc, &ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(rc.LastFetchStatus(), FetchStatus::Success);
  EXPECT_FALSE(rc.LastFetchTime().empty());
  EXPECT_EQ(rc.GetDouble("ads_interval"), 0) << "nothing is reported before activation";
  rc.Activate({});
  EXPECT_EQ(rc.GetDouble("ads_interval"), 45);
  // An absent key reads false too, so it is the 45 above that proves the values arrived.
  EXPECT_FALSE(rc.GetBool("hien_qc"));
  EXPECT_TRUE(log.Contains("2 values fetched"));
  for (const std::string& line : log.lines())
    EXPECT_EQ(line.find("secret"), std::string::npos) << "the query stays out of the log";
}

struct FailureCase {
  const char* name;
  const char* path;  // "" for a server that is down
  FetchFailureReason reason;
  const char* logLine;
};

class HttpFailures : public HttpRemoteConfigTest,
                     public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailures, AreFailedFetchesThatKeepTheValues) {
  const FailureCase& c = GetParam();
  const std::string url =
      *c.path ? server_.Url(c.path) : "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  HttpRemoteConfig rc(Options(url));
  rc.SetDefaults({{"draw_theme", 1}});
  test::LogCapture log;
  // Starts as the opposite of the expected answer, so a callback that does not set it is noticed.
  bool ok = true;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(FetchOnce(rc, &ok));
  EXPECT_FALSE(ok);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2))
      << "the timeout bounds the wait";
  EXPECT_EQ(rc.LastFetchStatus(), FetchStatus::Failure);
  EXPECT_EQ(rc.LastFailureReason(), c.reason);
  rc.Activate({});
  EXPECT_EQ(rc.GetDouble("draw_theme"), 1) << "the in-app default still reads";
  EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
  EXPECT_TRUE(log.Contains("the values stay as they were"));
}

// Only the 429 answer maps to Throttled; the rest are plain errors told apart by their log line.
// The names become part of the test names, so they must stay free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, HttpFailures,
    ::testing::Values(
        FailureCase{"Down", "", FetchFailureReason::Error, "the server cannot be reached"},
        FailureCase{"Slow", "/slow", FetchFailureReason::Error, "no answer within 0.2 s"},
        FailureCase{"Garbage", "/garbage", FetchFailureReason::Error, "the answer is not JSON"},
        FailureCase{"NotAnObject", "/array", FetchFailureReason::Error, "not an object"},
        FailureCase{"TooLarge", "/big", FetchFailureReason::Error, "larger than 1048576 bytes"},
        FailureCase{"ServerError", "/error", FetchFailureReason::Error, "answered HTTP 500"},
        FailureCase{"Redirected", "/moved", FetchFailureReason::Error, "answered HTTP 302"},
        FailureCase{"AskedToWait", "/wait", FetchFailureReason::Throttled, "HTTP 429"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpRemoteConfigTest, ValuesOfTheWrongTypeReadAsNothingAndAreLogged) {
  HttpRemoteConfig rc(Options(server_.Url("/wrong-type")));
  bool ok = false;
  ASSERT_TRUE(FetchOnce(rc, &ok));
  ASSERT_TRUE(ok);
  rc.Activate({});
  // Capturing starts after Activate, so the lines below must come from the getters: the fetch
  // accepted the object, and a value's type is checked when it is read.
  test::LogCapture log;
  EXPECT_EQ(rc.GetDouble("ads_interval"), 0);
  EXPECT_FALSE(rc.GetBool("hien_qc"));
  EXPECT_TRUE(log.Contains("ads_interval is \"soon\", not a number"));
  EXPECT_TRUE(log.Contains("hien_qc is [1], not true or false"));
}

TEST_F(HttpRemoteConfigTest, AFailedFetchKeepsTheValuesOfTheLastGoodOne) {
  HttpRemoteConfig good(Options(server_.Url("/config")));
  bool ok = false;
  ASSERT_TRUE(FetchOnce(good, &ok));
  good.Activate({});
  ASSERT_EQ(good.GetDouble("ads_interval"), 45);
  // The same service, now throttled by the server: the values stay.
  HttpRemoteConfig::Options o = Options(server_.Url("/config"));
  // The server answers /config every time; the refusal comes from the client's own count, which
  // allows 1 fetch per window and is used up by the first.
  o.fetchesPerWindow = 1;
  HttpRemoteConfig limited(o);
  ASSERT_TRUE(FetchOnce(limited, &ok));
  ASSERT_TRUE(ok);
  limited.Activate({});
  ASSERT_TRUE(FetchOnce(limited, &ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(limited.LastFailureReason(), FetchFailureReason::Throttled);
  EXPECT_FALSE(limited.ThrottledEndTime().empty());
  limited.Activate({});
  EXPECT_EQ(limited.GetDouble("ads_interval"), 45);
}

TEST_F(HttpRemoteConfigTest, AfterAskedToWaitNoRequestIsMadeUntilThen) {
  HttpRemoteConfig rc(Options(server_.Url("/wait")));
  bool ok = true;
  ASSERT_TRUE(FetchOnce(rc, &ok));
  // Started after the first request, so a GET line here could only belong to the second fetch,
  // which must be refused because of the remembered Retry-After of 120 s.
  test::LogCapture log;
  ASSERT_TRUE(FetchOnce(rc, &ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(rc.LastFailureReason(), FetchFailureReason::Throttled);
  EXPECT_TRUE(log.Contains("throttled by the server"));
  EXPECT_FALSE(log.Contains("GET ")) << "no second request";
}

struct UrlCase {
  const char* text;
  bool fetched;
  const char* why;  // part of the reason a refused one gives
};

TEST(HttpUrlTest, OnlyHttpAndHttpsAddressesAreFetched) {
  // Port 99999 is above 65535, and 8o ends in a letter. A scheme in capitals and an IPv6 host in
  // brackets are both accepted.
  const UrlCase cases[] = {
      {"http://127.0.0.1:8080/rc.json", true, ""},
      {"HTTPS://example.org", true, ""},
      {"http://[::1]:9000/x?y=1", true, ""},
      {"file:///etc/passwd", false, "only http:// and https://"},
      {"ftp://example.org/rc", false, "only http:// and https://"},
      {"http://user:pw@example.org/", false, "user name or password"},
      {"http://example.org:99999/", false, "port"},
      {"http://example.org:8o/", false, "port"},
      {"http:///rc.json", false, "no host"},
      {"http://exa mple.org/", false, "space"},
  };
  for (const UrlCase& c : cases) {
    std::string why;
    const auto url = services::ParseHttpUrl(c.text, &why);
    EXPECT_EQ(url.has_value(), c.fetched) << c.text;
    if (!c.fetched) {
      EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
    }
  }
  auto url = services::ParseHttpUrl("HTTPS://example.org");
  ASSERT_TRUE(url);
  // The scheme is lowered, the default port of https is written out, and an empty path becomes a
  // single slash.
  EXPECT_EQ(url->Origin(), "https://example.org:443");
  EXPECT_EQ(url->path, "/");
  url = services::ParseHttpUrl("http://[::1]:9000/x?y=1#frag");
  ASSERT_TRUE(url);
  // The fragment is dropped from the path, and Shown leaves out the query as well, which keeps
  // keys passed there out of the log.
  EXPECT_EQ(url->path, "/x?y=1");
  EXPECT_EQ(url->Shown(), "http://[::1]:9000/x");
}

TEST_F(HttpRemoteConfigTest, AnAddressThatIsNotFetchedFailsEveryFetchWithAReason) {
  // Capturing starts before the constructor, so the reason is seen whether it is logged there or
  // at the fetch.
  test::LogCapture log;
  HttpRemoteConfig rc(Options("file:///etc/passwd"));
  bool ok = true;
  ASSERT_TRUE(FetchOnce(rc, &ok));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(log.Contains("only http:// and https:// addresses are fetched"));
}

// The whole start-up, with the remote configuration at the loopback server.
struct StartupCase {
  const char* name;
  const char* path;  // "" for a server that is down
  const char* logLine;
};

class HttpStartup : public HttpRemoteConfigTest, public ::testing::WithParamInterface<StartupCase> {
 protected:
  void SetUp() override {
    const StartupCase& c = GetParam();
    const std::string url =
        *c.path ? server_.Url(c.path) : "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    // For the Up case this gives a remoteConfig object whose source is the server's /config
    // address and whose timeoutSeconds is 0.2. It is written before GameTest::SetUp so that it is
    // there when the game starts, and the temporary stream closes the file at the end of the
    // statement.
    std::ofstream(data_.path() / "services.json") << R"({"remoteConfig": {"source": ")" << url
                                                  << R"(", "timeoutSeconds": )" << kTimeout << "}}";
    GameTest::SetUp();
  }
};

TEST_P(HttpStartup, ReachesLevelOneWithinTheBudgetAndLogsWhatHappened) {
  const StartupCase& c = GetParam();
  test::LogCapture log;
  LoadScene("Loading");
  double drawingAt = -1;
  // Frames as long as the wall clock's, until level 1 can be drawn on and the remote
  // configuration has been copied (both fetches answered).
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
    runtime_->Frame(0.008);
    // Only the first frame in which drawing is allowed counts; -1 marks that it has not come yet.
    if (drawingAt < 0)
      if (DrawUtils* draw = FindFirstActive<DrawUtils>(); draw && draw->_isAllowDraw)
        drawingAt = time::RealNow();
    // The two events may come in either order, so the loop waits for both, up to 3 s.
    if (drawingAt >= 0 && log.Contains("remote load done")) break;
  }
  ASSERT_GE(drawingAt, 0) << "level 1 was never ready to draw on";
  // The same limit applies to the working and the failing servers, so a bad or late answer may not
  // hold up level 1.
  EXPECT_LT(drawingAt, 1.5);
  EXPECT_TRUE(log.Contains("remote load done"));
  EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
}

// WrongType is a fetch that succeeds; its line appears only when the value is read.
INSTANTIATE_TEST_SUITE_P(
    Servers, HttpStartup,
    ::testing::Values(StartupCase{"Up", "/config", "variable: ads_interval, value: 45"},
                      StartupCase{"Down", "", "the server cannot be reached"},
                      StartupCase{"Slow", "/slow", "no answer within 0.2 s"},
                      StartupCase{"Garbage", "/garbage", "the answer is not JSON"},
                      StartupCase{"WrongType", "/wrong-type", "ads_interval is \"soon\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
