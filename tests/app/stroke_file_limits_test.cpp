// How many points a stroke file may hold: a file past the limit is refused with a message
// naming the file and the limit, before any of it is played.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/level_session.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

void WriteStroke(const std::filesystem::path& file, size_t points) {
  std::ofstream out(file);
  out << "{\"points\": [";
  for (size_t i = 0; i < points; ++i) out << (i ? "," : "") << "[0.5,1.25]";
  out << "]}";
}

TEST(StrokeFileLimits, AcceptsTheMostPointsAndRefusesOneMore) {
  test::TempDir dir;
  struct Case {
    size_t points;
    bool loads;
  };
  for (const Case c : {Case{kMaxStrokeFilePoints, true}, Case{kMaxStrokeFilePoints + 1, false}}) {
    const auto file = dir.path() / ("stroke-" + std::to_string(c.points) + ".json");
    WriteStroke(file, c.points);
    std::string error;
    std::optional<Stroke> stroke = LoadStroke(file, error);
    ASSERT_EQ(stroke.has_value(), c.loads) << c.points << " points: " << error;
    if (c.loads) {
      EXPECT_EQ(stroke->points.size(), c.points);
      continue;
    }
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(std::to_string(c.points) + " points"), std::string::npos) << error;
    EXPECT_NE(error.find("at most " + std::to_string(kMaxStrokeFilePoints)), std::string::npos)
        << error;
  }
}

TEST(StrokeFileLimits, RefusesAHugeFileWithoutReadingIt) {
  test::TempDir dir;
  const auto file = dir.path() / "huge.json";
  {
    std::ofstream out(file);
    out << "{\"points\": [";
    out << std::string(kMaxStrokeFileBytes, ' ');  // a valid but oversized file
    out << "[0, 0]]}";
  }
  std::string error;
  EXPECT_FALSE(LoadStroke(file, error));
  EXPECT_NE(error.find("a stroke file may take at most"), std::string::npos) << error;
}

}  // namespace
}  // namespace qm
