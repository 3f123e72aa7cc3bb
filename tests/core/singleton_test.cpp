// Single-instance managers: finding, creating, quitting and resetting.
#include <gtest/gtest.h>

#include "core/singleton.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

class Manager : public Singleton<Manager> {};
class AdManager : public TW_Singleton<AdManager> {};
// Replaces the base class's destruction hook, and with it the step that marks the type as quit.
class StubbornManager : public Singleton<StubbornManager> {
 public:
  void OnDestroy() override {}  // its own destruction handling: the type never quits
};

using SingletonTest = test::RuntimeTest;

TEST_F(SingletonTest, CreatesExactlyOneObjectNamedAfterTheType) {
  // Asking whether the manager exists must not create it.
  EXPECT_FALSE(Manager::Exists());
  Manager* first = Manager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "Manager");
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_TRUE(Manager::Exists());
  // Counting by name would reveal a second object that comparing the returned pointers alone could
  // miss.
  int named = 0;
  for (GameObject* o : AllObjects()) named += o->name() == "Manager";
  EXPECT_EQ(named, 1);
}

TEST_F(SingletonTest, FindsAnExistingComponentInsteadOfCreating) {
  GameObject& obj = CreateObject("Scene object");
  Manager& placed = obj.AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), &placed);
  // A count of one shows that the lookup added no object beside the placed one.
  EXPECT_EQ(AllObjects().size(), 1u);
}

TEST_F(SingletonTest, DestroyedManagerIsNeverRecreated) {
  Manager* m = Manager::Instance();
  DestroyImmediate(m->gameObject());
  // Once its object is destroyed the type counts as quit, so callers must be ready for null here.
  // The empty object list below shows that asking made nothing new.
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_FALSE(Manager::Exists());
  EXPECT_TRUE(AllObjects().empty());
  // Quit is per type: the other family is untouched.
  EXPECT_NE(AdManager::Instance(), nullptr);
}

TEST_F(SingletonTest, ResetForgetsAndTheNextReadFindsTheSameComponent) {
  Manager* m = Manager::Instance();
  // Reset drops only the remembered pointer. The component stays in the scene, so the next
  // Instance call searches, finds it and creates nothing.
  m->Reset();
  EXPECT_FALSE(Manager::Exists());
  EXPECT_EQ(Manager::Instance(), m);
  EXPECT_EQ(AllObjects().size(), 1u);
}

TEST_F(SingletonTest, OverridingTheDestructionHookKeepsTheTypeFromQuitting) {
  StubbornManager* s = StubbornManager::Instance();
  // From here s refers to a destroyed component and must not be used; the checks go through the
  // newly fetched pointer.
  DestroyImmediate(s->gameObject());
  StubbornManager* again = StubbornManager::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->gameObject().name(), "");
}

TEST_F(SingletonTest, AFreshRuntimeStartsWithoutQuit) {
  DestroyImmediate(Manager::Instance()->gameObject());
  ASSERT_EQ(Manager::Instance(), nullptr);
  // The old runtime must go before the new one is built. Assigning make_unique directly would
  // construct the second while the first was still alive.
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>(options_);
  EXPECT_NE(Manager::Instance(), nullptr);
}

}  // namespace
}  // namespace qm
