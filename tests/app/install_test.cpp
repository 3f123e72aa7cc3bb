// `cmake --install` puts the binary and its assets under a prefix; the installed binary,
// started from another folder, plays from the installed assets (not the build tree's).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/runtime_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs a shell command line; its exit status, stdout in `out`.
int Shell(const std::string& line, const fs::path& outFile, std::string& out) {
  const int status = std::system((line + " >" + Quoted(outFile) + " 2>&1").c_str());
  std::ifstream in(outFile);
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Install, InstalledBinaryFindsItsOwnAssetsFromAnyFolder) {
  test::TempDir dir;
  const fs::path prefix = dir.path() / "prefix", log = dir.path() / "log";
  std::string out;
  ASSERT_EQ(Shell(std::string(QM_CMAKE) + " --install " + Quoted(QM_BUILD_DIR) + " --prefix " +
                      Quoted(prefix),
                  log, out),
            0)
      << out;
  const fs::path assets = prefix / "share" / "quillmarsh" / "assets";
  ASSERT_TRUE(fs::exists(prefix / "bin" / "quillmarsh"));
  ASSERT_TRUE(fs::exists(assets / "Models" / "Maps_New" / "00.json"));

  const std::string sim = "cd / && env -u QUILLMARSH_ASSETS " +
                          Quoted(prefix / "bin" / "quillmarsh") + " sim --level 1 --stroke " +
                          Quoted(assets / "solutions" / "00.json");
  ASSERT_EQ(Shell(sim, log, out), 0) << out;
  EXPECT_NE(out.find("\"outcome\":\"win\""), std::string::npos) << out;

  // Breaking the installed map breaks the installed game: it reads that copy.
  std::ofstream(assets / "Models" / "Maps_New" / "00.json") << "{";
  EXPECT_EQ(Shell(sim, log, out), 1) << out;
  EXPECT_NE(out.find((assets / "Models" / "Maps_New" / "00.json").string() + ": bad JSON"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace qm
