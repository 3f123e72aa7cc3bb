// Level progress reaching the analytics and attribution records, and the remote values
// reaching the player's store.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/firebase_manager.h"
#include "ads/sdk_manager.h"
#include "ads/tw_data.h"
#include "platform/store.h"
#include "platform/time.h"
#include "services/desktop_services.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

using TidewellSDK::FirebaseManager;
using TidewellSDK::SDKManager;
using TidewellSDK::TW_Data;

// Checks both directions of the data: level progress going out to the analytics and attribution
// files, and remote values coming into the player's store. Names reduces a file to its event names
// in written order, and the tests compare these before and after a call. WriteRemote has to run
// before StartLevel, which fetches and copies the values. StartLevel with false stops short of
// that, so that queued events and listed defaults can be seen.
class AdsEventsTest : public test::GameTest {
 protected:
  // Reads the file afresh on each call, so a result is a snapshot. A file that does not exist yet
  // gives an empty list, because getline fails at once; a line that is not JSON throws.
  std::vector<std::string> Names(const char* file) {
    std::vector<std::string> names;
    std::ifstream in(data_.path() / file);
    std::string line;
    while (std::getline(in, line)) names.push_back(nlohmann::json::parse(line)["name"]);
    return names;
  }
  std::vector<std::string> Analytics() { return Names(services::kAnalyticsFile); }
  std::vector<std::string> Attribution() { return Names(services::kAttributionFile); }
  // Takes raw text rather than a JSON value so that a test can write a broken answer. The
  // temporary stream closes at the end of the statement, so the file is complete before the level
  // starts.
  void WriteRemote(const std::string& json) {
    std::ofstream(data_.path() / services::kRemoteConfigFile) << json;
  }
};

TEST_F(AdsEventsTest, LevelNumbersAndTheirLimits) {
  StartLevel(1);
  SDKManager& sdk = *SDKManager::Instance();
  struct Case {
    int level;
    // Decides the win event as well, whose expected name is derived from this one.
    const char* start;  // "" when no event is sent
    const char* completed;
  };
  // Start and win numbers are padded to three digits and sent from 0 to 100, with nothing at 101.
  // Completed numbers are not padded and are sent from 1 to 20, with nothing at 0 or 21.
  const Case cases[] = {
      {5, "start_level_005", "completed_level_5"},
      {7, "start_level_007", "completed_level_7"},
      {42, "start_level_042", ""},
      {20, "start_level_020", "completed_level_20"},
      {21, "start_level_021", ""},
      {100, "start_level_100", ""},
      {101, "", ""},
      {1, "start_level_001", "completed_level_1"},
      {0, "start_level_000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Starting the level may have written records of its own, and earlier cases have, so each case
    // counts from here.
    const size_t analyticsBefore = Analytics().size(), attributionBefore = Attribution().size();
    sdk.PushStartLevelFirebase(c.level);
    sdk.PushWinLevelFirebase(c.level);
    sdk.PushCompletedLevelAF(c.level);
    auto analytics = Analytics();
    auto attribution = Attribution();
    if (*c.start) {
      // An assertion rather than an expectation, because the lines below index into the new
      // entries.
      ASSERT_EQ(analytics.size(), analyticsBefore + 2);
      EXPECT_EQ(analytics[analyticsBefore], c.start);
      // Cutting the 12 characters of "start_level_" from "start_level_005" leaves "005", so
      // "win_level_005" is expected.
      EXPECT_EQ(analytics[analyticsBefore + 1],
                "win_level_" + std::string(c.start).substr(std::string("start_level_").size()));
    } else {
      EXPECT_EQ(analytics.size(), analyticsBefore);
    }
    if (*c.completed) {
      ASSERT_EQ(attribution.size(), attributionBefore + 1);
      EXPECT_EQ(attribution.back(), c.completed);
    } else {
      EXPECT_EQ(attribution.size(), attributionBefore);
    }
  }
}

TEST_F(AdsEventsTest, EventsBeforeTheServiceIsReadyAreSentInOrderOnceItIs) {
  StartLevel(1, false);
  FirebaseManager& firebase = *FirebaseManager::Instance();
  ASSERT_FALSE(FirebaseManager::IsReady());
  SDKManager::AddTrackingEvent("first");
  SDKManager::AddTrackingEvent("second");
  EXPECT_EQ(firebase.queuedEvents().size(), 2u);
  EXPECT_TRUE(Analytics().empty());
  // The first frame makes the service ready and sends the queue, oldest event first.
  Frames(1);
  ASSERT_TRUE(FirebaseManager::IsReady());
  EXPECT_TRUE(firebase.queuedEvents().empty());
  EXPECT_EQ(Analytics(), (std::vector<std::string>{"first", "second"}));
  SDKManager::AddTrackingEvent("third");
  EXPECT_EQ(Analytics().back(), "third");
}

TEST_F(AdsEventsTest, RemoteValuesAreCopiedIntoTheStoreByTheirListedType) {
  WriteRemote(R"({"ads_interval": 12.9, "ads_local_show": -3.5, "collap_interval": 1e12,
                  "time_reload_collap_ad": -1e12, "hien_qc": false, "resume_ads": "true",
                  "is_mrec_admob": "two"})");
  StartLevel(1);
  struct Case {
    const char* key;
    int stored;
  };
  // Fractions are cut towards zero, so 12.9 gives 12 and -3.5 gives -3, not -4. Numbers beyond the
  // int range stop at its ends. The text "true" counts as 1, while "two" and a variable left out
  // of the answer give 0.
  const Case cases[] = {{"ads_interval", 12},
                        {"ads_local_show", -3},
                        {"collap_interval", INT_MAX},
                        {"time_reload_collap_ad", INT_MIN},
                        {"hien_qc", 0},
                        {"resume_ads", 1},
                        {"is_mrec_admob", 0},
                        {"show_open_ads", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The fallback 999 is none of the expected values, so a key that was never stored fails here
    // instead of passing as 0.
    EXPECT_EQ(store::GetInt(c.key, 999), c.stored);
  }
  EXPECT_FALSE(TW_Data::GetBoolData("hien_qc"));
  EXPECT_TRUE(TW_Data::GetBoolData("resume_ads"));
  EXPECT_TRUE(FirebaseManager::Instance()->isGetRemoteConfig);
  EXPECT_EQ(store::GetInt("draw_theme", -1), -1) << "only listed variables are copied";
}

TEST_F(AdsEventsTest, AFailedFetchStillCopiesWhatTheServiceReports) {
  WriteRemote("{ this is not json");
  store::SetInt("ads_interval", 77);  // a value of an earlier launch
  // Opened before the level starts, because the failed fetch is logged during the start.
  test::LogCapture log;
  StartLevel(1);
  EXPECT_TRUE(log.Contains("Fetch failed for unknown reason"));
  // The flag is set although the fetch failed: it tells that the copy has run, not that the values
  // are good.
  EXPECT_TRUE(FirebaseManager::Instance()->isGetRemoteConfig);
  // The earlier 77 does not survive a failed fetch; it is replaced by 0, not by the listed default
  // of 30.
  EXPECT_EQ(store::GetInt("ads_interval", -1), 0);
}

TEST_F(AdsEventsTest, TypedReadsUseTheListedDefaultUntilAValueIsStored) {
  StartLevel(1, false);  // the copy has not run: nothing stored yet
  // These answers come from the list of variables, as the store has no entry for them yet.
  EXPECT_EQ(TW_Data::GetIntData("ads_interval"), 30);
  EXPECT_TRUE(TW_Data::GetBoolData("hien_qc"));
  EXPECT_FALSE(TW_Data::GetBoolData("resume_ads"));
  // Once a value is stored it wins over the listed default.
  store::SetInt("ads_interval", 45);
  EXPECT_EQ(TW_Data::GetIntData("ads_interval"), 45);

  test::LogCapture log;
  // An unlisted name does not stop the caller: the int read gives 0, the bool read false, and the
  // missing key is logged.
  EXPECT_EQ(TW_Data::GetIntData("no_such_variable"), 0);
  EXPECT_FALSE(TW_Data::GetBoolData("no_such_variable"));
  EXPECT_EQ(TW_Data::GetStringData("no_such_variable"), "");
  EXPECT_TRUE(log.Contains(
      "====> Tidewell SDK: Fetching Remote Config Data Key no_such_variable not found!"));
}

TEST_F(AdsEventsTest, InterstitialDisplayCountsAreNumbered) {
  StartLevel(1);
  SDKManager& sdk = *SDKManager::Instance();
  // Each call raises the stored count by one and puts the new number into the event name.
  for (int i = 0; i < 3; ++i) sdk.LogAFInterDisplayedTime();
  EXPECT_EQ(TW_Data::AFInterDisplayedTime(), 3);
  auto attribution = Attribution();
  ASSERT_GE(attribution.size(), 3u);
  // Counted from the end, so records written while the level started do not matter.
  EXPECT_EQ(attribution[attribution.size() - 3], "af_inters_displayed_1_times");
  EXPECT_EQ(attribution.back(), "af_inters_displayed_3_times");
}

TEST_F(AdsEventsTest, PlayTimeMarksCountScaledTimeOnly) {
  StartLevel(1);
  // Searching backwards from position 0 can match only at the very start, so this keeps the names
  // that begin with "session_". The file is read again on each call.
  auto sessions = [&] {
    std::vector<std::string> out;
    for (const std::string& name : Analytics())
      if (name.rfind("session_", 0) == 0) out.push_back(name);
    return out;
  };
  // One second short of the two-minute mark; no earlier mark may appear either.
  RunSeconds(119);
  EXPECT_TRUE(sessions().empty());
  // While the time scale is 0 (a full-screen advert) play time stands still.
  time::SetTimeScale(0);
  // If these 10 s counted, play time would stand at 129 s and the mark would already be sent.
  RunSeconds(10);
  EXPECT_TRUE(sessions().empty());
  time::SetTimeScale(1);
  // 119 + 2 = 121 s of scaled time passes the mark at 120, which must be sent exactly once.
  RunSeconds(2);
  EXPECT_EQ(sessions(), (std::vector<std::string>{"session_2m"}));
}

}  // namespace
}  // namespace qm
