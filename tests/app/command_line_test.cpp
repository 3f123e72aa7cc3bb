// The quillmarsh binary's command line: version, help, `prefs list|get|set`, `sim` and `shot`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/store/key_value_store.h"
#include "support/run_binary.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using RunResult = test::BinaryRun;
using test::ReadWholeFile;

// Gives each test its own temporary folder with a `data` and an `xdg` path inside. The fixture
// creates neither of them, so a test can check whether the binary did by asking if the path
// exists.
class PrefsCommandTest : public ::testing::Test {
 protected:
  // Runs the built binary with --data-dir pointing into this test's folder.
  RunResult Prefs(std::vector<std::string> args) {
    // The option goes in front because it is accepted only before the command; the usage cases
    // below refuse `prefs list --data-dir x`. `args` is a copy, so the caller's list keeps its
    // indexes.
    args.insert(args.begin(), {"--data-dir", Data().string()});
    return Run(args);
  }
  // Runs the built binary; XDG_DATA_HOME points into this test's folder so that the player's
  // real data is never touched.
  // As root, permission bits stop nothing; `unprivileged` runs the binary as the "nobody"
  // user instead, after handing it `owned` (status 125 when that is impossible).
  // `unsetEnv` names variables the child must not see (DISPLAY for the no-window case).
  RunResult Run(const std::vector<std::string>& args, bool unprivileged = false,
                const fs::path& owned = {}, const std::vector<std::string>& unsetEnv = {}) {
    test::BinaryEnv env;
    env.set = {{"XDG_DATA_HOME", Xdg().string()}};
    env.unset = unsetEnv;
    if (unprivileged)
      env.inChild = [owned] {
        // Without root there is nothing to give up, and permission bits already apply to the
        // child.
        if (geteuid() != 0) return;
        constexpr uid_t kNobody = 65534;
        std::error_code ec;
        if (!owned.empty()) {
          // The iterator yields what is inside the folder but not the folder itself, which is why
          // that gets its own chown afterwards. lchown changes a symbolic link rather than the
          // file it points to.
          for (const auto& e : fs::recursive_directory_iterator(owned, ec))
            if (lchown(e.path().c_str(), kNobody, kNobody) != 0) _exit(125);
          if (chown(owned.c_str(), kNobody, kNobody) != 0) _exit(125);
        }
        // The order matters: files are handed over while still root, then the group is changed,
        // then the user. Once the user id is dropped, the process may no longer change its group.
        // Failures leave through _exit, so the child does not run the exit handlers it inherited
        // from the test process.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(125);
        // Runs as the new user. Owning the folder is not enough if a folder above it cannot be
        // searched, and in that case the binary would fail for a reason the test is not about.
        if (!owned.empty() && access(owned.c_str(), X_OK) != 0) _exit(125);  // folders above
      };
    return test::RunBinary(dir_.path(), args, env);
  }
  fs::path Data() const { return dir_.path() / "data"; }
  fs::path Xdg() const { return dir_.path() / "xdg"; }
  test::TempDir dir_;
};

TEST_F(PrefsCommandTest, VersionHelpAndNoCommand) {
  const RunResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quillmarsh " QM_VERSION "\n");

  const RunResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word :
       {"--data-dir", "--version", "--offline", "prefs", "sim", "shot", "timedemo", "demo"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word << " missing from:\n" << help.out;

  // With no command the game window opens; without a display that is one clear line that
  // points at the headless commands, and a failure status.
  const RunResult bare = Run({}, false, {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  // The three variables are removed together, since SDL_VIDEODRIVER alone can select a driver that
  // needs no display, and the window would then open.
  EXPECT_EQ(bare.status, 1);
  EXPECT_EQ(bare.out, "");
  // rfind with position 0 can match only at the start, so this checks that the message begins with
  // the text.
  EXPECT_EQ(bare.err.rfind("quillmarsh: no display", 0), 0u) << bare.err;
  EXPECT_NE(bare.err.find("quillmarsh sim"), std::string::npos) << bare.err;
  EXPECT_NE(bare.err.find("quillmarsh shot"), std::string::npos) << bare.err;
  EXPECT_EQ(std::count(bare.err.begin(), bare.err.end(), '\n'), 1) << bare.err;
}

TEST_F(PrefsCommandTest, SetGetAndListThroughTheStoreFile) {
  // `coins` is set twice to show that the later value replaces the earlier one. The keys are set
  // out of order, with `skin` first, while the list below comes back sorted by key.
  for (auto args : {std::vector<std::string>{"prefs", "set", "skin", "gold"},
                    {"prefs", "set", "coins", "250"},
                    {"prefs", "set", "coins", "300"},
                    {"prefs", "set", "level", "-3"},
                    {"prefs", "set", "note", "a\tb\nc\\d"}}) {
    const RunResult r = Prefs(args);
    EXPECT_EQ(r.status, 0) << args[2] << ": " << r.err;
  }
  const RunResult list = Prefs({"prefs", "list"});
  EXPECT_EQ(list.status, 0) << list.err;
  // The list escapes tab, newline and backslash so that an entry stays on one line with three
  // tab-separated fields. The note's real tab is listed as a backslash and a t, and its one
  // backslash as two.
  EXPECT_EQ(list.out,
            "coins\tint\t300\n"
            "level\tint\t-3\n"
            "note\tstring\ta\\tb\\nc\\\\d\n"
            "skin\tstring\tgold\n");

  EXPECT_EQ(Prefs({"prefs", "get", "coins"}).out, "300\n");
  EXPECT_EQ(Prefs({"prefs", "get", "skin"}).out, "gold\n");
  EXPECT_EQ(Prefs({"prefs", "get", "note"}).out, "a\tb\nc\\d\n") << "get prints the raw value";

  // The values are in the data folder's store file, as the game reads it.
  auto kv = KeyValueStore::Open(StoreFileIn(Data()));
  // Reads the file through the store class in this process, so the check does not depend on the
  // command's own `get`.
  EXPECT_EQ(kv->GetInt("coins"), 300);
  EXPECT_EQ(kv->GetString("skin"), "gold");
}

TEST_F(PrefsCommandTest, WithoutDataDirUsesTheXdgDataFolder) {
  const RunResult r = Run({"prefs", "set", "coins", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  // With no --data-dir the save goes to a `quillmarsh` folder under XDG_DATA_HOME, and the `get`
  // that follows must find the same place.
  EXPECT_EQ(KeyValueStore::Open(Xdg() / "quillmarsh" / "progress.db")->GetInt("coins"), 5);
  EXPECT_EQ(Run({"prefs", "get", "coins"}).out, "5\n");
}

// One `prefs set` call and the line it must produce. The name becomes part of the test's name, so
// it may hold only letters, digits and underscores.
struct SetCase {
  const char* name;
  std::vector<std::string> args;  // after `prefs set`
  std::string listed;             // the list line
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the type. Without it, a failing case would be printed as raw bytes.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

// Each parameter gets a fresh fixture and so an empty store, which is why the test can compare the
// whole list with a single line.
class PrefsSetTypeTest : public PrefsCommandTest, public ::testing::WithParamInterface<SetCase> {};

// The game's own keys are saved in the type the game reads; any other key is an integer
// when the value is a decimal 32-bit integer, unless asked for text.
TEST_P(PrefsSetTypeTest, SavesTheValueInTheTypeItIsReadAs) {
  std::vector<std::string> args{"prefs", "set"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const RunResult set = Prefs(args);
  ASSERT_EQ(set.status, 0) << set.err;
  // Comparing the complete output also shows that exactly one key was saved.
  EXPECT_EQ(Prefs({"prefs", "list"}).out, GetParam().listed + "\n");
}

// The edges to keep: 2147483647 is still an integer, while one more is refused in the usage cases
// below. " 5" and "12abc" are text because the whole value must be a number. "1111111" would fit
// an integer, yet car_Skin_Data keeps it as text, just as car_Trail_Data keeps the leading zero of
// "0111111". For current_Level, "012" becomes 12.
INSTANTIATE_TEST_SUITE_P(
    Values, PrefsSetTypeTest,
    ::testing::Values(
        SetCase{"positive", {"k", "42"}, "k\tint\t42"},
        SetCase{"negative", {"k", "-7"}, "k\tint\t-7"},
        SetCase{"plus_sign", {"k", "+5"}, "k\tint\t5"},
        SetCase{"leading_zeros", {"k", "007"}, "k\tint\t7"},
        SetCase{"int_max", {"k", "2147483647"}, "k\tint\t2147483647"},
        SetCase{"int_min", {"k", "-2147483648"}, "k\tint\t-2147483648"},
        SetCase{"word", {"k", "gold"}, "k\tstring\tgold"},
        SetCase{"fraction", {"k", "1.5"}, "k\tstring\t1.5"},
        SetCase{"hex", {"k", "0x10"}, "k\tstring\t0x10"},
        SetCase{"digits_then_text", {"k", "12abc"}, "k\tstring\t12abc"},
        SetCase{"leading_space", {"k", " 5"}, "k\tstring\t 5"},
        SetCase{"empty", {"k", ""}, "k\tstring\t"},
        SetCase{"forced_text", {"k", "5", "--string"}, "k\tstring\t5"},
        SetCase{"forced_text_first", {"--string", "k", "007"}, "k\tstring\t007"},
        SetCase{
            "forced_text_out_of_range", {"k", "99999999999", "--string"}, "k\tstring\t99999999999"},
        SetCase{"unlock_string_of_ones",
                {"car_Skin_Data", "1111111"},
                "car_Skin_Data\tstring\t1111111"},
        SetCase{"unlock_string_keeps_its_zero",
                {"car_Trail_Data", "0111111"},
                "car_Trail_Data\tstring\t0111111"},
        SetCase{"unlock_string_with_string_flag",
                {"car_Skin_Data", "11", "--string"},
                "car_Skin_Data\tstring\t11"},
        SetCase{"coin_balance", {"coin", "500"}, "coin\tint\t500"},
        SetCase{"level_with_leading_zero", {"current_Level", "012"}, "current_Level\tint\t12"},
        SetCase{"sound_off", {"is_Sound", "0"}, "is_Sound\tint\t0"},
        SetCase{"advert_switch_on", {"hien_qc", "1"}, "hien_qc\tint\t1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsCommandTest, AbsentKeyExitsOne) {
  // The store exists and holds another key, so the failure below is about the missing key and not
  // about a missing save.
  ASSERT_EQ(Prefs({"prefs", "set", "coins", "1"}).status, 0);
  const RunResult r = Prefs({"prefs", "get", "gems"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("'gems'"), std::string::npos) << r.err;
}

TEST_F(PrefsCommandTest, UnusableDataFolderExitsOne) {
  // No folder can be created beneath a plain file, not even by root, so this works whoever runs
  // the tests. The temporary stream closes at the end of the statement, before the binary starts.
  std::ofstream(dir_.path() / "plain") << "a file, not a folder";
  const std::string dataDir = (dir_.path() / "plain" / "sub").string();
  for (auto args : {std::vector<std::string>{"prefs", "list"},
                    {"prefs", "get", "coins"},
                    {"prefs", "set", "coins", "1"}}) {
    // After this insertion the command is args[2] and its subcommand args[3], which the failure
    // message prints.
    args.insert(args.begin(), {"--data-dir", dataDir});
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, 1) << args[3];
    EXPECT_NE(r.err.find(dataDir + "/progress.db"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(PrefsCommandTest, EmptyDataDirIsRefusedAndTouchesNoFolder) {
  // A script's unset variable must not quietly reach the player's own save.
  for (auto args : {std::vector<std::string>{"--data-dir", "", "prefs", "set", "coin", "1"},
                    {"--data-dir", "", "prefs", "list"},
                    {"--data-dir", "", "sim", "--level", "1", "--stroke", "x.json"}}) {
    const RunResult r = Run(args);
    // An empty folder name is a usage error, status 2, unlike a folder that cannot be used, which
    // gives 1.
    EXPECT_EQ(r.status, 2) << args[2];
    EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(Xdg()));
}

TEST_F(PrefsCommandTest, ReadCommandsCreateNothing) {
  const RunResult list = Prefs({"prefs", "list"});
  EXPECT_EQ(list.status, 0) << list.err;
  // Listing a save that does not exist succeeds with no output, while `get` treats the same state
  // as an absent key and exits 1.
  EXPECT_EQ(list.out, "");
  const RunResult get = Prefs({"prefs", "get", "coin"});
  EXPECT_EQ(get.status, 1);
  EXPECT_NE(get.err.find("'coin'"), std::string::npos) << get.err;
  EXPECT_FALSE(fs::exists(Data())) << "no folder and no empty save";
  // The same check for the default folder, where a read must not create anything either.
  EXPECT_EQ(Run({"prefs", "list"}).status, 0);
  EXPECT_FALSE(fs::exists(Xdg()));
}

TEST_F(PrefsCommandTest, ReadCommandsLeaveAnExistingSaveAsItWas) {
  ASSERT_EQ(Prefs({"prefs", "set", "coin", "70"}).status, 0);
  const std::string bytes = ReadWholeFile(StoreFileIn(Data()));
  EXPECT_EQ(Prefs({"prefs", "list"}).out, "coin\tint\t70\n");
  EXPECT_EQ(Prefs({"prefs", "get", "coin"}).out, "70\n");
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(Data())) files.push_back(e.path());
  // The store file must be the only entry, so a read may not leave a log or any other side file
  // behind.
  EXPECT_EQ(files, std::vector<fs::path>{StoreFileIn(Data())});
  // Compared inside EXPECT_TRUE so that a mismatch does not print the whole binary file.
  EXPECT_TRUE(ReadWholeFile(StoreFileIn(Data())) == bytes);
}

// A healthy save the commands cannot use: each says which file and why, exits 1 and leaves
// every file as it was; the save is still whole once the way is clear.
struct BlockedDataCase {
  const char* name;
  // Set when the obstacle is made of permission bits, which do not stop root.
  bool unprivileged;
  // `block` puts the obstacle into a folder that already holds a save. `unblock` must remove it
  // completely, because the test then reads the save back.
  std::function<void(const fs::path&data)> block, unblock;
  // The reason stderr must give, next to the path of the store file.
  std::string inMessage;
};
void PrintTo(const BlockedDataCase& c, std::ostream* os) { *os << c.name; }

class BlockedDataTest : public PrefsCommandTest,
                        public ::testing::WithParamInterface<BlockedDataCase> {};

TEST_P(BlockedDataTest, EveryCommandFailsClearlyAndTheSaveIsKept) {
  const BlockedDataCase& c = GetParam();
  ASSERT_EQ(Prefs({"prefs", "set", "coin", "70"}).status, 0);
  ASSERT_EQ(Prefs({"prefs", "set", "current_Level", "12"}).status, 0);
  c.block(Data());
  // Taken after the obstacle is in place, so a folder that `block` created belongs to the expected
  // contents.
  std::vector<std::string> before;
  for (const auto& e : fs::recursive_directory_iterator(Data())) before.push_back(e.path());
  const std::string bytes = ReadWholeFile(StoreFileIn(Data()));

  // A solution that does win level 1, so the blocked save is the only reason left for `sim` to
  // fail.
  const std::string solution = (fs::path(QM_SOURCE_DIR) / "assets/solutions/00.json").string();
  for (auto args : {std::vector<std::string>{"prefs", "list"},
                    {"prefs", "get", "coin"},
                    {"prefs", "set", "coin", "1"},
                    {"sim", "--level", "1", "--stroke", solution}}) {
    args.insert(args.begin(), {"--data-dir", Data().string()});
    // Hands over the whole test folder and not just `data`, so the unprivileged child can also
    // enter the folder above it.
    const RunResult r = Run(args, c.unprivileged, dir_.path());
    // 125 comes from the child's own preparation and not from the binary, so it says nothing about
    // the behaviour under test.
    if (r.status == 125)
      GTEST_SKIP() << "running as root, and could not run the binary as the unprivileged user "
                      "that permission bits stop";
    EXPECT_EQ(r.status, 1) << args[2] << ": " << r.err;
    EXPECT_NE(r.err.find(StoreFileIn(Data()).string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << args[2];
  }
  std::vector<std::string> after;
  for (const auto& e : fs::recursive_directory_iterator(Data())) after.push_back(e.path());
  EXPECT_EQ(after, before) << "nothing set aside or created";
  EXPECT_TRUE(ReadWholeFile(StoreFileIn(Data())) == bytes);

  // Only a root run gave files away, so only a root run takes them back. The negation and cast
  // drop lchown's result on purpose: an entry that cannot be restored does not fail the test.
  if (geteuid() == 0 && c.unprivileged) {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir_.path(), ec))
      (void)!lchown(e.path().c_str(), 0, 0);
  }
  c.unblock(Data());
  EXPECT_EQ(Prefs({"prefs", "list"}).out, "coin\tint\t70\ncurrent_Level\tint\t12\n");
}

// The write-ahead log sits beside the store file under the same name with `-wal` added. A folder
// at that path stops the log from being opened, for root as well, so that case needs no change of
// user.
fs::path WalOf(const fs::path& data) { return data / "progress.db-wal"; }

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockedDataTest,
    ::testing::Values(
        BlockedDataCase{"log_is_a_folder", false,
                        [](const fs::path& d) { fs::create_directory(WalOf(d)); },
                        [](const fs::path& d) { fs::remove(WalOf(d)); }, "-wal is a folder"},
        BlockedDataCase{"read_only_folder", true,
                        [](const fs::path& d) {
                          // The folder can still be listed and entered, so the save stays
                          // readable, but no file can be created in it. The call replaces all
                          // permission bits, so group and others lose their access too.
                          fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
                        },
                        [](const fs::path& d) { fs::permissions(d, fs::perms::owner_all); },
                        "Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsCommandTest, AFolderInPlaceOfTheSaveIsReportedAndKept) {
  // Makes progress.db itself a folder and puts another folder inside it, so that removing or
  // replacing it would lose something the test can see.
  fs::create_directories(StoreFileIn(Data()) / "photos");
  for (auto args : {std::vector<std::string>{"prefs", "list"}, {"prefs", "set", "coin", "1"}}) {
    const RunResult r = Prefs(args);
    EXPECT_EQ(r.status, 1) << args[1];
    EXPECT_NE(r.err.find(StoreFileIn(Data()).string() + " is a folder"), std::string::npos)
        << r.err;
  }
  EXPECT_TRUE(fs::is_directory(StoreFileIn(Data()) / "photos"));
  // Counts the entries of the data folder: one means the folder was neither renamed aside nor
  // joined by a new save.
  EXPECT_EQ(std::distance(fs::directory_iterator(Data()), fs::directory_iterator()), 1);
}

TEST_F(PrefsCommandTest, HelpSaysEditsWhileTheGameRunsAreOverwritten) {
  const RunResult r = Run({"prefs", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("overwrites the edit"), std::string::npos) << r.out;
}

// One command line that must be refused before anything is saved. Status 2 stands for a wrong
// command line, while 1 is used when a correct one cannot be carried out.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;  // after --data-dir DIR
  std::string inMessage;          // part of the stderr message
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class PrefsUsageTest : public PrefsCommandTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(PrefsUsageTest, ExitsTwoWithAMessageAndSavesNothing) {
  const RunResult r = Prefs(GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(GetParam().inMessage), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  // Run on the same folder, this shows that the refused command stored nothing, not even part of
  // its input.
  EXPECT_EQ(Prefs({"prefs", "list"}).out, "");
}

// The value's rules depend on the key. "5OO" with letters would be saved as text under a free key
// such as `k`, but `coin` refuses it. An empty value is also fine for `k` and refused for
// is_Vibration, which takes only 0 or 1. A number too large for a free key is refused with a hint
// at --string, whereas `coin` does not accept that flag at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsUsageTest,
    ::testing::Values(
        UsageCase{"above_int_range", {"prefs", "set", "k", "2147483648"}, "2147483648"},
        UsageCase{"below_int_range", {"prefs", "set", "k", "-2147483649"}, "-2147483649"},
        UsageCase{"far_out_of_range", {"prefs", "set", "k", "99999999999999999999"}, "--string"},
        UsageCase{"unknown_command", {"frobnicate"}, "frobnicate"},
        UsageCase{"unknown_prefs_command", {"prefs", "erase", "k"}, "erase"},
        UsageCase{"unknown_option", {"prefs", "list", "--colour"}, "--colour"},
        UsageCase{"option_between_commands", {"prefs", "--colour", "list"}, "--colour"},
        UsageCase{
            "global_option_after_command", {"prefs", "list", "--data-dir", "x"}, "--data-dir"},
        UsageCase{"prefs_without_command", {"prefs"}, "needs a command"},
        UsageCase{"get_without_key", {"prefs", "get"}, "KEY"},
        UsageCase{"set_without_value", {"prefs", "set", "k"}, "VALUE"},
        UsageCase{"set_extra_argument", {"prefs", "set", "k", "1", "2"}, "2"},
        UsageCase{
            "letters_in_a_balance", {"prefs", "set", "coin", "5OO"}, "'coin' holds an integer"},
        UsageCase{"fraction_for_a_level",
                  {"prefs", "set", "current_Level", "2.5"},
                  "'current_Level' holds an integer"},
        UsageCase{"level_out_of_range",
                  {"prefs", "set", "current_Level", "99999999999"},
                  "not a 32-bit integer"},
        UsageCase{"text_flag_on_an_integer_key",
                  {"prefs", "set", "coin", "5", "--string"},
                  "--string does not apply"},
        UsageCase{"yes_no_out_of_range", {"prefs", "set", "is_Sound", "2"}, "0 or 1"},
        UsageCase{"empty_yes_no", {"prefs", "set", "is_Vibration", ""}, "'is_Vibration' holds"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// `sim` and `shot` share the binary-running fixture.
using PlayCommandTest = PrefsCommandTest;

// Built from the source folder, so the tests find it whatever their working directory is.
const fs::path kSolution00 = fs::path(QM_SOURCE_DIR) / "assets" / "solutions" / "00.json";

TEST_F(PlayCommandTest, SimPrintsTheOutcomeAndLeavesThePlayersDataAlone) {
  const RunResult r = Run({"sim", "--level", "1", "--stroke", kSolution00.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // Looks for fragments only, so the figures after points, seconds and car are free to change.
  for (const char* part : {"\"outcome\":\"win\"", "\"map\":\"Models/Maps_New/00\"", "\"level\":1",
                           "\"points\":", "\"seconds\":", "\"car\":"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part << " missing from " << r.out;
  EXPECT_FALSE(fs::exists(Xdg() / "quillmarsh" / "progress.db"))
      << "a tool run without --data-dir must not write the player's progress";
}

TEST_F(PlayCommandTest, SimAndShotRefuseBadInputWithStatusTwo) {
  const fs::path garbage = dir_.path() / "garbage.json";
  // The second point has one coordinate instead of two. Points are counted from zero, so the
  // message must name points[1].
  std::ofstream(garbage) << "{\"points\": [[1, 2], [3]]}";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Besides broken stroke files, level 0 is refused, since levels start at 1. `shot` must report a
  // bad stroke in the same words as `sim`.
  const std::vector<Case> cases = {
      {{"sim", "--level", "1", "--stroke", (dir_.path() / "missing.json").string()},
       "missing.json"},
      {{"sim", "--level", "1", "--stroke", garbage.string()}, "points[1]"},
      {{"sim", "--level", "0", "--stroke", kSolution00.string()}, "level"},
      {{"shot", "--level", "1", "--stroke", garbage.string(), "--out", "x.png"}, "points[1]"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.args[2] << " " << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(PlayCommandTest, SimAndShotRefuseADataFolderThatIsAFile) {
  const fs::path file = dir_.path() / "not-a-folder";
  std::ofstream(file) << "x";
  for (auto args : {std::vector<std::string>{"sim", "--level", "1", "--stroke", kSolution00},
                    {"shot", "--level", "1", "--out", (dir_.path() / "x.png").string()}}) {
    // Both commands are correct in themselves, so the status is 1 and not the 2 given for bad
    // input.
    args.insert(args.begin(), {"--data-dir", file.string()});
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, 1) << args[2];
    EXPECT_NE(r.err.find(file.string() + " is a file"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "nothing is played";
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "x.png"));
  // The file standing where the folder should be must keep its one byte.
  EXPECT_EQ(ReadWholeFile(file), "x");
}

TEST_F(PlayCommandTest, ShotWritesAPicture) {
  // The `shots` folder does not exist yet, so the command has to create it before writing.
  const fs::path png = dir_.path() / "shots" / "level1.png";
  const RunResult r = Run({"shot", "--level", "1", "--stroke", kSolution00.string(), "--at", "0.5",
                           "--out", png.string(), "--width", "216", "--height", "384"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string bytes = ReadWholeFile(png);
  // A PNG file opens with an eight-byte signature whose bytes 1 to 3 spell PNG. The size check is
  // fatal, so substr is not reached on an empty file.
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// `check` and `solve` run through the same binary-running fixture.
using LevelToolCommandTest = PrefsCommandTest;

TEST_F(LevelToolCommandTest, CheckPassesTheFirstMapAndPrintsItsRowWithoutABar) {
  const RunResult r = Run({"check", "--level", "1", "--jobs", "2"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The leading newline ties the match to the start of a row: map 00, then level 1.
  EXPECT_NE(r.out.find("\n00   1 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" ok"), std::string::npos) << r.out;
  // A progress bar redraws its line with a carriage return, so finding none shows that no bar was
  // drawn.
  EXPECT_EQ(r.out.find('\r'), std::string::npos) << "no progress bar when stdout is a file";
}

TEST_F(LevelToolCommandTest, CheckFailsAMapWhoseSolutionDoesNotWin) {
  // A copy of the assets in which map 00's solution is a stroke in the sky.
  const fs::path assets = dir_.path() / "assets";
  // The recursive option is needed to bring the subfolders along. The solution is then overwritten
  // in the copy, and the source tree stays as it was.
  fs::copy(fs::path(QM_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  std::ofstream(assets / "solutions" / "00.json", std::ios::trunc)
      << "{\"points\": [[5.5, 7], [5.6, 7], [5.7, 7], [5.8, 7]]}";
  const RunResult r = Run({"--assets", assets.string(), "check", "--level", "1", "--jobs", "2"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("the solution does not win"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("FAIL"), std::string::npos) << r.out;
}

TEST_F(LevelToolCommandTest, CheckWantsOneLevelOrAll) {
  // The three refusals are no choice at all, both choices at once, and a level below 1. The
  // argument count in the failure message tells them apart: 1, 4 and 3.
  for (const auto& args : {std::vector<std::string>{"check"},
                           {"check", "--level", "1", "--all"},
                           {"check", "--level", "0"}}) {
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, 2) << args.size();
  }
}

TEST_F(LevelToolCommandTest, SolvePrintsAStrokeFileThatWins) {
  const RunResult r = Run({"solve", "--level", "1", "--budget", "60", "--jobs", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The report goes to stderr and the stroke alone to stdout, so the output can be saved directly
  // as a stroke file.
  EXPECT_NE(r.err.find("candidates won"), std::string::npos) << r.err;
  const fs::path stroke = dir_.path() / "found.json";
  std::ofstream(stroke) << r.out;
  const RunResult sim = Run({"sim", "--level", "1", "--stroke", stroke.string()});
  // Playing the found stroke through `sim` checks the result independently of what `solve` claims.
  EXPECT_NE(sim.out.find("\"outcome\":\"win\""), std::string::npos) << sim.out << sim.err;
}

}  // namespace
}  // namespace qm
