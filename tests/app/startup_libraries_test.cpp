// Which shared libraries the commands load: a headless run must not pay for SDL and its
// codecs; drawing a picture loads them when it needs them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/runtime_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Runs the binary with the dynamic loader reporting every object it maps; returns that report.
std::string LoaderReport(const fs::path& dir, const std::vector<std::string>& args) {
  const fs::path errFile = dir / "loader.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open("/dev/null", O_WRONLY);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    setenv("LD_DEBUG", "files", 1);
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(QM_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QM_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << status;
  std::ifstream in(errFile);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
