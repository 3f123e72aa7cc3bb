// Which shared libraries the commands load: a headless run must not pay for SDL and its
// codecs; drawing a picture loads them when it needs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Runs the binary with the dynamic loader reporting every object it maps; returns that report.
std::string LoaderReport(const fs::path& dir, const std::vector<std::string>& args) {
  test::BinaryEnv env;
  env.set = {{"LD_DEBUG", "files"}, {"XDG_DATA_HOME", (dir / "xdg").string()}};
  const test::BinaryRun r = test::RunBinary(dir, args, env);
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  return r.err;
}

bool Loads(const std::string& report, const std::string& soname) {
  return report.find("file=" + soname) != std::string::npos;
}

TEST(StartupLibraries, SimLoadsNoSdlLibraryAndShotLoadsThemWhenItDraws) {
  test::TempDir dir;
  const std::string stroke = std::string(QM_SOURCE_DIR) + "/assets/solutions/00.json";
  const std::string sim = LoaderReport(dir.path(), {"sim", "--level", "1", "--stroke", stroke});
  ASSERT_TRUE(Loads(sim, "libbox2d.so")) << "the loader report is not what this test reads";
  for (const char* lib : {"libSDL2-2.0.so", "libSDL2_image", "libSDL2_mixer", "libSDL2_ttf"})
    EXPECT_FALSE(Loads(sim, lib)) << "sim loads " << lib;

  const std::string shot =
      LoaderReport(dir.path(), {"shot", "--level", "1", "--out", (dir.path() / "l1.png").string()});
  EXPECT_TRUE(Loads(shot, "libSDL2-2.0.so"));
  // The PNG is encoded by the game itself: the image library and its codecs stay out.
  EXPECT_FALSE(Loads(shot, "libSDL2_image"));
  EXPECT_TRUE(fs::exists(dir.path() / "l1.png"));
}

}  // namespace
}  // namespace qm
