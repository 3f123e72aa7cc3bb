// Transform placement: parenting with and without keeping the world placement, mirroring.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/scene.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

using TransformTest = test::RuntimeTest;

// Turned placements come out of float sine and cosine, so each axis is allowed 1e-4 of error. The
// three checks are separate and do not stop the test, so one wrong placement can report up to
// three axes.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, WorldPlacementComposesScaleRotationAndPosition) {
  GameObject& parent = CreateObject("P");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  parent.transform().SetLocalScale({2, 2, 1});
  GameObject& child = CreateObject("C");
  // With false the child keeps its own local values, so the position set next is read in the
  // parent's space.
  child.transform().SetParent(&parent.transform(), false);
  child.transform().SetLocalPosition({1, 0, 0});
  // (1,0) scaled by 2 -> (2,0), turned 90 degrees -> (0,2), moved -> (10,2).
  ExpectNear(child.transform().position(), {10, 2, 0});
  EXPECT_NEAR(child.transform().rotationZ(), 90, 1e-4f);
  // The way back undoes the steps in reverse: (10,2) less (10,0) is (0,2), turned back by 90
  // degrees (2,0), divided by the scale of 2 (1,0).
  Vec2 back = parent.transform().InverseTransformPoint({10, 2});
  EXPECT_NEAR(back.x, 1, 1e-4f);
  EXPECT_NEAR(back.y, 0, 1e-4f);
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOnlyWhenAsked) {
  GameObject& parent = CreateObject("P");
  parent.transform().SetLocalPosition({5, 5, 0});
  parent.transform().SetLocalScale({2, 2, 1});
  GameObject& kept = CreateObject("Kept");
  kept.transform().SetLocalPosition({1, 1, 0});
  // Keeping the world placement means solving for new local values: (1 - 5) / 2 = -2 on both axes,
  // and a local scale that cancels the parent's 2, so that the lossy scale stays 1.
  kept.transform().SetParent(&parent.transform(), true);
  ExpectNear(kept.transform().position(), {1, 1, 0});
  ExpectNear(kept.transform().localPosition(), {-2, -2, 0});
  EXPECT_NEAR(kept.transform().lossyScale().x, 1, 1e-5f);

  GameObject& local = CreateObject("Local");
  local.transform().SetLocalPosition({1, 1, 0});
  // Here the local (1,1) stays as it is and the world placement jumps: 5 + 2 * 1 = 7.
  local.transform().SetParent(&parent.transform(), false);
  ExpectNear(local.transform().position(), {7, 7, 0});
}

TEST_F(TransformTest, TurnAboutVerticalAxisMirrorsAndIsRecognised) {
  GameObject& car = CreateObject("Car");
  // Half a turn about y takes x to -x, which seen in the plane is a mirror image: the point (1,0)
  // lands at x = -1.
  car.transform().SetLocalEulerAngles({0, 180, 0});
  EXPECT_TRUE(car.transform().IsTurnedAboutVertical());
  EXPECT_NEAR(car.transform().TransformPoint({1, 0}).x, -1, 1e-5f);
  // A full turn leaves things as they were, so the answer must depend on where the angle ends up
  // and not on it being other than zero.
  car.transform().SetLocalEulerAngles({0, 360, 0});
  EXPECT_FALSE(car.transform().IsTurnedAboutVertical());
}

TEST_F(TransformTest, VersionGrowsWhenAnAncestorMoves) {
  GameObject& parent = CreateObject("P");
  GameObject& child = CreateObject("C");
  child.transform().SetParent(&parent.transform());
  // Only the parent is written to below, yet the child's number must rise. How far it rises is
  // left open.
  uint64_t before = child.transform().version();
  parent.transform().SetLocalPosition({1, 0, 0});
  EXPECT_GT(child.transform().version(), before);
}

// A copy of t's chain made now: its answers are worked out afresh, nothing kept.
GameObject& FreshCopy(const Transform& t) {
  // Works its way up by recursion: it copies the local values, then makes a copy of the parent the
  // same way, until a transform has no parent. For the leaf below the middle and the root that
  // makes three new objects. The parent is set with false, since keeping the world placement would
  // rewrite the local values just copied.
  GameObject& copy = CreateObject("Copy");
  copy.transform().SetLocalPosition(t.localPosition());
  copy.transform().SetLocalEulerAngles(t.localEulerAngles());
  copy.transform().SetLocalScale(t.localScale());
  if (t.parent()) copy.transform().SetParent(&FreshCopy(*t.parent()).transform(), false);
  return copy;
}

// World rotation and placement are kept from one change to the next: every kind of change
// at or above a grandchild must show in what it reports at once, as a fresh copy says.
TEST_F(TransformTest, KeptRotationAndPlacementFollowEveryChangeAbove) {
  GameObject& root = CreateObject("Root");
  GameObject& mid = CreateObject("Mid");
  GameObject& leaf = CreateObject("Leaf");
  mid.transform().SetParent(&root.transform(), false);
  leaf.transform().SetParent(&mid.transform(), false);
  leaf.transform().SetLocalPosition({1, 0, 0});
  leaf.transform().SetLocalEulerAngles({0, 0, 10});
  Transform& t = leaf.transform();
  struct Step {
    const char* change;
    std::function<void()> apply;
    bool turns;  // the leaf's world rotation changes
  };
  // The steps build on each other, each applied to what the earlier ones left, so their order
  // matters and a new step belongs where its turns flag holds. The lambdas refer to the objects
  // above and run only in the loop below.
  const std::vector<Step> steps = {
      {"the root turns",
       [&] {
         root.transform().SetLocalEulerAngles({0, 0, 90});
       },
       true},
      {"the middle moves",
       [&] {
         mid.transform().SetLocalPosition({0, 2, 0});
       },
       false},
      {"the root is mirrored",
       [&] {
         root.transform().SetLocalScale({-1, 1, 1});
       },
       true},
      {"the middle turns about the vertical",
       [&] {
         mid.transform().SetLocalEulerAngles({0, 180, 0});
       },
       true},
      {"the leaf turns",
       [&] {
         t.SetLocalEulerAngles({0, 0, 30});
       },
       true},
      {"the middle leaves the root", [&] { mid.transform().SetParent(nullptr, false); }, true},
  };
  float before = t.rotationZ();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    (void)t.position();  // read before the change: what is kept must not survive it
    step.apply();
    const Transform& fresh = FreshCopy(t).transform();
    // These compare exactly, without a tolerance: a kept answer must be the very number that a
    // fresh calculation gives.
    EXPECT_EQ(t.rotationZ(), fresh.rotationZ());
    EXPECT_EQ(t.position().x, fresh.position().x);
    EXPECT_EQ(t.position().y, fresh.position().y);
    // Guards the test itself: a step meant to turn the leaf must really do so, or a stale rotation
    // would pass unseen. For a plain move the rotation must stay the same to the last bit.
    EXPECT_EQ(t.rotationZ() != before, step.turns);
    before = t.rotationZ();
  }
}

}  // namespace
}  // namespace qm
