// Store files that are not usable databases, and writes that fail.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "engine/store/key_value_store.h"
#include "store_test_support.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A real store file of many pages, closed cleanly (its WAL folded in).
void MakeFullStore(const fs::path& file) {
  // The helper's callers read or cut the file right after it returns, so the store must be closed
  // by then; kv going out of scope does that.
  auto kv = KeyValueStore::Open(file);
  // 2000 values of 100 bytes put more than 200,000 bytes in the file, well past the 40,000 that
  // the damaged_pages case asks for.
  for (int i = 0; i < 2000; ++i)
    ASSERT_TRUE(kv->SetString("key/" + std::to_string(i), std::string(100, 'a' + i % 26)));
}

// A healthy SQLite file of another program, in the default rollback-journal mode: opening
// it as a store must not switch its journal mode (a header change) or add a table.
void MakeForeignDatabase(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this helper, not the test that called it, and the steps after the
  // call still run.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // sqlite3_exec runs the statements in the string in order and stops at the first that fails, so
  // one call can both create a table and fill it.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// One way for the store's file to be unusable. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct BadFileCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};
// Googletest calls this to show the parameter in failure messages; without it the case would print
// as raw bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

const BadFileCase kBadFiles[] = {
    {"text", [](const fs::path& f) { test::WriteBytes(f, "this is not a database\n"); }},
    {"garbage", [](const fs::path& f) { test::WriteBytes(f, test::Garbage(65536, 7)); }},
    {"truncated",
     [](const fs::path& f) {
       MakeFullStore(f);
       // Keeps the first two fifths, so 250,000 bytes would become 100,000. The header survives,
       // and the damage shows only in the pages that are gone.
       fs::resize_file(f, fs::file_size(f) * 2 / 5);
     }},
    {"damaged_pages",
     [](const fs::path& f) {
       MakeFullStore(f);
       std::string bytes = test::ReadBytes(f);
       // The bytes replaced next run from 16384 up to 32768, so the file must be longer than that
       // for the damage to land inside it.
       ASSERT_GT(bytes.size(), 40000u);
       // With 4096-byte pages, offset 16384 is the start of the fifth page. The header on page 1
       // stays intact and the file keeps its length, so neither gives the damage away.
       bytes.replace(16384, 16384, test::Garbage(16384, 11));  // pages 5 to 8
       test::WriteBytes(f, bytes);
     }},
    {"damaged_header",
     [](const fs::path& f) {
       MakeFullStore(f);
       std::string bytes = test::ReadBytes(f);
       bytes.replace(0, 16, "SQLite format 2");
       test::WriteBytes(f, bytes);
     }},
    {"another_programs_tables",
     [](const fs::path& f) {
       MakeForeignDatabase(f, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('hi')");
     }},
    {"entries_of_another_shape",
     [](const fs::path& f) {
       // The table has the store's own table name but two columns, while the store's rows take
       // four values (see the inserts in UnreadableRowsAreSkippedWithAWarning). Matching the name
       // alone is not enough.
       MakeForeignDatabase(f,
                           "CREATE TABLE entries (key TEXT PRIMARY KEY, value BLOB);"
                           "INSERT INTO entries VALUES ('coin', 5)");
     }},
    {"our_table_beside_others",
     [](const fs::path& f) {
       MakeFullStore(f);
       // The store's table and its 2000 rows are still whole here; the additional table alone
       // makes the file count as not ours.
       MakeForeignDatabase(f, "PRAGMA journal_mode=DELETE; CREATE TABLE extra (x)");
     }},
};

class BadFileTest : public ::testing::TestWithParam<BadFileCase> {
 protected:
  fs::path File() const { return dir_.path() / "progress.db"; }
  // Builds the name a bad file is moved to: Aside(2, "-wal") gives progress.db.broken-2-wal. The
  // += appends to the file name, where / would start a new path component.
  fs::path Aside(int n, std::string_view side = "") const {
    fs::path p = File();
    p += ".broken-" + std::to_string(n) + std::string(side);
    return p;
  }
  // Opens a store on the bad file and checks the error line and the fresh store.
  void ExpectSetAsideTo(const fs::path& aside, const std::string& badBytes,
                        StoreAccess access = StoreAccess::Durable) {
    // Must exist before Open, because the error being checked is logged while the store opens.
    test::LevelLog log;
    auto kv = KeyValueStore::Open(File(), access);
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    // The space after the path matters: the set-aside name starts with the same path, so without
    // it a message naming only progress.db.broken-1 would pass.
    EXPECT_NE(errors[0].find(File().string() + " "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(aside.string()), std::string::npos) << errors[0];
    // Compared inside EXPECT_TRUE so that a mismatch does not print hundreds of kilobytes of file
    // content.
    EXPECT_TRUE(test::ReadBytes(aside) == badBytes) << "the bad file is kept as it was";

    EXPECT_TRUE(kv->isBacked());
    // Nothing is carried over from the bad file, even in the case where the store's own rows were
    // still readable.
    EXPECT_TRUE(kv->List().empty());
    EXPECT_TRUE(kv->SetInt("coins", 10));
    // Closes the store first, so that the value checked below comes from the file and not from
    // this object.
    kv.reset();
    test::LevelLog reopenLog;
    EXPECT_EQ(KeyValueStore::Open(File(), access)->GetInt("coins"), 10);
    EXPECT_TRUE(reopenLog.Problems().empty());
  }
  test::TempDir dir_;
};

TEST_P(BadFileTest, IsSetAsideAndAFreshStoreStarts) {
  GetParam().make(File());
  // The bytes are taken before the store opens, since opening moves the file away from this path.
  const std::string bad = test::ReadBytes(File());
  ExpectSetAsideTo(Aside(1), bad);
}

TEST_P(BadFileTest, ScratchAccessChecksAFileItDidNotCreate) {
  // A scratch store skips the checks only for a file it makes itself.
  GetParam().make(File());
  const std::string bad = test::ReadBytes(File());
  ExpectSetAsideTo(Aside(1), bad, StoreAccess::Scratch);
}

// Number 1 is taken by a main file and number 2 only by a -wal file, so the bad file must go to
// number 3.
TEST_P(BadFileTest, SetAsideNeverOverwritesEarlierCopies) {
  test::WriteBytes(Aside(1), "first copy");
  test::WriteBytes(Aside(2, "-wal"), "second copy's log");
  GetParam().make(File());
  const std::string bad = test::ReadBytes(File());
  ExpectSetAsideTo(Aside(3), bad);
  EXPECT_EQ(test::ReadBytes(Aside(1)), "first copy");
  EXPECT_EQ(test::ReadBytes(Aside(2, "-wal")), "second copy's log");
  // Number 2 counts as taken although its main name is free. SQLite pairs a log with a database by
  // name, so a file moved there would pick up a log that is not its own.
  EXPECT_FALSE(fs::exists(Aside(2)));
}

// Also covers the TEST_P below, because googletest joins tests and cases when the program starts,
// not in source order.
INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(BadFileTest, ReadOnlyAccessReportsItAndMovesNothing) {
  GetParam().make(File());
  const std::string bad = test::ReadBytes(File());
  test::LevelLog log;
  auto kv = KeyValueStore::Open(File(), StoreAccess::ReadOnly);
  EXPECT_FALSE(kv->isBacked());
  EXPECT_NE(kv->openError().find(File().string() + " is not a usable progress database"),
            std::string::npos)
      << kv->openError();
  EXPECT_EQ(log.Errors().size(), 1u);
  // Closing comes before the comparison, so a change made while closing would be caught too.
  kv.reset();
  EXPECT_TRUE(test::ReadBytes(File()) == bad) << "the file is left as it was";
  // Walking the whole folder also catches a stray -wal or -shm file, which a check for .broken-
  // names would miss.
  for (const auto& e : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(e.path(), File()) << "nothing set aside or created";
}

TEST(BadFileSideFiles, MoveAsideWithTheFile) {
  test::TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  test::WriteBytes(file, test::Garbage(8192, 3));
  test::WriteBytes(fs::path(file.string() + "-wal"), "old log");
  test::WriteBytes(fs::path(file.string() + "-shm"), "old index");
  test::LevelLog log;
  auto kv = KeyValueStore::Open(file);
  EXPECT_EQ(log.Errors().size(), 1u);
  // The number goes before the -wal ending, so the log still has the name SQLite looks for beside
  // progress.db.broken-1.
  EXPECT_EQ(test::ReadBytes(file.string() + ".broken-1-wal"), "old log");
  // The -shm file is only an index SQLite rebuilds from the log, so its bytes may change.
  EXPECT_TRUE(fs::exists(file.string() + ".broken-1-shm"));
  // The fresh store may have a -wal of its own at this path, so only the old content is ruled out.
  // The existence check comes first to avoid reading a missing file.
  EXPECT_FALSE(fs::exists(file.string() + "-wal") &&
               test::ReadBytes(file.string() + "-wal") == "old log");
  EXPECT_TRUE(kv->isBacked());
  EXPECT_TRUE(kv->List().empty());
}

TEST(BadFileRows, UnreadableRowsAreSkippedWithAWarning) {
  test::TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  // The temporary store closes at the end of this statement, before the plain SQLite connection
  // opens the file.
  KeyValueStore::Open(file)->SetInt("good", 1);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // 4294967296 is 2^32: SQLite stores it, but it does not fit an int and would turn into 0 if
    // cut to 32 bits. The second row says it is an int but has NULL where the number belongs.
    EXPECT_EQ(sqlite3_exec(db,
                           "INSERT INTO entries VALUES ('huge', 'int', 4294967296, NULL);"
                           "INSERT INTO entries VALUES ('text-int', 'int', NULL, 'x');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  test::LevelLog log;
  auto kv = KeyValueStore::Open(file);
  EXPECT_EQ(kv->GetInt("good"), 1);
  EXPECT_FALSE(kv->HasKey("huge"));
  EXPECT_FALSE(kv->HasKey("text-int"));
  const auto warnings = log.At(log::Level::Warning);
  // One warning for each of the two bad rows and none for the good one. The count also guards the
  // indexing below.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("'huge'"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
  // Bad rows alone do not make the file unusable, so no error is logged.
  EXPECT_TRUE(log.Errors().empty());
}

TEST(LockedFile, IsLeftInPlaceAndNothingIsSaved) {
  test::TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  KeyValueStore::Open(file)->SetInt("coins", 40);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
  // Another program holds the file in rollback mode with an exclusive lock: even reads wait.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  {
    test::LevelLog log;
    auto kv = KeyValueStore::Open(file);
    // Taken before SetInt, so the single error counted here comes from opening alone.
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_FALSE(kv->isBacked());
    EXPECT_FALSE(kv->SetInt("coins", 41));
  }
  // The lock is held until the store above is gone; only now can the file be opened again.
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_FALSE(fs::exists(file.string() + ".broken-1"));
  // Finds 40 and not 41: the refused write was not kept for later.
  EXPECT_EQ(KeyValueStore::Open(file)->GetInt("coins"), 40);
}

// What a child process with a file size limit saw when a write ran past it.
struct FailedWriteReport {
  // The fields start as false, so a step that was never reached counts as a failure. The struct
  // crosses the pipe as raw bytes and must hold only plain values.
  bool opened = false;
  bool bigWriteFailed = false;
  bool errorNamesKeyAndFile = false;
  bool oldValueKept = false;
  bool laterSmallWriteSaved = false;
};

TEST(FailedWrite, IsReportedLoggedAndLeavesTheOldValue) {
  test::TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The size limit and the ignored signal apply to a whole process, so a child takes them on and
  // the test runner keeps its own settings.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child hits its file size limit, as a full disk would stop a write.
    close(fds[0]);
    FailedWriteReport r;
    {
      auto kv = KeyValueStore::Open(file);
      r.opened = kv->isBacked() && kv->SetString("big", "small");
      // By default SIGXFSZ kills the process; when it is ignored, the write past the limit returns
      // an error that the store can handle.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{256 * 1024, 256 * 1024};
      setrlimit(RLIMIT_FSIZE, &limit);
      test::LevelLog log;
      // 1 << 20 is 1 MiB, four times the 256 KiB limit, so the value cannot fit whichever file it
      // goes to first.
      r.bigWriteFailed = !kv->SetString("big", std::string(1 << 20, 'z'));
      for (const auto& e : log.Errors())
        r.errorNamesKeyAndFile =
            r.errorNamesKeyAndFile ||
            (e.find("'big'") != std::string::npos && e.find(file.string()) != std::string::npos);
      r.oldValueKept = kv->GetString("big") == "small";
      // Shows that the failed write does not leave the store stuck: a small one after it still
      // succeeds.
      r.laterSmallWriteSaved = kv->SetInt("after", 2);
    }
    (void)!write(fds[1], &r, sizeof r);
    // Leaves at once, without running the destructors and googletest reporting the child inherited
    // from the parent.
    _exit(0);
  }
  // While the parent holds its own write end, read would wait forever if the child died without
  // reporting.
  close(fds[1]);
  FailedWriteReport r;
  const ssize_t n = read(fds[0], &r, sizeof r);
  close(fds[0]);
  EXPECT_EQ(test::WaitExit(pid), 0);
  ASSERT_EQ(n, static_cast<ssize_t>(sizeof r));
  EXPECT_TRUE(r.opened);
  EXPECT_TRUE(r.bigWriteFailed);
  EXPECT_TRUE(r.errorNamesKeyAndFile);
  EXPECT_TRUE(r.oldValueKept);
  EXPECT_TRUE(r.laterSmallWriteSaved);

  // The parent opens what the child left behind, so the kept value and the later one are proved to
  // be in the file.
  test::LevelLog log;
  auto kv = KeyValueStore::Open(file);
  EXPECT_EQ(kv->GetString("big"), "small");
  EXPECT_EQ(kv->GetInt("after"), 2);
  EXPECT_TRUE(log.Problems().empty());
}

}  // namespace
}  // namespace qm
