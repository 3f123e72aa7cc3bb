// Services of a runtime: found by their type, replaced, and gone in reverse order at the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"

namespace qm {
namespace {

std::vector<std::string>* gSeen = nullptr;

struct First {
  int value = 1;
};

// On its way out it notes which services its runtime still finds.
struct Second {
  ~Second() {
    if (!gSeen) return;
    Runtime& rt = Runtime::Get();
    gSeen->push_back(std::string("first ") + (rt.Service<First>() ? "found" : "gone"));
    gSeen->push_back(std::string("second ") + (rt.Service<Second>() ? "found" : "gone"));
  }
};

struct Never {};

TEST(ServicesTest, AreFoundByTypeAndAReplacementIsFoundInsteadOfTheOld) {
  Runtime rt;
  EXPECT_EQ(rt.Service<First>(), nullptr);
  First& a = rt.AddService(std::make_unique<First>());
  EXPECT_EQ(rt.Service<First>(), &a);
  EXPECT_EQ(rt.Service<Never>(), nullptr);
  auto replacement = std::make_unique<First>();
  replacement->value = 2;
  First& b = rt.AddService(std::move(replacement));
  ASSERT_EQ(rt.Service<First>(), &b);
  EXPECT_EQ(rt.Service<First>()->value, 2);
}

TEST(ServicesTest, AServiceGoingAwayIsNoLongerFoundButThoseAddedBeforeItAre) {
  std::vector<std::string> seen;
  gSeen = &seen;
  {
    Runtime rt;
    rt.AddService(std::make_unique<First>());
    rt.AddService(std::make_unique<Second>());
  }
  gSeen = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{"first found", "second gone"}));
}

TEST(ServicesTest, ANewRuntimeStartsWithoutTheServicesOfTheLastOne) {
  {
    Runtime rt;
    rt.AddService(std::make_unique<First>());
  }
  Runtime rt;
  EXPECT_EQ(rt.Service<First>(), nullptr);
}

// Stages hear the hooks they have, an inherited one included, in the order they were added.
std::vector<std::string>* gHooks = nullptr;
struct Stepper : FrameStage {
  void FixedStep(float) override { gHooks->push_back("step"); }
  void FrameEnd() override { gHooks->push_back("stepper end"); }
};
struct Drawer : FrameStage {
  void Render() override { gHooks->push_back("render"); }
};
struct Animator : FrameStage {
  void AfterUpdate() override { gHooks->push_back("after"); }
};
struct LateAnimator : Animator {  // its AfterUpdate is Animator's
  void FrameEnd() override { gHooks->push_back("late end"); }
};

TEST(ServicesTest, StagesHearTheHooksTheyHaveInTheOrderTheyWereAdded) {
  std::vector<std::string> hooks;
  gHooks = &hooks;
  {
    Runtime rt;
    rt.AddService(std::make_unique<Drawer>());
    rt.AddService(std::make_unique<LateAnimator>());
    rt.AddService(std::make_unique<Stepper>());
    rt.AddService(std::make_unique<Animator>());
    rt.Frame(0.02);  // one fixed step
  }
  EXPECT_EQ(hooks, (std::vector<std::string>{"step", "after", "after", "render", "late end",
                                             "stepper end"}));
  gHooks = nullptr;
}

}  // namespace
}  // namespace qm
