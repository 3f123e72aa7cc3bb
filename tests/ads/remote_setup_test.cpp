// The remote set-up that runs once consent and the remote values are both in: which banner
// runs, whether the app-open advert is loaded, the first-launch rule, and the entry test
// passing twice when the first fetch failed. Driven through the start-up flow of the loading
// scene.
#include <gtest/gtest.h>

#include "ads/ad_mob_banner.h"
#include "ads/app_open_ad_manager.h"
#include "ads/banner.h"
#include "ads/firebase_manager.h"
#include "ads/mediation_manager.h"
#include "drawing/draw_utils.h"
#include "mobile_ads_fixture.h"
#include "platform/store.h"
#include "services/service_set.h"
#include "startup/loading_screen.h"

namespace qm {
namespace {

using TidewellSDK::FirebaseManager;

// Remote configuration whose fetches wait until the test answers them.
class HeldRemoteConfig : public services::RemoteConfig {
 public:
  // Values the next successful Answer hands over. Yes/no switches are stored as 1 and 0, because
  // GetBool is derived from GetDouble.
  std::map<std::string, double> server;
  size_t Pending() const { return pending_.size(); }
  // Answers the oldest waiting fetch. The callback is moved out and its slot erased before it is
  // called, because the callback may start another fetch and so change pending_ while it runs. The
  // status and the fetched values are also in place first, so the callback can read both.
  void Answer(bool ok) {
    ASSERT_FALSE(pending_.empty()) << "no fetch is waiting";
    auto done = std::move(pending_.front());
    pending_.erase(pending_.begin());
    lastOk_ = ok;
    if (ok) fetched_ = server;
    done(ok);
  }
  void SetDefaults(const std::map<std::string, double>&) override {}
  // Only queues the callback, so nothing moves on until the test calls Answer. That lets a test
  // run frames between a request and its result.
  void Fetch(double, std::function<void(bool)> done) override {
    pending_.push_back(std::move(done));
  }
  // Getters read active_, so fetched values stay invisible until this copy. After a failed fetch
  // it copies whatever was fetched earlier, which is an empty map if no fetch has succeeded yet.
  void Activate(std::function<void()> done) override {
    active_ = fetched_;
    if (done) done();
  }
  services::FetchStatus LastFetchStatus() const override {
    return lastOk_ ? services::FetchStatus::Success : services::FetchStatus::Failure;
  }
  services::FetchFailureReason LastFailureReason() const override {
    return lastOk_ ? services::FetchFailureReason::None : services::FetchFailureReason::Error;
  }
  std::string LastFetchTime() const override { return "now"; }
  std::string ThrottledEndTime() const override { return {}; }
  // A key that was not fetched reads as 0, and therefore as false through GetBool. SetDefaults
  // discards its argument, so no default shows through here.
  double GetDouble(const std::string& key) const override {
    auto it = active_.find(key);
    return it == active_.end() ? 0 : it->second;
  }
  bool GetBool(const std::string& key) const override { return GetDouble(key) != 0; }
  std::string GetString(const std::string&) const override { return {}; }

 private:
  std::vector<std::function<void(bool)>> pending_;
  std::map<std::string, double> fetched_, active_;
  bool lastOk_ = false;
};

// Analytics whose check of the platform libraries finds them missing; counts what reaches it.
class MissingDependenciesAnalytics : public services::Analytics {
 public:
  int events = 0;
  // Answers inside the call itself, so the failure is known before the caller's next statement
  // runs.
  void CheckDependencies(std::function<void(services::DependencyStatus)> done) override {
    done(services::DependencyStatus::UnavailableMissing);
  }
  void LogEvent(const std::string&, const std::vector<services::EventParameter>&) override {
    ++events;
  }
  void SetSessionTimeout(double) override {}
};

// A service is swapped in before OpenLoadingWithAdverts, since the start-up flow asks for its
// remote values as soon as the scene runs. RunUntilSetUp comes after the scene is opened.
class RemoteSetupTest : public test::MobileAdsTest {
 protected:
  void OpenLoadingWithAdverts() { LoadScene("Loading"); }
  // Runs frames until consent has answered and the set-up has run (at most 2 s).
  void RunUntilSetUp() {
    for (int i = 0; i < 120 && !FirebaseManager::Instance()->isCheckAOA; ++i) Frames(1);
    ASSERT_TRUE(FirebaseManager::Instance()->isCheckAOA) << "the remote set-up never ran";
  }
  // False both while the loading screen is still waiting and when no active loading screen is
  // found.
  static bool Finishing() {
    LoadingScreen* screen = FindFirstActive<LoadingScreen>();
    return screen && screen->finishing();
  }
  HeldRemoteConfig& HoldRemoteConfig() {
    auto held = std::make_unique<HeldRemoteConfig>();
    // The reference is taken before the move, since `held` is null afterwards. The service set
    // owns the object from then on, so the reference is good only while the set keeps it.
    HeldRemoteConfig& ref = *held;
    Runtime::Get().Service<services::ServiceSet>()->remoteConfig = std::move(held);
    return ref;
  }
};

TEST_F(RemoteSetupTest, FirstLaunchRuleAndTheAppOpenChoice) {
  struct Case {
    const char* what;
    bool newUser;
    // Matters only on a first launch: the third row has it off and still loads an advert, and the
    // fourth has it on without gaining one.
    bool firstOpen;   // "show_open_ads_first_open"
    bool openAds;     // "show_open_ads"
    bool master;      // "hien_qc"
    bool advertLoad;  // an app-open advert is loaded
    // The opposite of advertLoad in each row: with no advert to wait for, the loading screen is
    // already finishing when the set-up has run.
    bool finishedAtOnce;
  };
  const Case cases[] = {
      {"first launch, no advert on the first open", true, false, true, true, false, true},
      {"first launch, advert on the first open too", true, true, true, true, true, false},
      {"later launch, adverts on", false, false, true, true, true, false},
      {"later launch, app-open adverts off", false, true, false, true, false, true},
      {"later launch, master switch off", false, true, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    WriteRemote({{"show_open_ads_first_open", c.firstOpen},
                 {"show_open_ads", c.openAds},
                 {"hien_qc", c.master}});
    // A missing key is what marks a first launch, so only the later launches write it. The log
    // line prints the stored value: "0" for a new user, "1" otherwise.
    if (!c.newUser) store::SetInt("IS_NEW_USER_DF", 1);
    test::LogCapture log;
    OpenLoadingWithAdverts();
    RunUntilSetUp();
    EXPECT_TRUE(log.Contains(std::string("===>check new user:") + (c.newUser ? "0" : "1")));
    // The set-up leaves the key at 1 whichever way the case began, so the next launch counts as a
    // later one.
    EXPECT_EQ(store::GetInt("IS_NEW_USER_DF", 0), 1);
    EXPECT_EQ(Finishing(), c.finishedAtOnce);
    EXPECT_TRUE(
        log.Contains(std::string(" AOA: Initializing:") + (c.advertLoad ? "True" : "False")));
    RunSeconds(1.1);
    EXPECT_EQ(Network().AppOpenLoads(), c.advertLoad ? 1 : 0);
    EXPECT_EQ(Network().AppOpenShowing(), c.advertLoad);
  }
}

TEST_F(RemoteSetupTest, TheCollapsibleSwitchChoosesTheBanner) {
  for (bool collapsible : {false, true}) {
    SCOPED_TRACE(collapsible ? "collapsible banner" : "mediation banner");
    Restart();
    WriteRemote({{"show_collap_ad", collapsible}});
    OpenLoadingWithAdverts();
    RunUntilSetUp();
    EXPECT_EQ(AdMobBanner::Instance()->canShow, collapsible);
    // The network starts for the collapsible banner even without an app-open advert.
    RunSeconds(1.1);
    EXPECT_EQ(Network().InitCalls(), collapsible ? 1 : 0);
  }
}

TEST_F(RemoteSetupTest, AFailedFirstFetchAndConsentBeforeTheSecondMakeTheEntryTestPassTwice) {
  HeldRemoteConfig& remote = HoldRemoteConfig();
  // The two passes see different users. The first finds no IS_NEW_USER_DF key, logs 0 and lets the
  // loading screen finish; it also sets the key. The second logs 1, so show_open_ads_first_open =
  // 0 no longer holds the advert back and one is loaded.
  remote.server = {{"hien_qc", 1}, {"show_open_ads", 1}, {"show_open_ads_first_open", 0}};
  test::LogCapture log;
  OpenLoadingWithAdverts();
  Frames(1);
  ASSERT_EQ(remote.Pending(), 1u);
  remote.Answer(false);  // no network for the first fetch: consent and mediation start
  RunUntilSetUp();
  EXPECT_EQ(Count(log, "===>check new user:"), 1);
  EXPECT_TRUE(log.Contains("===>check new user:0"));
  EXPECT_TRUE(Finishing()) << "the first pass follows the first-launch rule";
  ASSERT_EQ(remote.Pending(), 1u);
  remote.Answer(true);  // the second fetch copies the values and runs the set-up again
  Frames(1);
  EXPECT_EQ(Count(log, "===>check new user:"), 2);
  EXPECT_TRUE(log.Contains("===>check new user:1"));
  // The fallback of -1 tells a value that was never copied from a switch copied as 0.
  EXPECT_EQ(store::GetInt("show_open_ads", -1), 1);
  // The second pass loads an advert, which comes after the loading screen has gone.
  RunSeconds(1.1);
  EXPECT_EQ(Network().AppOpenLoads(), 1);
  EXPECT_FALSE(Network().AppOpenShowing());
  EXPECT_TRUE(log.Contains(" AOA: Loading done, cancel AOA"));
}

TEST_F(RemoteSetupTest, TheAdvertOverTheLoadingScreenClosesAndLevelOneStarts) {
  struct Case {
    const char* what;
    bool laterLaunch;
  };
  for (const Case& c : {Case{"first launch: no advert", false}, Case{"later launch", true}}) {
    SCOPED_TRACE(c.what);
    Restart();
    WriteRemote({});
    // Without latency the advert can be on screen within the 0.2 s run below.
    Network().SetLatency(0);
    if (c.laterLaunch) store::SetInt("IS_NEW_USER_DF", 1);
    OpenLoadingWithAdverts();
    RunSeconds(0.2);
    EXPECT_EQ(Network().AppOpenShowing(), c.laterLaunch);
    if (c.laterLaunch) {
      RunSeconds(5);
      EXPECT_EQ(FindFirstActive<DrawUtils>(), nullptr) << "the game waits for the advert";
      Network().CloseAppOpen();
    }
    // Drawing on level 1 within 1.5 s of the go-ahead.
    const double from = time::RealNow();
    // Stops at the first frame that allows drawing. The pointer in the condition lives only inside
    // that `if`, so the screen is looked up again after the loop.
    while (time::RealNow() - from < 1.5) {
      Frames(1);
      if (DrawUtils* draw = FindFirstActive<DrawUtils>(); draw && draw->_isAllowDraw) break;
    }
    DrawUtils* draw = FindFirstActive<DrawUtils>();
    ASSERT_NE(draw, nullptr);
    EXPECT_TRUE(draw->_isAllowDraw);
    EXPECT_FALSE(Network().AppOpenShowing());
  }
}

TEST_F(RemoteSetupTest, MissingAnalyticsDependenciesLeaveTheLayerDormantAndLevelOneStillStarts) {
  auto analytics = std::make_unique<MissingDependenciesAnalytics>();
  MissingDependenciesAnalytics& service = *analytics;
  Runtime::Get().Service<services::ServiceSet>()->analytics = std::move(analytics);
  HeldRemoteConfig& remote = HoldRemoteConfig();
  test::LogCapture log;
  OpenLoadingWithAdverts();
  // The loading screen finishes by its own time limit and level 1 opens for drawing.
  DrawUtils* draw = nullptr;
  // At most 200 rounds of 0.1 s, which is 20 s of game time. The pointer is looked up afresh each
  // round because the scene changes underway.
  for (int i = 0; i < 200 && !(draw && draw->_isAllowDraw); ++i) {
    RunSeconds(0.1);
    draw = FindFirstActive<DrawUtils>();
  }
  ASSERT_NE(draw, nullptr);
  EXPECT_TRUE(draw->_isAllowDraw);
  EXPECT_TRUE(log.Contains(
      "====> Tidewell SDK: Could not resolve all Firebase dependencies: UnavailableMissing"));
  EXPECT_FALSE(FirebaseManager::IsReady());
  EXPECT_EQ(remote.Pending(), 0u) << "no remote values are fetched";
  EXPECT_FALSE(log.Contains("Fetching data..."));
  EXPECT_FALSE(log.Contains("Check QC Receive firebase result")) << "consent never starts";
  EXPECT_FALSE(MediationManager::Instance()->IsInit) << "nor does mediation";
  // Called directly, to show that the manager itself drops events while it is not ready.
  FirebaseManager::Instance()->LogEvent("start_level_001");
  EXPECT_EQ(service.events, 0) << "no event reaches the service";
}

}  // namespace
}  // namespace qm
