// Asset lookup: folders in natural order, missing assets, the cache and plain JSON assets.
#include <gtest/gtest.h>

#include "prefab_fixture.h"

namespace qm::test {
namespace {

// Comparing paths and not pointers makes a failed check print readable names.
std::vector<std::string> Paths(const std::vector<PrefabPtr>& prefabs) {
  std::vector<std::string> out;
  for (const auto& p : prefabs) out.push_back(p->path());
  return out;
}

TEST_F(PrefabTest, LoadAllPrefabsListsAFolderInNaturalOrder) {
  for (const char* name : {"Car10", "Car2", "Car1", "Car0", "Car02b"})
    Write(std::string("Cars/") + name, "{}");
  // A prefab in a subfolder is not part of the listing.
  Write("Cars/Sub/Car5", "{}");
  // Written directly because Write would append .json. The folder already exists through the calls
  // above.
  std::ofstream(assets_.path() / "Cars" / "notes.txt") << "not a prefab";
  // Prefabs registered by code take their place among the files, if their path lies in the folder
  // asked for.
  resources::RegisterPrefab("Cars/Car3", [](GameObject&) {});
  resources::RegisterPrefab("Other/Car4", [](GameObject&) {});
  // Car2 and Car02b both hold the number 2, so the rest decides: Car2 ends there and comes first.
  // Compared as plain text, Car10 would stand before Car2.
  const std::vector<std::string> expected = {"Cars/Car0",   "Cars/Car1", "Cars/Car2",
                                             "Cars/Car02b", "Cars/Car3", "Cars/Car10"};
  EXPECT_EQ(Paths(resources::LoadAllPrefabs("Cars")), expected);
  EXPECT_EQ(Paths(resources::LoadAllPrefabs("Cars/")), expected) << "a trailing slash is fine";
}

// One faulty file costs its own entry and not the whole list. The log names that file.
TEST_F(PrefabTest, LoadAllPrefabsLeavesOutBrokenOnesAndSaysSo) {
  Write("Trails/T0", "{}");
  Write("Trails/T1", R"({"components": [{"type": "Nope"}]})");
  Write("Trails/T2", "{}");
  LogCapture log;
  EXPECT_EQ(Paths(resources::LoadAllPrefabs("Trails")),
            (std::vector<std::string>{"Trails/T0", "Trails/T2"}));
  EXPECT_TRUE(log.Contains(File("Trails/T1").string()));
}

// The folder "Views" is never created here. The result is an empty list and a log line, not an
// exception.
TEST_F(PrefabTest, AnEmptyOrMissingFolderGivesNothing) {
  LogCapture log;
  EXPECT_TRUE(resources::LoadAllPrefabs("Views").empty());
  EXPECT_TRUE(log.Contains("no prefabs under \"Views\""));
}

// A plain TEST, since the comparison needs neither a runtime nor assets.
TEST(NaturalOrder, NumbersCompareAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // Leading zeros decide only between otherwise equal texts, so "07" comes before "7" and not the
  // other way round. Equal texts must give false, as std::sort requires. A minus is an ordinary
  // character and not a sign. The last number does not fit into 64 bits, so digits can't simply be
  // parsed into an integer.
  const Case cases[] = {
      {"Car2", "Car10", true},
      {"Car10", "Car2", false},
      {"9", "10", true},
      {"00", "129", true},
      {"Car", "Car0", true},
      {"Car0", "Car", false},
      {"a2b", "a2c", true},
      {"a10b", "a9c", false},
      {"07", "7", true},
      {"7", "07", false},
      {"x", "x", false},
      {"Car-1", "Car1", true},
      {"Car99999999999999999999", "Car100000000000000000000", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resources::NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
  std::vector<std::string> maps;
  // Numbers below 10 are padded to two digits, giving "00" to "09", then "10" up to "129".
  // Counting down hands the sort a fully reversed list.
  for (int i = 129; i >= 0; --i) maps.push_back((i < 10 ? "0" : "") + std::to_string(i));
  std::sort(maps.begin(), maps.end(), resources::NaturalLess);
  EXPECT_EQ(maps.front(), "00");
  EXPECT_EQ(maps[9], "09");
  EXPECT_EQ(maps[10], "10");
  EXPECT_EQ(maps.back(), "129");
}

TEST_F(PrefabTest, AMissingPrefabIsLoggedWithItsFile) {
  LogCapture log;
  EXPECT_EQ(resources::LoadPrefab("Models/Maps_New/999"), nullptr);
  EXPECT_TRUE(log.Contains("prefab \"Models/Maps_New/999\" not found"));
  EXPECT_TRUE(log.Contains(File("Models/Maps_New/999").string()));
}

TEST_F(PrefabTest, APrefabIsReadOnceAndCached) {
  Write("Things/w", R"({"components": [{"type": "Wheel", "radius": 1}]})");
  PrefabPtr first = Load("Things/w");
  // The file changes while its prefab is cached. The radius of 1 below shows that the disk was not
  // read again.
  Write("Things/w", R"({"components": [{"type": "Wheel", "radius": 2}]})");
  EXPECT_EQ(resources::LoadPrefab("Things/w"), first);
  EXPECT_EQ(first->Instantiate().GetComponent<Wheel>()->radius, 1);
  EXPECT_EQ(first->json()["components"][0]["radius"], 1) << "the file as it was read";
  EXPECT_EQ(first->file(), File("Things/w"));
  // Drops the cache's hold on the prefab; the one held in first lives on and keeps its old radius.
  resources::ClearCache();
  PrefabPtr second = Load("Things/w");
  EXPECT_NE(second, first);
  EXPECT_EQ(second->Instantiate().GetComponent<Wheel>()->radius, 2);
  EXPECT_EQ(first->Instantiate().GetComponent<Wheel>()->radius, 1) << "old prefabs stay usable";
}

// Missing and malformed files both give an empty optional and a log line with the full path. For
// bad JSON the parser's position is added.
TEST_F(PrefabTest, LoadJsonReadsPlainData) {
  Write("Config/defaults", R"({"coins": 5, "names": ["a"]})");
  std::optional<nlohmann::json> data = resources::LoadJson("Config/defaults");
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ((*data)["coins"], 5);
  LogCapture log;
  EXPECT_FALSE(resources::LoadJson("Config/none").has_value());
  EXPECT_TRUE(log.Contains(File("Config/none").string()));
  Write("Config/broken", R"({"coins": })");
  EXPECT_FALSE(resources::LoadJson("Config/broken").has_value());
  EXPECT_TRUE(log.Contains(File("Config/broken").string() + ": bad JSON: parse error at line 1"));
}

// The dot before the extension is optional, an extension already present is not doubled, and an
// empty one adds nothing. The file need not exist, as the path is merely put together.
TEST_F(PrefabTest, AssetFileJoinsTheAssetFolderAndExtension) {
  const std::filesystem::path wav = assets_.path() / "Sounds/pop.wav";
  EXPECT_EQ(resources::AssetFile("Sounds/pop", ".wav"), wav);
  EXPECT_EQ(resources::AssetFile("Sounds/pop", "wav"), wav);
  EXPECT_EQ(resources::AssetFile("Sounds/pop.wav", ".wav"), wav);
  EXPECT_EQ(resources::AssetFile("Sounds/pop", ""), assets_.path() / "Sounds/pop");
}

}  // namespace
}  // namespace qm::test
