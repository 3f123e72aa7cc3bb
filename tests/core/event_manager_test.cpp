// The game event hub: order, duplicates, removal and changes during an emission.
#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

// Points at the running fixture's calls_ from SetUp to TearDown. Listeners write through it
// without a null check, so they may be called only in between.
std::vector<std::string>* gCalls = nullptr;

// Notes each call as "id.method", so one list shows both who was called and in what order.
class Listener : public Component {
 public:
  explicit Listener(std::string id) : id_(std::move(id)) {}
  void OnStart() { gCalls->push_back(id_ + ".start"); }
  void OnOther() { gCalls->push_back(id_ + ".other"); }
  void RemoveSelf() {
    gCalls->push_back(id_ + ".removeSelf");
    // Runs while the hub is going through this same list, which is the case the emission test
    // needs.
    EventManager::Instance()->onGameStart.Remove(*this, &Listener::RemoveSelf);
  }
  void AddLate() {
    gCalls->push_back(id_ + ".addLate");
    // Subscribes a different method from the running one, so a call made too early would show up
    // as ".other".
    EventManager::Instance()->onGameStart.Add(*this, &Listener::OnOther);
  }

 private:
  std::string id_;
};

class EventManagerTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    gCalls = &calls_;
    // Fetched only after the base SetUp has made the runtime in which the hub lives.
    events_ = EventManager::Instance();
  }
  void TearDown() override {
    gCalls = nullptr;
    RuntimeTest::TearDown();
  }
  // Every listener gets an object of its own, so a test can destroy one without touching another.
  Listener& Make(const std::string& id) { return CreateObject(id).AddComponent<Listener>(id); }
  std::vector<std::string> calls_;
  EventManager* events_ = nullptr;
};

TEST_F(EventManagerTest, CallsSubscribersOfTheSelectedEventInSubscriptionOrder) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  // b is subscribed first although a was created first, so the expected order can come only from
  // subscription.
  events_->onGameStart.Add(b, &Listener::OnStart);
  events_->onGameStart.Add(a, &Listener::OnStart);
  events_->onGameWin.Add(a, &Listener::OnOther);
  events_->EmitGameEvent(Config::EVENT_TYPE::GAME_START);
  EXPECT_EQ(calls_, (std::vector<std::string>{"b.start", "a.start"}));
}

TEST_F(EventManagerTest, EmptyListsAndOutOfRangeValuesDoNothing) {
  Listener& a = Make("a");
  events_->onGameStart.Add(a, &Listener::OnStart);
  events_->EmitGameEvent(Config::EVENT_TYPE::GAME_RESET);
  // a is subscribed to the start event, so a bad value that was clamped or wrapped onto that event
  // would leave a call behind.
  for (int bad : {-1, 3, 1000}) events_->EmitGameEvent(static_cast<Config::EVENT_TYPE>(bad));
  EXPECT_TRUE(calls_.empty());
}

TEST_F(EventManagerTest, DuplicatesAreCalledPerEntryAndRemovedMostRecentFirst) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  events_->onGameStart.Add(a, &Listener::OnStart);
  events_->onGameStart.Add(b, &Listener::OnStart);
  events_->onGameStart.Add(a, &Listener::OnStart);
  events_->EmitGameEvent(Config::EVENT_TYPE::GAME_START);
  EXPECT_EQ(calls_, (std::vector<std::string>{"a.start", "b.start", "a.start"}));
  calls_.clear();
  // Takes the last matching entry: a, b, a becomes a, b. Removing the first match would leave b, a
  // instead.
  events_->onGameStart.Remove(a, &Listener::OnStart);
  // An entry matches on receiver and method together, so the remaining OnStart entry of a stays.
  events_->onGameStart.Remove(a, &Listener::OnOther);  // not present: nothing happens
  events_->EmitGameEvent(Config::EVENT_TYPE::GAME_START);
  EXPECT_EQ(calls_, (std::vector<std::string>{"a.start", "b.start"}));
}

TEST_F(EventManagerTest, ChangesDuringAnEmissionTakeEffectFromTheNextOne) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  events_->onGameStart.Add(a, &Listener::RemoveSelf);
  events_->onGameStart.Add(b, &Listener::AddLate);
  events_->EmitGameEvent(Config::EVENT_TYPE::GAME_START);
  // b is still called after a removes itself in front of it, and the OnOther entry that b adds
  // does not run yet.
  EXPECT_EQ(calls_, (std::vector<std::string>{"a.removeSelf", "b.addLate"}));
  calls_.clear();
  // Leaves OnOther of b as the sole entry, since RemoveSelf has already gone. The next emission
  // then shows that the late addition was kept.
  events_->onGameStart.Remove(b, &Listener::AddLate);
  events_->EmitGameEvent(Config::EVENT_TYPE::GAME_START);
  EXPECT_EQ(calls_, (std::vector<std::string>{"b.other"}));
}

TEST_F(EventManagerTest, DestroyedReceiverIsSkipped) {
  Listener& a = Make("a");
  events_->onGameReset.Add(a, &Listener::OnStart);
  // No Remove call comes first, so the hub has to cope with a subscriber that vanished.
  DestroyImmediate(a.gameObject());
  events_->EmitGameEvent(Config::EVENT_TYPE::GAME_RESET);
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
}  // namespace qm
