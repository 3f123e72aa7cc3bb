// Store files that are healthy but cannot be used right now: every file stays as it was, the
// store keeps nothing and says which file stands in the way and why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>

#include "engine/store/key_value_store.h"
#include "store_test_support.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

fs::path Side(const fs::path& file, const char* suffix) { return fs::path(file.string() + suffix); }

// A save whose last writes still live in its -wal file, as a game process killed mid-run
// leaves it: losing the -wal would lose the coins.
void MakeSaveWithLiveLog(const fs::path& file) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto kv = KeyValueStore::Open(file);
    const bool ok = kv->SetInt("coin", 40) && kv->SetString("car_Skin_Data", "1100000");
    _exit(ok ? 0 : 1);  // no close: the -wal and -shm stay behind
  }
  ASSERT_EQ(test::WaitExit(pid), 0);
  ASSERT_TRUE(fs::exists(Side(file, "-wal")));
}

// Every regular file under dir with its bytes, and every folder.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    out[rel] = e.is_regular_file() ? test::ReadBytes(e.path()) : std::string("<folder>");
  }
  return out;
}

// What a store opened in a child process saw.
struct ChildReport {
  bool ran = false;  // false: the child could not take an unprivileged user
  bool backed = true;
  bool writeFailed = false;
  std::string openError;
};

// Opens the store in a child process. As root, permission bits stop nothing, so for the
// cases that rest on them the child first hands the folder to the unprivileged "nobody"
// user and becomes it.
ChildReport OpenInChild(const fs::path& dir, const fs::path& file, bool unprivileged) {
  ChildReport report;
  int fds[2];
  if (pipe(fds) != 0) return report;
  const pid_t pid = fork();
  if (pid < 0) return report;
  if (pid == 0) {
    close(fds[0]);
    if (unprivileged && geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      std::error_code ec;
      for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        if (lchown(e.path().c_str(), kNobody, kNobody) != 0) _exit(77);
      if (chown(dir.c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
        _exit(77);
      // The folders above the test's own must let the user through, or nothing is tested.
      if (access(dir.c_str(), X_OK) != 0) _exit(77);
    }
    auto kv = KeyValueStore::Open(file);
    std::string out = std::string(kv->isBacked() ? "1" : "0") +
                      (kv->SetInt("coin", 41) ? "0" : "1") + kv->openError();
    (void)!write(fds[1], out.data(), out.size());
    _exit(0);
  }
  close(fds[1]);
  std::string in;
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) in.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  if (test::WaitExit(pid) != 0 || in.size() < 2) return report;
  report.ran = true;
  report.backed = in[0] == '1';
  report.writeFailed = in[1] == '1';
  report.openError = in.substr(2);
  return report;
}

struct BlockedCase {
  const char* name;
  bool unprivileged;  // rests on permission bits, which root ignores
  // Makes the save unusable; returns the path the message must name.
  std::function<fs::path(const fs::path& file)> block;
  std::string cause;  // part of the message
  // Undoes the block so the save can be read again.
  std::function<void(const fs::path& file)> unblock;
};
void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }

// Replaces a side file with a folder holding it, and back.
fs::path SideAsFolder(const fs::path& file, const char* suffix) {
  const fs::path side = Side(file, suffix);
  fs::rename(side, Side(file, ".kept"));
  fs::create_directory(side);
  return side;
}
void SideBack(const fs::path& file, const char* suffix) {
  const fs::path side = Side(file, suffix);
  fs::remove(side);
  fs::rename(Side(file, ".kept"), side);
}

const BlockedCase kBlocked[] = {
    {"wal_is_a_folder", false, [](const fs::path& f) { return SideAsFolder(f, "-wal"); },
     "is a folder", [](const fs::path& f) { SideBack(f, "-wal"); }},
    {"shm_is_a_folder", false, [](const fs::path& f) { return SideAsFolder(f, "-shm"); },
     "is a folder", [](const fs::path& f) { SideBack(f, "-shm"); }},
    {"unreadable_wal", true,
     [](const fs::path& f) {
       fs::permissions(Side(f, "-wal"), fs::perms::none);
       return Side(f, "-wal");
     },
     "Permission denied",
     [](const fs::path& f) { fs::permissions(Side(f, "-wal"), fs::perms::owner_all); }},
    {"unreadable_shm", true,
     [](const fs::path& f) {
       fs::permissions(Side(f, "-shm"), fs::perms::none);
       return Side(f, "-shm");
     },
     "Permission denied",
     [](const fs::path& f) { fs::permissions(Side(f, "-shm"), fs::perms::owner_all); }},
    {"unreadable_save", true,
     [](const fs::path& f) {
       fs::permissions(f, fs::perms::none);
       return f;
     },
     "Permission denied", [](const fs::path& f) { fs::permissions(f, fs::perms::owner_all); }},
    {"read_only_folder", true,
     [](const fs::path& f) {
       // Without its log the save cannot even be read: SQLite must rebuild the index.
       fs::remove(Side(f, "-shm"));
       fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
       return f.parent_path();
     },
     "Permission denied",
     [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::owner_all); }},
    {"read_only_save", true,
     [](const fs::path& f) {
       fs::permissions(f, fs::perms::owner_read);
       return f;
     },
     "read-only", [](const fs::path& f) { fs::permissions(f, fs::perms::owner_all); }},
};

class BlockedSaveTest : public ::testing::TestWithParam<BlockedCase> {
 protected:
  fs::path Dir() const { return dir_.path() / "data"; }
  fs::path File() const { return Dir() / "progress.db"; }
  test::TempDir dir_;
};

TEST_P(BlockedSaveTest, IsLeftUntouchedAndNamedInAClearError) {
  const BlockedCase& c = GetParam();
  fs::create_directories(Dir());
  MakeSaveWithLiveLog(File());
  const fs::path culprit = c.block(File());
  const auto before = Snapshot(Dir());

  const ChildReport r = OpenInChild(Dir(), File(), c.unprivileged);
  if (!r.ran)
    GTEST_SKIP() << "running as root, and could not run the store as the unprivileged user "
                    "that permission bits stop";
  EXPECT_FALSE(r.backed);
  EXPECT_TRUE(r.writeFailed) << "the game runs without saving";
  EXPECT_NE(r.openError.find(File().string()), std::string::npos) << r.openError;
  EXPECT_NE(r.openError.find(culprit.string()), std::string::npos) << r.openError;
  EXPECT_NE(r.openError.find(c.cause), std::string::npos) << r.openError;

  const auto after = Snapshot(Dir());
  EXPECT_EQ(after.size(), before.size()) << "no file added or set aside";
  for (const auto& [name, bytes] : before) {
    // The -shm file is only an index SQLite rebuilds from the log.
    if (name.ends_with("-shm")) continue;
    EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed or went away";
  }

  if (geteuid() == 0 && c.unprivileged) {
    // The child handed the files to "nobody"; the owner is not part of the save.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(Dir(), ec))
      (void)!lchown(e.path().c_str(), 0, 0);
    (void)!chown(Dir().c_str(), 0, 0);
  }
  c.unblock(File());

  // Once the way is clear again the player's progress is all there.
  test::LevelLog log;
  auto kv = KeyValueStore::Open(File());
  EXPECT_TRUE(kv->isBacked()) << kv->openError();
  EXPECT_EQ(kv->GetInt("coin"), 40);
  EXPECT_EQ(kv->GetString("car_Skin_Data"), "1100000");
  EXPECT_TRUE(log.Problems().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockedSaveTest, ::testing::ValuesIn(kBlocked),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlockedSave, AFolderInPlaceOfTheFileIsNotMoved) {
  test::TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  fs::create_directories(file / "inside");
  test::WriteBytes(file / "inside" / "note", "someone's files");
  for (StoreAccess access : {StoreAccess::Durable, StoreAccess::ReadOnly}) {
    test::LevelLog log;
    auto kv = KeyValueStore::Open(file, access);
    EXPECT_FALSE(kv->isBacked());
    EXPECT_FALSE(kv->SetInt("coin", 1));
    EXPECT_NE(kv->openError().find(file.string() + " is a folder"), std::string::npos)
        << kv->openError();
    EXPECT_FALSE(log.Errors().empty());
  }
  EXPECT_EQ(test::ReadBytes(file / "inside" / "note"), "someone's files");
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path(), file) << "nothing set aside or created next to the folder";
}

}  // namespace
}  // namespace qm
