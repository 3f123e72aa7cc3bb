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

}  // namespace
}  // namespace qm
