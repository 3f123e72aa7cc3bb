// The recorded events through the real binary: `sim` writes them, `events` prints them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/events_command.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Starts the game's real binary as a child process and checks what it writes to its output, its
// error stream and the event files. Each test has a temporary folder, and the runs within a test
// share the data folder in it, so `events` lists what `sim` recorded before. Run collects the exit
// status and both streams into a RunResult. The last test needs no process and calls the row
// formatter directly.
struct RunResult {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EventsCommandTest : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string> args) {
    // The option goes in front of the subcommand, so the callers pass only the subcommand and its
    // own arguments.
    args.insert(args.begin(), {"--data-dir", Data().string()});
    const fs::path outFile = dir_.path() / "stdout", errFile = dir_.path() / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // The child leaves with _exit, which skips the exit handlers and does not flush the output
      // buffers copied from the test process. The code 126 stands for a failed redirection and 127
      // for a failed execv.
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
      // Keeps the child away from the data folder of the user who runs the tests.
      setenv("XDG_DATA_HOME", (dir_.path() / "xdg").c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(QM_BINARY)};
      // argv only borrows these pointers, so args must stay unchanged until execv. The list has to
      // end with a null pointer.
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(QM_BINARY, argv.data());
      _exit(127);
    }
    RunResult r;
    int status = 0;
    // The status stays -1 when the fork or the wait fails, or when a signal ends the child, so
    // none of these can pass for a clean exit of 0.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      r.status = WEXITSTATUS(status);
    r.out = Slurp(outFile);
    r.err = Slurp(errFile);
    return r;
  }
  fs::path Data() const { return dir_.path() / "data"; }
  test::TempDir dir_;
};

TEST_F(EventsCommandTest, AWonSimulatedLevelIsRecordedAndListed) {
  const RunResult sim =
      Run({"sim", "--level", "1", "--stroke", QM_SOURCE_DIR "/assets/solutions/00.json"});
  ASSERT_EQ(sim.status, 0) << sim.err;
  ASSERT_NE(sim.out.find("\"outcome\":\"win\""), std::string::npos) << sim.out;
  const std::string analytics = Slurp(Data() / "analytics.jsonl");
  const std::string attribution = Slurp(Data() / "attribution.jsonl");
  EXPECT_NE(analytics.find("\"name\":\"start_level_001\""), std::string::npos) << analytics;
  EXPECT_NE(analytics.find("\"name\":\"win_level_001\""), std::string::npos) << analytics;
  EXPECT_LT(analytics.find("start_level_001"), analytics.find("win_level_001"));
  EXPECT_NE(attribution.find("\"name\":\"completed_level_1\""), std::string::npos) << attribution;

  const RunResult events = Run({"events"});
  ASSERT_EQ(events.status, 0) << events.err;
  std::istringstream rows(events.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(rows, line);) lines.push_back(line);
  ASSERT_FALSE(lines.empty()) << events.out;
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // "begins with" check.
  EXPECT_EQ(lines[0].rfind("TIME", 0), 0u);
  // The level events in their order; the advert layer's funnel events come between them.
  const char* const expected[] = {"analytics   start_level_001", "analytics   win_level_001",
                                  "attribution completed_level_1"};
  // Starts at 1 to skip the header row.
  size_t at = 1;
  for (const char* row : expected) {
    while (at < lines.size() && lines[at].find(row) == std::string::npos) ++at;
    EXPECT_LT(at, lines.size()) << "no row \"" << row << "\" in its place:\n" << events.out;
    // Steps past the row just matched, so the next name has to be found further down. If a name is
    // missing, the index has reached the end and the names after it fail as well.
    ++at;
  }
}

TEST_F(EventsCommandTest, ABrokenRecordLineIsNamedAndTheRestIsListed) {
  fs::create_directories(Data());
  std::ofstream(Data() / "analytics.jsonl")
      << R"({"time":"2026-01-01T00:00:01.000Z","name":"ok_one","parameters":{"a":1}})"
         "\n"
      << "not json at all\n"
      << R"({"time":"2026-01-01T00:00:02.000Z","parameters":{}})"
         "\n"
      << R"({"time":"2026-01-01T00:00:03.000Z","name":"ok_two","parameters":{}})"
         "\n";
  const RunResult events = Run({"events"});
  EXPECT_EQ(events.status, 0);
  EXPECT_NE(events.out.find("ok_one"), std::string::npos);
  EXPECT_NE(events.out.find("a=1"), std::string::npos);
  EXPECT_NE(events.out.find("ok_two"), std::string::npos);
  EXPECT_NE(events.err.find("analytics.jsonl:2: not a JSON object"), std::string::npos)
      << events.err;
  EXPECT_NE(events.err.find("analytics.jsonl:3: no \"name\""), std::string::npos) << events.err;
}

TEST_F(EventsCommandTest, AnEmptyFolderSaysSo) {
  const RunResult events = Run({"events"});
  EXPECT_EQ(events.status, 0);
  EXPECT_NE(events.out.find("(no events recorded in"), std::string::npos) << events.out;
}

TEST(EventTableTest, ARowStaysOneLineWhateverTheNamesHold) {
  // Both the name and the parameters hold a line break, so escaping only one of the two columns
  // would still split the row.
  app::RecordedEvent e{"t", "analytics", "two\nlines\tand\x01", "k=v\nw"};
  const std::string row = app::EventTableRow(e);
  EXPECT_EQ(row.find('\n'), std::string::npos) << row;
  EXPECT_NE(row.find("two\\nlines\\tand\\x01"), std::string::npos) << row;
}

}  // namespace
}  // namespace qm
