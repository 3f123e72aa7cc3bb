// The desktop stand-ins of the outside services: the remote-config file and the event records.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "services/desktop_services.h"
#include "services/file_remote_config.h"
#include "services/jsonl_file.h"
#include "support/json_lines.h"
#include "support/runtime_fixture.h"

namespace qm::services {
namespace {

namespace fs = std::filesystem;

// Checks remote values read from a JSON file and events appended to files with one JSON object a
// line. The configuration tests write a file with Write, fetch it with FetchOk, activate, and only
// then read values, since a fetch alone changes nothing a getter returns. The recording tests
// append through JsonlFile or a whole service set and read the file back while its writer is still
// alive, so they depend on lines reaching the file at once. Temporary folders keep the tests
// apart.
void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The file is read inside Fetch, so the callback has run before Fetch returns. The check on
// answered enforces that, as no frames are run here.
bool FetchOk(FileRemoteConfig& rc) {
  bool answered = false, ok = false;
  rc.Fetch(0, [&](bool result) {
    answered = true;
    ok = result;
  });
  EXPECT_TRUE(answered);
  return ok;
}

TEST(FileRemoteConfigTest, ValuesReadAsEachTypeAfterActivation) {
  test::TempDir dir;
  Write(dir.path() / "rc.json",
        R"({"n": 12.9, "neg": -3.5, "flag": true, "text": "hello", "numtext": "7.5",
            "yes": "TRUE", "zero": 0, "word": "maybe"})");
  FileRemoteConfig rc(dir.path() / "rc.json");
  rc.SetDefaults({{"draw_theme", 1}});
  ASSERT_TRUE(FetchOk(rc));
  EXPECT_EQ(rc.LastFetchStatus(), FetchStatus::Success);
  // Fetched values are reported only once activated.
  EXPECT_EQ(rc.GetDouble("n"), 0);
  rc.Activate(nullptr);
  struct Case {
    const char* key;
    double number;
    bool flag;
    const char* text;
  };
  // A number is true when it is not 0, while text is true only when it spells true in any case, so
  // "7.5" has a number but is false. The default 1 reads as a double, hence "1.0", and a key
  // neither sent nor defaulted gives 0, false and empty text.
  const Case cases[] = {
      {"n", 12.9, true, "12.9"},      {"neg", -3.5, true, "-3.5"},    {"flag", 1, true, "true"},
      {"text", 0, false, "hello"},    {"numtext", 7.5, false, "7.5"}, {"yes", 0, true, "TRUE"},
      {"zero", 0, false, "0"},        {"word", 0, false, "maybe"},    {"never_sent", 0, false, ""},
      {"draw_theme", 1, true, "1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_DOUBLE_EQ(rc.GetDouble(c.key), c.number);
    EXPECT_EQ(rc.GetBool(c.key), c.flag);
    EXPECT_EQ(rc.GetString(c.key), c.text);
  }
}

TEST(FileRemoteConfigTest, ABadFileIsAFailedFetchAndKeepsTheActiveValues) {
  test::TempDir dir;
  const fs::path file = dir.path() / "rc.json";
  Write(file, R"({"ads_interval": 45})");
  FileRemoteConfig rc(file);
  ASSERT_TRUE(FetchOk(rc));
  rc.Activate(nullptr);
  // Valid JSON that is not an object fails the same way as broken text or an empty file.
  const std::pair<const char*, std::string> bad[] = {
      {"garbage", "{not json"}, {"a list", "[1, 2]"}, {"a number", "12"}, {"empty", ""}};
  for (const auto& [what, text] : bad) {
    SCOPED_TRACE(what);
    Write(file, text);
    test::LogCapture log;
    EXPECT_FALSE(FetchOk(rc));
    EXPECT_EQ(rc.LastFetchStatus(), FetchStatus::Failure);
    EXPECT_EQ(rc.LastFailureReason(), FetchFailureReason::Error);
    EXPECT_TRUE(log.Contains(file.string())) << "the warning names the file";
    // Activating after a failed fetch must leave 45 in place rather than swap in an empty set.
    rc.Activate(nullptr);
    EXPECT_EQ(rc.GetDouble("ads_interval"), 45);
  }
  fs::remove(file);
  EXPECT_FALSE(FetchOk(rc));
  rc.Activate(nullptr);
  EXPECT_EQ(rc.GetDouble("ads_interval"), 45);
}

TEST(FileRemoteConfigTest, TheDataFolderFileWinsOverTheShippedOne) {
  test::TempDir dir;
  Write(dir.path() / "shipped.json", R"({"hien_qc": true})");
  FileRemoteConfig rc(dir.path() / "own.json", dir.path() / "shipped.json");
  ASSERT_TRUE(FetchOk(rc));
  rc.Activate(nullptr);
  EXPECT_TRUE(rc.GetBool("hien_qc"));
  // The preferred file appears only now, after one fetch has used the other, so the choice between
  // them has to be made at the fetch and not once in the constructor.
  Write(dir.path() / "own.json", R"({"hien_qc": false})");
  ASSERT_TRUE(FetchOk(rc));
  rc.Activate(nullptr);
  EXPECT_FALSE(rc.GetBool("hien_qc"));
}

TEST(DesktopServicesTest, EventsAndRevenueAreRecordedOneObjectALineInOrder) {
  test::TempDir dir;
  ServiceSet set = MakeDesktopServices({dir.path(), {}, {}, {}});
  set.analytics->LogEvent("ad_impression", {EventParameter::Text("ad_platform", "desktop"),
                                            EventParameter::Number("value", 0.012345),
                                            EventParameter::Text("currency", "USD")});
  set.analytics->LogEvent("start_level_001", {});
  set.attribution->SendEvent("completed_level_1", {});
  set.attribution->LogAdRevenue("house", "mediation", 0.5, "USD", {{"ad_unit", "inter"}});

  auto analytics = test::ReadJsonLines(dir.path() / kAnalyticsFile);
  ASSERT_EQ(analytics.size(), 2u);
  EXPECT_EQ(analytics[0]["name"], "ad_impression");
  EXPECT_TRUE(analytics[0]["time"].is_string());
  // Parameter order is what the service received: "value" before "currency" here.
  std::vector<std::string> keys;
  // The names are gathered by iteration because a container sorted by key would give ad_platform,
  // currency, value and hide the order written.
  for (auto it = analytics[0]["parameters"].begin(); it != analytics[0]["parameters"].end(); ++it)
    keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "value", "currency"}));
  EXPECT_DOUBLE_EQ(analytics[0]["parameters"]["value"].get<double>(), 0.012345);
  EXPECT_EQ(analytics[1]["name"], "start_level_001");
  EXPECT_TRUE(analytics[1]["parameters"].empty());

  auto attribution = test::ReadJsonLines(dir.path() / kAttributionFile);
  ASSERT_EQ(attribution.size(), 2u);
  EXPECT_EQ(attribution[0]["name"], "completed_level_1");
  // LogAdRevenue goes to the same file as SendEvent, under the name ad_revenue, with the network
  // and the extra pairs as parameters.
  EXPECT_EQ(attribution[1]["name"], "ad_revenue");
  EXPECT_EQ(attribution[1]["parameters"]["network"], "house");
  EXPECT_EQ(attribution[1]["parameters"]["ad_unit"], "inter");
}

TEST(DesktopServicesTest, AnUnwritableRecordIsOneWarningAndNoThrow) {
  test::TempDir dir;
  JsonlFile file(dir.path() / "no such folder" / "events.jsonl");
  test::LogCapture log;
  file.Append("a", {});
  file.Append("b", {});
  int warnings = 0;
  for (const std::string& line : log.lines())
    if (line.find("cannot append") != std::string::npos) ++warnings;
  // Both appends fail but only the first warns, so a lost folder does not flood the log.
  EXPECT_EQ(warnings, 1);
}

TEST(DesktopServicesTest, EachEventIsInTheFileAsSoonAsItIsLogged) {
  // The file stays open between events: a line must not wait in a buffer for the next one
  // or for the end of the process, or a crash would lose it.
  test::TempDir dir;
  JsonlFile file(dir.path() / "events.jsonl");
  for (int i = 0; i < 3; ++i) {
    file.Append("e", {{"i", i}});
    auto lines = test::ReadJsonLines(dir.path() / "events.jsonl");
    ASSERT_EQ(lines.size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(lines.back()["parameters"]["i"], i);
  }
}

TEST(DesktopServicesTest, AFolderThatAppearsLaterGetsTheNextEvents) {
  test::TempDir dir;
  const auto folder = dir.path() / "later";
  JsonlFile file(folder / "events.jsonl");
  file.Append("lost", {});
  std::filesystem::create_directories(folder);
  // Opening the file is tried again at this append; the event that failed before is dropped, not
  // kept for later.
  file.Append("kept", {});
  auto lines = test::ReadJsonLines(folder / "events.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["name"], "kept");
}

TEST(DesktopServicesTest, BadTextInANameIsReplacedNotThrown) {
  test::TempDir dir;
  JsonlFile file(dir.path() / "events.jsonl");
  // Bytes 0xff and 0xfe never occur in UTF-8, and nlohmann::json throws on them when it dumps with
  // its default settings. Only the readable part is checked below, so the replacement itself may
  // change.
  file.Append("bad\xff name", {{"k", "v\xfe"}});
  auto lines = test::ReadJsonLines(dir.path() / "events.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0]["name"].get<std::string>().find("name"), std::string::npos);
}

TEST(DesktopServicesTest, LinesFromSeveralThreadsStayWhole) {
  // The impression notice arrives on a thread of the network's own while the game logs.
  test::TempDir dir;
  JsonlFile file(dir.path() / "events.jsonl");
  // This makes 800 lines in all; the 300-character pad makes them long enough for unguarded writes
  // to run into each other.
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&file, t] {
      for (int i = 0; i < kEach; ++i)
        file.Append("e", {{"thread", t}, {"i", i}, {"pad", std::string(300, 'x')}});
    });
  for (auto& th : threads) th.join();
  auto lines = test::ReadJsonLines(dir.path() / "events.jsonl");  // throws on a torn line
  // Parsing catches torn lines, the count catches lost ones.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEach));
}

}  // namespace
}  // namespace qm::services
