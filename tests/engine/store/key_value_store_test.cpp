// The store's values: defaults, round trips, types, deletion, listing, reopening.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <variant>

#include "engine/store/key_value_store.h"
#include "store_test_support.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

// Gives a test its own temporary folder and one fixed path in it, so calling OpenStore again means
// reopening the same file. Stores are locals of the test body and therefore close before dir_ is
// destroyed.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_.path() / "progress.db"; }
  std::unique_ptr<KeyValueStore> OpenStore() { return KeyValueStore::Open(File()); }
  test::TempDir dir_;
};

TEST_F(KeyValueStoreTest, FreshStoreGivesDefaultsAndCreatesItsFile) {
  test::LevelLog log;
  auto kv = OpenStore();
  EXPECT_TRUE(kv->isBacked());
  EXPECT_TRUE(std::filesystem::exists(File()));
  EXPECT_EQ(kv->file(), File());
  // The extreme values matter: if the store used some int to mean "missing", a default equal to it
  // could be mistaken.
  for (int defaultValue : {0, -7, INT_MIN, INT_MAX}) {
    EXPECT_EQ(kv->GetInt("coins", defaultValue), defaultValue);
  }
  EXPECT_EQ(kv->GetInt("coins"), 0);
  EXPECT_EQ(kv->GetString("skin"), "");
  EXPECT_EQ(kv->GetString("skin", "classic"), "classic");
  // Checked after the reads above: asking for a key with a default must not store that default.
  EXPECT_FALSE(kv->HasKey("coins"));
  EXPECT_TRUE(kv->List().empty());
  EXPECT_TRUE(log.Problems().empty());
}

// One value to write and read back. The type held by the variant decides which setter is used and
// which type the listing must show.
struct RoundTripCase {
  const char* name;
  std::string key;
  std::variant<int, std::string> value;
};
// Prints the name alone; otherwise a failure in the long_string case could dump 100,000
// characters.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

// Joins the plain fixture with a parameter, so OpenStore and the temporary folder are shared with
// the tests that take none.
class RoundTripTest : public KeyValueStoreTest,
                      public ::testing::WithParamInterface<RoundTripCase> {
 protected:
  // Checks that the key holds exactly the case's value, of the case's type.
  void ExpectHolds(const KeyValueStore& kv) {
    const auto& c = GetParam();
    ASSERT_TRUE(kv.HasKey(c.key));
    const auto entries = kv.List();
    // Exactly one entry means the write left no second row, and it makes entries[0] valid below.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, c.key);
    if (const int* i = std::get_if<int>(&c.value)) {
      // The default always differs from the stored value, so a lost key cannot pass by luck: for
      // 1234 the default is 42, and for a stored 42 it would be 43.
      EXPECT_EQ(kv.GetInt(c.key, *i == 42 ? 43 : 42), *i);
      EXPECT_EQ(kv.GetString(c.key, "not a string"), "not a string");
      EXPECT_EQ(entries[0].type, store::Entry::Type::Int);
      EXPECT_EQ(entries[0].intValue, *i);
    } else {
      const auto& s = std::get<std::string>(c.value);
      EXPECT_EQ(kv.GetString(c.key, "default"), s);
      // Strings are not converted: "007" read as an int gives the default -99, not 7.
      EXPECT_EQ(kv.GetInt(c.key, -99), -99);
      EXPECT_EQ(entries[0].type, store::Entry::Type::String);
      EXPECT_EQ(entries[0].stringValue, s);
    }
  }
};

// Runs the same check twice, first on the store that wrote the value and then on a new one. The
// inner block closes the first, so the second has only the file to read from.
TEST_P(RoundTripTest, ValueReadsBackNowAndAfterReopen) {
  const auto& c = GetParam();
  {
    auto kv = OpenStore();
    const int* i = std::get_if<int>(&c.value);
    EXPECT_TRUE(i ? kv->SetInt(c.key, *i) : kv->SetString(c.key, std::get<std::string>(c.value)));
    ExpectHolds(*kv);
  }
  test::LevelLog log;
  auto reopened = OpenStore();
  ExpectHolds(*reopened);
  EXPECT_TRUE(log.Problems().empty());
}

// The less obvious cases: an empty string must be told apart from a missing key, an empty key is a
// valid key, and a key with a quote and SQL in it would break a statement built by pasting it in.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundTripTest,
    ::testing::Values(RoundTripCase{"zero", "coins", 0}, RoundTripCase{"positive", "coins", 1234},
                      RoundTripCase{"negative", "coins", -1},
                      RoundTripCase{"int_max", "coins", INT_MAX},
                      RoundTripCase{"int_min", "coins", INT_MIN},
                      RoundTripCase{"empty_string", "skin", std::string()},
                      RoundTripCase{"plain_string", "skin", std::string("golden")},
                      RoundTripCase{"digits_as_string", "skin", std::string("007")},
                      RoundTripCase{"control_characters", "note", std::string("a\tb\nc\\d")},
                      RoundTripCase{"utf8", "name", std::string("Mär\xc3\xa9 \xe2\x9c\x93")},
                      RoundTripCase{"long_string", "blob", std::string(100000, 'x')},
                      RoundTripCase{"empty_key", "", 5},
                      RoundTripCase{"quote_in_key", "it's; DROP TABLE entries; --", 7},
                      RoundTripCase{"utf8_key", "\xe2\x9c\x93 level 12", std::string("won")}),
    [](const auto& info) { return std::string(info.param.name); });

// A key holds one value of one type. Writing the other type drops the old value, and the getter
// for the old type then gives its default.
TEST_F(KeyValueStoreTest, WritingTheOtherTypeReplacesTheValue) {
  {
    auto kv = OpenStore();
    ASSERT_TRUE(kv->SetInt("k", 5));
    EXPECT_EQ(kv->GetString("k", "d"), "d");
    ASSERT_TRUE(kv->SetString("k", "five"));
    EXPECT_EQ(kv->GetInt("k", 9), 9);
    EXPECT_EQ(kv->GetString("k"), "five");
  }
  auto kv = OpenStore();
  EXPECT_EQ(kv->GetInt("k", 9), 9);
  EXPECT_EQ(kv->GetString("k"), "five");
  // The block above went from int to string; this goes back the other way, on a value loaded from
  // the file.
  ASSERT_TRUE(kv->SetInt("k", 6));
  EXPECT_EQ(kv->GetString("k", "d"), "d");
  // A second store on the same file sees the write at once: it was committed when it returned.
  EXPECT_EQ(OpenStore()->GetInt("k"), 6);
}

TEST_F(KeyValueStoreTest, LastWriteWinsAcrossReopen) {
  {
    auto kv = OpenStore();
    for (int v = 1; v <= 50; ++v) ASSERT_TRUE(kv->SetInt("level", v));
    ASSERT_TRUE(kv->SetString("skin", "a"));
    ASSERT_TRUE(kv->SetString("skin", "b"));
  }
  auto kv = OpenStore();
  EXPECT_EQ(kv->GetInt("level"), 50);
  EXPECT_EQ(kv->GetString("skin"), "b");
  // 52 writes went to two keys, so two entries show that a write replaces the old row and does not
  // add one.
  EXPECT_EQ(kv->List().size(), 2u);
}

TEST_F(KeyValueStoreTest, DeletedKeysStayDeleted) {
  {
    auto kv = OpenStore();
    ASSERT_TRUE(kv->SetInt("a", 1));
    ASSERT_TRUE(kv->SetString("b", "x"));
    EXPECT_TRUE(kv->DeleteKey("a"));
    EXPECT_FALSE(kv->HasKey("a"));
    EXPECT_EQ(kv->GetInt("a", -1), -1);
    // Deleting a key that was never set counts as success: the result says the key is gone, not
    // that it was there.
    EXPECT_TRUE(kv->DeleteKey("never-set"));
  }
  auto kv = OpenStore();
  EXPECT_FALSE(kv->HasKey("a"));
  EXPECT_EQ(kv->GetString("b"), "x");
  // Deletes a value that an earlier store wrote, where the delete of "a" was in the same session
  // as its write.
  EXPECT_TRUE(kv->DeleteKey("b"));
  EXPECT_TRUE(kv->List().empty());
}

// The keys are written out of order on purpose, so insertion order cannot pass for sorting.
TEST_F(KeyValueStoreTest, ListIsSortedByKeyWithTypes) {
  {
    auto kv = OpenStore();
    ASSERT_TRUE(kv->SetString("zeta", "last"));
    ASSERT_TRUE(kv->SetInt("alpha", 3));
    ASSERT_TRUE(kv->SetInt("Beta", -2));  // upper case sorts before lower case (byte order)
    ASSERT_TRUE(kv->SetString("alpha2", ""));
  }
  // The store is a temporary that is gone after this line, so the entries must own their strings
  // and not point into it.
  const auto entries = OpenStore()->List();
  ASSERT_EQ(entries.size(), 4u);
  // In byte order 'B' (0x42) comes before 'a' (0x61), and "alpha" before "alpha2" because a prefix
  // sorts first.
  const char* keys[] = {"Beta", "alpha", "alpha2", "zeta"};
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].key, keys[i]);
  EXPECT_EQ(entries[0].type, store::Entry::Type::Int);
  EXPECT_EQ(entries[0].intValue, -2);
  EXPECT_EQ(entries[1].intValue, 3);
  EXPECT_EQ(entries[2].type, store::Entry::Type::String);
  EXPECT_EQ(entries[2].stringValue, "");
  EXPECT_EQ(entries[3].stringValue, "last");
}

TEST_F(KeyValueStoreTest, ScratchStoreKeepsValuesForTheRunWithoutALog) {
  // A tool's throwaway folder: values still read back, and a reopen (the next session of the
  // same run) sees them; no -wal file is kept beside the store.
  {
    auto kv = KeyValueStore::Open(File(), StoreAccess::Scratch);
    ASSERT_TRUE(kv->SetInt("current_Level", 4));
    ASSERT_TRUE(kv->SetString("car_Skin_Data", "1010000"));
    EXPECT_EQ(kv->GetInt("current_Level"), 4);
    // Must be checked while the store is still open: a clean close can remove a -wal file, and its
    // absence afterwards would prove nothing.
    EXPECT_FALSE(std::filesystem::exists(File().string() + "-wal"));
  }
  test::LevelLog log;
  // This time the file already exists, so the scratch store goes through the checks it skips for a
  // file it makes itself, and must accept its own work.
  auto kv = KeyValueStore::Open(File(), StoreAccess::Scratch);
  EXPECT_EQ(kv->GetInt("current_Level"), 4);
  EXPECT_EQ(kv->GetString("car_Skin_Data"), "1010000");
  EXPECT_TRUE(log.Problems().empty());
}

TEST_F(KeyValueStoreTest, ReadOnlyStoreOnNoSaveCreatesNothingAndRefusesWrites) {
  const auto file = dir_.path() / "absent" / "progress.db";
  test::LevelLog log;
  auto kv = KeyValueStore::Open(file, StoreAccess::ReadOnly);
  // A missing save is not an error for a reader; it just looks empty. Contrast this with a bad
  // file, which does set openError.
  EXPECT_TRUE(kv->openError().empty()) << kv->openError();
  EXPECT_TRUE(kv->List().empty());
  EXPECT_FALSE(kv->SetInt("coin", 1));
  // Even the folder must not appear, either from opening or from the refused write.
  EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
  EXPECT_EQ(log.Errors().size(), 1u) << "the refused write is logged";
}

TEST_F(KeyValueStoreTest, MissingFoldersAreCreated) {
  // Two folder levels are missing, so creating only the last one would not be enough.
  const auto file = dir_.path() / "a" / "b" / "progress.db";
  test::LevelLog log;
  auto kv = KeyValueStore::Open(file);
  EXPECT_TRUE(kv->isBacked());
  EXPECT_TRUE(kv->SetInt("x", 1));
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  EXPECT_TRUE(log.Problems().empty());
}

TEST_F(KeyValueStoreTest, UnusableFolderGivesAStoreWhoseWritesFail) {
  test::WriteBytes(dir_.path() / "plain-file", "not a folder");
  // A plain file stands where a folder is needed, so "sub" cannot be created under it, not even by
  // root.
  const auto file = dir_.path() / "plain-file" / "sub" / "progress.db";
  test::LevelLog log;
  auto kv = KeyValueStore::Open(file);
  // ASSERT, because the next line indexes the list and an empty one would be read out of bounds.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos) << log.Errors()[0];
  EXPECT_FALSE(kv->isBacked());

  EXPECT_FALSE(kv->SetInt("coins", 5));
  EXPECT_FALSE(kv->SetString("skin", "gold"));
  // The refused value is not held in memory either; a caller never reads back something that was
  // not saved.
  EXPECT_EQ(kv->GetInt("coins", -1), -1);
  EXPECT_FALSE(kv->HasKey("skin"));
  const auto errors = log.Errors();
  // One error from opening plus one for each of the two writes makes three; the reads in between
  // add none. The checks below rely on that order.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[1].find("'coins'"), std::string::npos) << errors[1];
  EXPECT_NE(errors[1].find(file.string()), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("'skin'"), std::string::npos) << errors[2];
}

}  // namespace
}  // namespace qm
