// The table of maps goes between the guide's marker lines and nowhere else.
#include "app/maps_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/runtime_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Checks the text of the maps table and how it is put into a guide file. OneMap supplies a made-up
// run for the row test, while the file tests write a small guide, call WriteMapsTable and compare
// the whole file, so a stray change outside the markers shows up.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

CheckRun OneMap() {
  CheckRun run;
  MapCheck c;
  c.probe.mapName = "12";
  c.probe.level = 13;
  // The bar would end a Markdown table cell early, so the row must carry it as \|.
  c.probe.idea = "a gap | a wall";
  c.probe.mechanics = "M1 M2";
  c.lazyTried = 200;
  // 3 wins in 200 tries give the 1.5 % in the expected row.
  c.lazyWon = 3;
  c.hasSolution = true;
  c.solution.outcome = "win";
  c.solution.seconds = 5.25;
  run.maps.push_back(c);
  return run;
}

TEST(MapsTable, RowSaysIdeaShareAndTimeAndEscapesCellBreaks) {
  const std::string table = MapsTableMarkdown(OneMap());
  EXPECT_NE(table.find("| 12 | 13 | a gap \\| a wall | M1 M2 | 1 | 1.5 % (3/200) | 5.25 | ok |"),
            std::string::npos)
      << table;
}

TEST(MapsTable, ReplacesOnlyWhatIsBetweenTheMarkers) {
  test::TempDir dir;
  const fs::path guide = dir.path() / "guide.md";
  {
    // The inner block closes the stream, so the text is on disk before WriteMapsTable reads it.
    std::ofstream out(guide);
    out << "# Guide\nbefore\n"
        << kMapsTableBegin << "\nold table\n"
        << kMapsTableEnd << "\nafter\n";
  }
  std::string error;
  ASSERT_TRUE(WriteMapsTable(guide, "NEW TABLE\n", error)) << error;
  const std::string text = Slurp(guide);
  EXPECT_EQ(text, std::string("# Guide\nbefore\n") + kMapsTableBegin + "\n\nNEW TABLE\n\n" +
                      kMapsTableEnd + "\nafter\n");
  // Written twice, it stays the same.
  ASSERT_TRUE(WriteMapsTable(guide, "NEW TABLE\n", error)) << error;
  // A second write must not pile up blank lines around the table.
  EXPECT_EQ(Slurp(guide), text);
}

TEST(MapsTable, AFileWithoutMarkersIsLeftAlone) {
  test::TempDir dir;
  const fs::path guide = dir.path() / "guide.md";
  {
    std::ofstream out(guide);
    out << "hand-written text\n";
  }
  std::string error;
  EXPECT_FALSE(WriteMapsTable(guide, "T\n", error));
  EXPECT_NE(error.find("marker"), std::string::npos) << error;
  EXPECT_EQ(Slurp(guide), "hand-written text\n");
}

}  // namespace
}  // namespace qm
