// A writer process killed at an arbitrary moment loses no write that had returned.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "engine/store/key_value_store.h"
#include "store_test_support.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

std::string IntKey(int i) { return "int/" + std::to_string(i); }
std::string TextKey(int i) { return "text/" + std::to_string(i); }
std::string TextValue(int i) { return "value of " + std::to_string(i) + std::string(i % 50, '.'); }

// Child: writes round after round of values from `first` on, reporting each finished round
// over the pipe, until it is killed.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int first, int ackFd) {
  auto kv = KeyValueStore::Open(file);
  for (int i = first;; ++i) {
    const bool ok = kv->SetInt(IntKey(i), i * 7) && kv->SetString(TextKey(i), TextValue(i)) &&
                    kv->SetInt("last", i);
    if (!ok || write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
  }
}

// Runs one writer, kills it with SIGKILL after `acks` acknowledged rounds and returns the
// last round it acknowledged (acknowledgements still in the pipe count too).
int RunAndKill(const fs::path& file, int first, int acks) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    close(fds[0]);
    WriteUntilKilled(file, first, fds[1]);
  }
  close(fds[1]);
  int last = -1, round = 0, received = 0;
  while (read(fds[0], &round, sizeof round) == static_cast<ssize_t>(sizeof round)) {
    last = round;
    if (++received == acks) kill(pid, SIGKILL);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer stopped by itself: status " << status;
  return last;
}

TEST(KilledWriter, KeepsEveryAcknowledgedWrite) {
  test::TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  int next = 0;
  // Several kills at different points, each reopening what the previous one left.
  for (int acks : {300, 457, 611, 389}) {
    const int last = RunAndKill(file, next, acks);
    ASSERT_GE(last, next + acks - 1);

    test::LevelLog log;
    auto kv = KeyValueStore::Open(file);
    ASSERT_TRUE(log.Problems().empty()) << log.Problems()[0];
    ASSERT_TRUE(kv->isBacked());
    for (int i = 0; i <= last; ++i) {
      ASSERT_EQ(kv->GetInt(IntKey(i), -1), i * 7) << "round " << i << " of " << last;
      ASSERT_EQ(kv->GetString(TextKey(i)), TextValue(i)) << "round " << i << " of " << last;
    }
    // The round in flight at the kill may have landed in part, nothing later.
    const int stored = kv->GetInt("last", -1);
    EXPECT_TRUE(stored == last || stored == last + 1) << stored << " after " << last;
    EXPECT_FALSE(kv->HasKey(IntKey(last + 2)));
    next = last + 1;  // the next writer redoes the round that may have landed in part
  }
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace qm
