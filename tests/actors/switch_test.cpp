// The pressure switch: pressed while anything rests on it, free when the last thing has
// left; its receiver hears each change once; every entry clicks.
#include <gtest/gtest.h>

#include <algorithm>

#include "actors/trigger.h"
#include "platform/physics.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

// Puts a switch at x 2, wired to a receiver that records every message, and checks the switch's
// state, its cap height, its clicks and that record. Most tests drop small crates and let the
// physics bring about the entries and exits. One calls the trigger handlers itself, to repeat an
// entry exactly.
constexpr float kSwitchX = 2.0f;

// Writes down what its switch tells it.
class Receiver : public Component, public ITriggerable {
 public:
  std::string TypeName() const override { return "Receiver"; }
  void OnTrigger(bool isTrigger) override { heard.push_back(isTrigger); }
  std::vector<bool> heard;
};

class SwitchTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    test::FixtureMap map;
    map.extra = [](GameObject& root) {
      // The receiver hangs under the map root, so it is built with the level, and it has to exist
      // before the switch is given its pointer to it.
      GameObject& receiver = CreateObject("Receiver");
      receiver.transform().SetParent(&root.transform(), false);
      receiver.AddComponent<Receiver>();
      GameObject& button = test::AddPrefab(root, "Prefabs/Switch", {kSwitchX, 0});
      button.AddComponent<Trigger>()._receiverObj = &receiver;
    };
    test::RegisterFixtureMap(1, map);
    StartLevel(2);
    for (GameObject* o : AllObjects()) {
      if (auto* t = o->GetComponent<Trigger>()) trigger_ = t;
      if (auto* r = o->GetComponent<Receiver>()) receiver_ = r;
    }
    ASSERT_NE(trigger_, nullptr);
    ASSERT_NE(receiver_, nullptr);
  }
  // A small crate dropped from just above the switch at x.
  Rigidbody& Crate(float x) {
    GameObject& crate = CreateObject("Crate");
    crate.transform().SetPosition({x, 0.5f, 0});
    auto& body = crate.AddComponent<Rigidbody>();
    crate.AddComponent<BoxCollider>().SetSize({0.25f, 0.25f});
    return body;
  }
  float CapY() { return trigger_->_trigger->transform().localPosition().y; }
  int Clicks() {
    auto names = Audio().OneShotNames();
    return static_cast<int>(std::count(names.begin(), names.end(), "button_trigger"));
  }
  Trigger* trigger_ = nullptr;
  Receiver* receiver_ = nullptr;
};

TEST_F(SwitchTest, StartsFreeWithoutTellingItsReceiver) {
  Frames(5);
  EXPECT_FALSE(trigger_->_isTrigger);
  EXPECT_FLOAT_EQ(CapY(), 0.0525f);
  EXPECT_TRUE(receiver_->heard.empty());
}

TEST_F(SwitchTest, TwoBodiesPressItUntilTheSecondHasLeft) {
  Rigidbody& first = Crate(kSwitchX - 0.25f);
  Rigidbody& second = Crate(kSwitchX + 0.25f);
  RunSeconds(1);
  EXPECT_TRUE(trigger_->_isTrigger);
  EXPECT_FLOAT_EQ(CapY(), 0.0138f);
  EXPECT_EQ(receiver_->heard, std::vector<bool>{true});

  // Moves the crate away in one step and leaves it to the physics to report the exit. The second
  // crate later goes to -4, not -3, so it does not land on this one.
  first.SetPositionImmediate({-3, 0.2f});
  RunSeconds(0.5);
  EXPECT_TRUE(trigger_->_isTrigger) << "one body still rests on it";
  EXPECT_EQ(receiver_->heard, std::vector<bool>{true});

  second.SetPositionImmediate({-4, 0.2f});
  RunSeconds(0.5);
  EXPECT_FALSE(trigger_->_isTrigger);
  EXPECT_FLOAT_EQ(CapY(), 0.0525f);
  // The outer parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the comma inside the braces.
  EXPECT_EQ(receiver_->heard, (std::vector<bool>{true, false}));
}

TEST_F(SwitchTest, TheSameColliderEnteringTwiceIsListedOnceAndClicksTwice) {
  Rigidbody& crate = Crate(-3);  // far from the switch: only the calls below reach it
  RunSeconds(0.5);
  Audio().ClearRequests();
  Collider* c = crate.gameObject().GetComponent<BoxCollider>();
  trigger_->OnTriggerEnter(*c);
  trigger_->OnTriggerEnter(*c);
  EXPECT_EQ(trigger_->_listPresure.size(), 1u);
  EXPECT_EQ(Clicks(), 2);
  EXPECT_EQ(receiver_->heard, std::vector<bool>{true});
  // One exit is enough to free the switch after two entries, because the collider is held once in
  // the list and not counted per entry.
  trigger_->OnTriggerExit(*c);
  EXPECT_EQ(receiver_->heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(Clicks(), 2) << "leaving is silent";
}

TEST_F(SwitchTest, ABodyDestroyedOnItNoLongerPressesIt) {
  Rigidbody& crate = Crate(kSwitchX);
  RunSeconds(1);
  ASSERT_TRUE(trigger_->_isTrigger);
  // No exit is reported by hand here: the switch has to let go by itself and still tell its
  // receiver.
  Destroy(crate.gameObject());
  RunSeconds(0.2);
  EXPECT_FALSE(trigger_->_isTrigger);
  EXPECT_EQ(receiver_->heard, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace qm
