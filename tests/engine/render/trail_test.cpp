// TrailRenderer: what it records as its object moves, how points age on game time, and how
// the trail is drawn from the object back to its oldest point.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "render_fixture.h"

namespace qm::render::test {
namespace {

class TrailTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    GameObject& o = CreateObject("Car");
    trail_ = &o.AddComponent<TrailRenderer>();
    trail_->time = 0.25f;
    trail_->minVertexDistance = 0.05f;
  }
  // Moves the object by `step` before each of n frames.
  void Drive(int n, Vec2 step) {
    for (int i = 0; i < n; ++i) {
      Vec3 p = trail_->transform().position();
      trail_->transform().SetLocalPosition({p.x + step.x, p.y + step.y, 0});
      runtime_->Frame();
    }
  }
  TrailRenderer* trail_ = nullptr;
};

TEST_F(TrailTest, RecordsWorldPositionsOldestFirst) {
  Drive(10, {0.1f, 0});
  const auto& pts = trail_->recorded();
  ASSERT_EQ(pts.size(), 10u);
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i].position.x, 0.1f * static_cast<float>(i + 1), 1e-4f);
    if (i > 0) {
      EXPECT_GT(pts[i].time, pts[i - 1].time);
    }
  }
}

TEST_F(TrailTest, SkipsMovesShorterThanTheMinimumDistance) {
  trail_->time = 10;
  Drive(20, {0.02f, 0});  // a point every third frame: 0.06 >= 0.05
  const auto& pts = trail_->recorded();
  ASSERT_EQ(pts.size(), 7u);
  for (size_t i = 1; i < pts.size(); ++i)
    EXPECT_GE(Distance(pts[i].position, pts[i - 1].position), 0.05f - 1e-5f);
}

TEST_F(TrailTest, PointsOlderThanItsTimeAreDropped) {
  Drive(60, {0.1f, 0});  // one second
  const double now = time::Now();
  const auto& pts = trail_->recorded();
  ASSERT_FALSE(pts.empty());
  EXPECT_LE(now - pts.front().time, 0.25 + 1e-6);
  EXPECT_NEAR(static_cast<double>(pts.size()), 0.25 * 60 + 1, 1.0);
}

TEST_F(TrailTest, AgesOnScaledTimeUnlessToldOtherwise) {
  Drive(5, {0.1f, 0});
  time::SetTimeScale(0);
  Drive(60, {0, 0});
  EXPECT_EQ(trail_->recorded().size(), 5u);  // game time stood still: nothing aged
  trail_->useUnscaledTime = true;
  Drive(60, {0, 0});
  EXPECT_LE(trail_->recorded().size(), 1u);
}

TEST_F(TrailTest, ClearAndEmittingStopRecording) {
  Drive(5, {0.1f, 0});
  trail_->Clear();
  EXPECT_TRUE(trail_->recorded().empty());
  trail_->emitting = false;
  Drive(5, {0.1f, 0});
  EXPECT_TRUE(trail_->recorded().empty());
  trail_->emitting = true;
  Drive(1, {0.1f, 0});
  EXPECT_EQ(trail_->recorded().size(), 1u);
}

TEST_F(TrailTest, ReEnablingStartsAFreshTrail) {
  Drive(5, {0.1f, 0});
  trail_->SetEnabled(false);
  trail_->SetEnabled(true);
  EXPECT_TRUE(trail_->recorded().empty());
}

TEST_F(TrailTest, DrawnFromTheObjectFadingTowardsTheOldestPoint) {
  trail_->time = 0.5f;
  trail_->startWidth = trail_->endWidth = 0.6f;
  trail_->startColor = {1, 0, 0, 1};
  trail_->endColor = {1, 0, 0, 0};
  trail_->transform().SetLocalPosition({-4, 0, 0});
  Drive(30, {0.2f, 0});  // ends at x = 2 after half a second: the trail reaches back to -4
  Picture pic = Shot();
  const float x = trail_->transform().position().x;
  SDL_Color head = At(pic, {x - 0.1f, 0});
  SDL_Color middle = At(pic, {x - 3, 0});
  EXPECT_TRUE(ColorNear(head, {1, 0, 0, 1}, 20));
  // Halfway along, half faded into the sky.
  EXPECT_TRUE(ColorNear(middle, {0.55f, 0.1f, 0.15f, 1}, 25));
  EXPECT_TRUE(ColorNear(At(pic, {x - 1, 0.6f}), kSky));  // beyond its width
  EXPECT_TRUE(ColorNear(At(pic, {x + 0.5f, 0}), kSky));  // ahead of the object
}

}  // namespace
}  // namespace qm::render::test
