// The qm::store functions the game calls, acting on the runtime's store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/core/runtime.h"
#include "engine/store/key_value_store.h"
#include "platform/store.h"
#include "store_test_support.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

// gtest builds a new fixture object for each test, so a test has its own dir_ member, while
// runtimes started one after another inside one test share that folder.
class StoreFunctionsTest : public ::testing::Test {
 protected:
  RuntimeOptions Options() const {
    RuntimeOptions o;
    o.dataDir = dir_.path();
    return o;
  }
  test::TempDir dir_;
};

// Covers both halves of the store's promise: the calls change the live store at once, and the
// changes are found again in the file after the runtime has ended.
TEST_F(StoreFunctionsTest, ActOnTheStoreInTheRuntimesDataFolder) {
  {
    // The inner block ends the runtime before the file is opened a second time below, so the later
    // reads cannot be answered by the store object used here.
    Runtime runtime(Options());
    KeyValueStore& kv = AddStoreService(runtime);
    EXPECT_EQ(kv.file(), StoreFileIn(dir_.path()));
    // The store is looked up by type as a runtime service, and the lookup must find the very
    // object AddStoreService returned, not a second store on the same file.
    EXPECT_EQ(runtime.Service<KeyValueStore>(), &kv);

    // Reading a missing key returns the caller's default without storing it: HasKey stays false
    // after this call.
    EXPECT_EQ(store::GetInt("coins", 3), 3);
    EXPECT_FALSE(store::HasKey("coins"));
    store::SetInt("coins", 250);
    store::SetString("skin", "gold");
    store::SetString("gone", "soon");
    store::DeleteKey("gone");
    EXPECT_EQ(store::GetInt("coins"), 250);
    // An entry keeps the type it was written with. Asking for the integer "coins" as a string
    // gives the default "d" rather than "250", and the string "skin" read as an integer gives -1.
    EXPECT_EQ(store::GetString("coins", "d"), "d");
    EXPECT_EQ(store::GetString("skin"), "gold");
    EXPECT_EQ(store::GetInt("skin", -1), -1);
    EXPECT_TRUE(store::HasKey("skin"));
    EXPECT_FALSE(store::HasKey("gone"));
    const auto entries = store::List();
    // Fatal on a wrong count, because the next lines index the entries. Two remain of the three
    // keys written, since "gone" was deleted.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "coins");
    EXPECT_EQ(entries[1].key, "skin");
  }
  // Spells the file name out instead of calling StoreFileIn, so a changed name fails here even if
  // both sides of the check above change together.
  auto kv = KeyValueStore::Open(dir_.path() / "progress.db");
  EXPECT_EQ(kv->GetInt("coins"), 250);
  EXPECT_EQ(kv->GetString("skin"), "gold");
  EXPECT_FALSE(kv->HasKey("gone"));
}

// Every call without a store gives its default and saves nothing.
void CallEveryFunction() {
  // This call comes first on purpose: the tests expect one error for the whole run, and the one
  // about a missing store must name GetInt('coins'). Reordering the calls breaks that check.
  EXPECT_EQ(store::GetInt("coins", 17), 17);
  store::SetInt("coins", 5);
  // Still 17 and not the 5 just set, which shows the write was dropped.
  EXPECT_EQ(store::GetInt("coins", 17), 17);
  EXPECT_EQ(store::GetString("skin", "classic"), "classic");
  store::SetString("skin", "gold");
  EXPECT_FALSE(store::HasKey("skin"));
  store::DeleteKey("skin");
  EXPECT_TRUE(store::List().empty());
}

TEST_F(StoreFunctionsTest, WithoutARegisteredStoreLogOncePerRuntime) {
  // The second round proves that the "already logged" state belongs to one runtime. If it lasted
  // for the whole process, round 1 would find no error.
  for (int round = 0; round < 2; ++round) {
    Runtime runtime(Options());
    test::LevelLog log;
    // Sixteen store calls in all, eight per pass, must produce a single error line.
    CallEveryFunction();
    CallEveryFunction();
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u) << "round " << round;
    EXPECT_NE(errors[0].find("GetInt('coins')"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("no store is registered"), std::string::npos) << errors[0];
  }
  // Writes without a registered store must not create the file as a side effect either.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "progress.db"));
}

TEST_F(StoreFunctionsTest, WithoutARuntimeLogOnce) {
  { Runtime earlier; }  // calls after a runtime has ended warn afresh
  // With a runtime alive the calls would report the unregistered store instead, so the test stops
  // here if one exists.
  ASSERT_FALSE(Runtime::Exists());
  test::LevelLog log;
  CallEveryFunction();
  CallEveryFunction();
  const auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no runtime"), std::string::npos) << errors[0];
}

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnv {
 public:
  // Saves the old value before changing it, with nullopt for a variable that was not set. The text
  // is copied into a string because a later setenv or unsetenv may invalidate the pointer from
  // getenv.
  void Set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    Apply(name, value);
  }
  // Restores in reverse order so that the oldest value wins when a name was set twice. Going from
  // a to b to c saves a, then b; undoing puts back b and finally a.
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first, it->second);
  }

 private:
  // An empty string and nullopt differ: the first leaves the variable set but empty, the second
  // removes it.
  static void Apply(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// One environment and the folder it must lead to. In both optional fields nullopt means unset,
// which is a separate case from an empty string.
struct DataDirCase {
  const char* name;
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  std::string expected;
};
// gtest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const DataDirCase& c, std::ostream* os) { *os << c.name; }

class DefaultDataDirTest : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(DefaultDataDirTest, FollowsTheXdgConvention) {
  // Must outlive the checks: its destructor puts the variables back, also when an expectation
  // fails, so the next case starts from the real environment.
  ScopedEnv env;
  env.Set("XDG_DATA_HOME", GetParam().xdgDataHome);
  env.Set("HOME", GetParam().home);
  EXPECT_EQ(DefaultDataDir(), std::filesystem::path(GetParam().expected));
  EXPECT_EQ(StoreFileIn(DefaultDataDir()),
            std::filesystem::path(GetParam().expected) / "progress.db");
}

// An unset, empty or relative XDG_DATA_HOME falls back to .local/share under HOME; an absolute one
// is used as it is. The lambda turns the name field into the test's suffix, so names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Env, DefaultDataDirTest,
    ::testing::Values(DataDirCase{"xdg_set", "/data/xdg", "/home/p", "/data/xdg/quillmarsh"},
                      DataDirCase{"xdg_unset", std::nullopt, "/home/p",
                                  "/home/p/.local/share/quillmarsh"},
                      DataDirCase{"xdg_empty", "", "/home/p", "/home/p/.local/share/quillmarsh"},
                      DataDirCase{"xdg_relative_is_ignored", "rel/dir", "/home/p",
                                  "/home/p/.local/share/quillmarsh"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
