// Fuzz target: the stroke file reader. A file it accepts must save and read back to the same
// points (within the three decimals a saved stroke keeps); a file it refuses must say why.
#include <cmath>

#include "app/level_session.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qm::fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const std::filesystem::path in = fuzz::ProcessFolder() / "stroke.json";
  const std::filesystem::path again = fuzz::ProcessFolder() / "saved.json";
  fuzz::WriteBytes(in, data, size);
  std::string error;
  std::optional<Stroke> stroke = LoadStroke(in, error);
  if (!stroke) {
    if (error.empty()) fuzz::Broken("a refused stroke file gave no reason");
    return 0;
  }
  if (!SaveStroke(again, *stroke, error)) fuzz::Broken("saving a read stroke failed: " + error);
  std::optional<Stroke> back = LoadStroke(again, error);
  if (!back) fuzz::Broken("a saved stroke does not read back: " + error);
  if (back->points.size() != stroke->points.size())
    fuzz::Broken("a saved stroke reads back with another number of points");
  for (size_t i = 0; i < stroke->points.size(); ++i) {
    const Vec2 a = stroke->points[i], b = back->points[i];
    auto close = [](float u, float v) {
      return std::fabs(u - v) <= 0.0006f + 1e-6f * std::fabs(u);
    };
    if (!close(a.x, b.x) || !close(a.y, b.y))
      fuzz::Broken("point " + std::to_string(i) + " changed when saved and read back");
  }
  return 0;
}
