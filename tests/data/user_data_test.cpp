// The player's progress: defaults, unlock strings and persistence across runs.
#include <gtest/gtest.h>

#include "data/user_data.h"
#include "engine/store/key_value_store.h"
#include "platform/store.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

class UserDataTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The store service is added to an existing runtime, so this has to follow the base SetUp.
    AddStoreService(*runtime_);
  }
  // Imitates quitting and launching again: the new runtime gets the same options_, and the store
  // service is added anew because the old runtime is gone.
  void Restart() {
    runtime_.reset();
    runtime_ = std::make_unique<Runtime>(options_);
    AddStoreService(*runtime_);
  }
};

TEST_F(UserDataTest, FreshInstallDefaults) {
  EXPECT_EQ(UserData::_currentLevel(), 1);
  EXPECT_EQ(UserData::_coin(), 0);
  EXPECT_EQ(UserData::_isSound(), 1);
  EXPECT_EQ(UserData::_isVibration(), 1);
  EXPECT_EQ(UserData::_tutorialIndex(), 0);
  EXPECT_EQ(UserData::_isShopHint(), 0);
  EXPECT_EQ(UserData::_selectedSkin(), 0);
  EXPECT_EQ(UserData::_selectedTrail(), 0);
  // One digit per item, 1 for unlocked: a new player owns only item 0, which is also the selected
  // one.
  EXPECT_EQ(UserData::_carSkinData(), "1000000");
  EXPECT_EQ(UserData::_carTrailData(), "1000000");
  EXPECT_TRUE(store::List().empty()) << "reading defaults writes nothing";
}

TEST_F(UserDataTest, PropertiesUseTheirStoreKeys) {
  UserData::_currentLevel(42);
  UserData::_coin(300);
  UserData::_selectedTrail(3);
  UserData::_carSkinData("1100000");
  // Progress is saved under these exact keys, some of which differ from the property names.
  // Changing one would orphan the values already stored.
  EXPECT_EQ(store::GetInt("current_Level"), 42);
  EXPECT_EQ(store::GetInt("coin"), 300);
  EXPECT_EQ(store::GetInt("current_Car_Trail"), 3);
  EXPECT_EQ(store::GetString("car_Skin_Data"), "1100000");
  store::SetInt("coin", 7);  // a write by anyone else is seen at once
  EXPECT_EQ(UserData::_coin(), 7);
}

TEST_F(UserDataTest, UnlockWritesChangeOneDigit) {
  UserData::Instance()->SetSkinUnlockStatus(3, 1);
  // Indices count from 0 at the left, so index 3 turns the fourth digit of 1000000 into 1. Skins
  // and trails have separate strings.
  EXPECT_EQ(UserData::_carSkinData(), "1001000");
  EXPECT_EQ(UserData::_carTrailData(), "1000000");
  UserData::Instance()->SetTrailUnlockStatus(6, 1);
  EXPECT_EQ(UserData::_carTrailData(), "1000001");
}

TEST_F(UserDataTest, UnlockWritesOutsideTheStringAreMendedOrRefused) {
  test::LogCapture logs;
  struct Case {
    int index, state;
    const char* expected;
  };
  // An index past the end pads with zeros: index 9 adds zeros at 7 and 8, then its 1, giving ten
  // digits. A negative index, or a state that is not a single digit (10 or -1), leaves the string
  // as it was.
  for (const Case& c : {Case{9, 1, "1000000001"}, Case{7, 0, "10000000"}, Case{2, 10, "1000000"},
                        Case{2, -1, "1000000"}, Case{-1, 1, "1000000"}}) {
    // Each case starts from the default, so a string lengthened by an earlier case does not carry
    // over.
    UserData::_carSkinData("1000000");
    UserData::Instance()->SetSkinUnlockStatus(c.index, c.state);
    EXPECT_EQ(UserData::_carSkinData(), c.expected) << "index " << c.index << " state " << c.state;
  }
  EXPECT_TRUE(logs.Contains("refusing unlock state 10"));
}

TEST_F(UserDataTest, CanUnlockWhileEitherStringHoldsALockedItem) {
  struct Case {
    const char* skins;
    const char* trails;
    bool expected;
  };
  // One 0 in either string is enough, wherever it stands: the last skin in the first case, the
  // first trail in the second. Only two full strings give false.
  for (const Case& c : {Case{"1111110", "1111111", true}, Case{"1111111", "0111111", true},
                        Case{"1111111", "1111111", false}, Case{"1000000", "1000000", true}}) {
    UserData::_carSkinData(c.skins);
    UserData::_carTrailData(c.trails);
    EXPECT_EQ(UserData::Instance()->IsCanUnlockCar(), c.expected) << c.skins << " " << c.trails;
  }
}

TEST_F(UserDataTest, ValuesSurviveARestart) {
  UserData::_currentLevel(131);
  UserData::_coin(1234);
  UserData::Instance()->SetSkinUnlockStatus(1, 1);
  // All reads below go through a new runtime, so the values must have come from storage and not
  // from memory.
  Restart();
  EXPECT_EQ(UserData::_currentLevel(), 131);
  EXPECT_EQ(UserData::_coin(), 1234);
  EXPECT_EQ(UserData::_carSkinData(), "1100000");
}

}  // namespace
}  // namespace qm
