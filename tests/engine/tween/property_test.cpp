// Tweens of each property on the manual clock: values along the way, end values, durations,
// delays, From, loops and scaled versus real time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tween_fixture.h"

namespace qm::tween::test {
namespace {

// Compares axis by axis, so a failure shows which component is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Gives the expected point on a linear path, worked out apart from the engine: from 1 to -3 at t =
// 0.5 it is -1.
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Sets up a target for which mixing up world and local space cannot go unnoticed. The child at
// local (1, 2) is doubled, turned by 30 degrees and moved by (10, 20), which puts it near (9.73,
// 24.46) in the world, turned by 45 degrees.
class PropertyTest : public TweenTest {
 protected:
  // A child of a moved, turned and scaled parent, so world and local values differ.
  void SetUp() override {
    TweenTest::SetUp();
    parent_ = &Make("Parent");
    parent_->transform().SetLocalPosition({10, 20, 0});
    parent_->transform().SetLocalEulerAngles({0, 0, 30});
    parent_->transform().SetLocalScale({2, 2, 1});
    child_ = &Make("Child");
    child_->transform().SetParent(&parent_->transform(), false);
    // Set after the child is attached, so these are values relative to the parent.
    child_->transform().SetLocalPosition({1, 2, 0});
    child_->transform().SetLocalEulerAngles({0, 0, 15});
    fader_ = &child_->AddComponent<Fader>();
  }
  GameObject* parent_ = nullptr;
  GameObject* child_ = nullptr;
  Fader* fader_ = nullptr;
  // Neither the start nor the end of the plain value tween, so a callback that is not called would
  // be noticed.
  float value_ = -1;
};

// One way to start a tween and one to read what it changes. Single numbers such as angles and
// alpha are returned in x with y and z at 0, which lets one loop compare all the properties as
// vectors.
struct PropertyCase {
  std::string name;
  std::function<Tween(GameObject&, Fader&, float&, float)> start;  // 0.5 s, the duration
  std::function<Vec3(GameObject&, Fader&, float&)> read;
  Vec3 end;
};

TEST_F(PropertyTest, EachPropertyMovesLinearlyAndEndsExactlyOnTime) {
  // The cases share one child and run in turn, so each starts where the earlier ones left it.
  // Their order therefore affects the start values but not the expected ends.
  const std::vector<PropertyCase> cases = {
      {"world position",
       [](GameObject& o, Fader&, float&, float d) {
         return Move(o, {4, 6, 1}, d);
       },
       [](GameObject& o, Fader&, float&) { return o.transform().position(); },
       {4, 6, 1}},
      {"local position",
       [](GameObject& o, Fader&, float&, float d) {
         return MoveLocal(o, {-3, 5, 2}, d);
       },
       [](GameObject& o, Fader&, float&) { return o.transform().localPosition(); },
       {-3, 5, 2}},
      {"local scale",
       [](GameObject& o, Fader&, float&, float d) {
         return Scale(o, {3, 0.5f, 2}, d);
       },
       [](GameObject& o, Fader&, float&) { return o.transform().localScale(); },
       {3, 0.5f, 2}},
      {"world rotation",
       [](GameObject& o, Fader&, float&, float d) { return Rotate(o, -90, d); },
       [](GameObject& o, Fader&, float&) {
         // The world angle must read -90. Under a parent turned by 30 degrees that means a local
         // angle of -120, so writing the target straight into the local angle would show -60 here.
         return Vec3{o.transform().rotationZ(), 0, 0};
       },
       {-90, 0, 0}},
      {"local rotation",
       [](GameObject& o, Fader&, float&, float d) { return RotateLocal(o, 400, d); },
       [](GameObject& o, Fader&, float&) {
         // 400 must be read back as 400 and not as 40: the tween passes a full turn and the stored
         // angle is not wrapped.
         return Vec3{o.transform().localEulerAngles().z, 0, 0};
       },
       {400, 0, 0}},
      {"alpha",
       [](GameObject&, Fader& f, float&, float d) { return Fade(f, 0.2f, d); },
       [](GameObject&, Fader& f, float&) {
         return Vec3{f.alpha(), 0, 0};
       },
       {0.2f, 0, 0}},
      {"plain value",
       [](GameObject& o, Fader&, float& v, float d) {
         return Value(o, 3, 7, d, [&v](float x) { v = x; });
       },
       [](GameObject&, Fader&, float& v) {
         return Vec3{v, 0, 0};
       },
       {7, 0, 0}},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Read before the tween is made, as it is the start of the expected path for every case but
    // the plain value.
    const Vec3 before = c.read(*child_, *fader_, value_);
    int completed = 0;
    Tween t =
        c.start(*child_, *fader_, value_, 0.5f).SetEase(Ease::Linear).OnComplete([&completed] {
          ++completed;
        });
    EXPECT_TRUE(t.IsActive());
    EXPECT_FLOAT_EQ(t.Duration(), 0.5f);
    // The value tween starts from its own `from`; the others from where the target is.
    const Vec3 start = c.name == "plain value" ? Vec3{3, 0, 0} : before;
    // Halfway through the 0.5 s, where a linear tween must be at the midpoint.
    Advance(0.25);
    ExpectNear(c.read(*child_, *fader_, value_), Lerp(start, c.end, 0.5f));
    // Stops one frame short of the end, so the checks around the next single frame show that the
    // tween finishes in exactly that frame, neither earlier nor later.
    Advance(0.25 - kFrame);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completed, 0);
    Advance(kFrame);
    ExpectNear(c.read(*child_, *fader_, value_), c.end);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 1);
    Advance(0.25);  // finished: nothing moves any more
    ExpectNear(c.read(*child_, *fader_, value_), c.end);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(PropertyTest, EndValuesAreExactNotApproximate) {
  // 0.1 and 0.3 do not survive a + (b - a) * 1 in floating point; the end must be exactly b.
  child_->transform().SetLocalPosition({0.1f, 0.7f, 0});
  MoveLocal(*child_, {0.3f, 0.9f, 0}, 0.25f).SetEase(Ease::InOutSine);
  // Runs on well past the 0.25 s duration, so the comparison also shows that the exact end value
  // is left alone afterwards.
  Advance(0.5);
  EXPECT_EQ(child_->transform().localPosition(), (Vec3{0.3f, 0.9f, 0}));
}

// The default ease is taken when a tween is made, not when it plays. At half time OutQuad gives
// 0.75 and InQuad 0.25, so the two objects show which curve each one got.
TEST_F(PropertyTest, NewTweensUseTheDefaultEaseUntilTold) {
  EXPECT_EQ(DefaultEase(), Ease::OutQuad);
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  MoveLocal(a, {1, 0, 0}, 1);
  SetDefaultEase(Ease::InQuad);
  MoveLocal(b, {1, 0, 0}, 1);
  Advance(0.5);
  EXPECT_NEAR(X(a), 0.75f, 1e-6f) << "the tween made before the change keeps OutQuad";
  EXPECT_NEAR(X(b), 0.25f, 1e-6f);
}

// A single-axis tween must read the other axes afresh at each step and write them back unchanged.
// Keeping the whole vector from its start would undo what other code does to x.
TEST_F(PropertyTest, SingleAxisMovesLeaveTheOtherAxesToTheirOwners) {
  GameObject& o = Make();
  o.transform().SetLocalPosition({1, 1, 5});
  MoveLocalY(o, 3, 1).SetEase(Ease::Linear);
  for (int i = 0; i < 32; ++i) {  // something else slides x meanwhile
    Vec3 p = o.transform().localPosition();
    o.transform().SetLocalPosition({p.x + 0.5f, p.y, p.z});
    Frames(1);
  }
  // x went from 1 by 32 steps of 0.5 to 17. The 32 frames are half a second, so y is halfway from
  // 1 to 3, and z was not touched.
  ExpectNear(o.transform().localPosition(), {17, 2, 5});
  // The parent is turned, so moving the child along world x changes both its local x and its local
  // y, and world y must still stay the same.
  MoveX(*child_, -4, 0.25f);
  const float worldY = child_->transform().position().y;
  Advance(0.25);
  EXPECT_NEAR(child_->transform().position().x, -4, 1e-4f);
  EXPECT_NEAR(child_->transform().position().y, worldY, 1e-4f);
}

// The delay belongs to the tween's own timeline: it counts in Duration and Elapsed, and the start
// value is not fixed until it is over.
TEST_F(PropertyTest, DelayHoldsTheTargetAndTheStartIsReadWhenTheDelayEnds) {
  GameObject& o = Make();
  Tween t = MoveLocalX(o, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  // 0.5 s of delay plus 1 s of movement.
  EXPECT_FLOAT_EQ(t.Duration(), 1.5f);
  Advance(0.25);
  EXPECT_EQ(X(o), 0);
  EXPECT_TRUE(t.IsActive()) << "waiting out its delay counts as active";
  o.transform().SetLocalPosition({4, 0, 0});  // moved by someone else during the delay
  Advance(0.25);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
  // Half of the movement itself, so x is 4 + 6 * 0.5 = 7. A start taken when the tween was made
  // would give 5.
  Advance(0.5);
  EXPECT_NEAR(X(o), 7, 1e-5f) << "halfway from 4, where it was when the delay ended, to 10";
  Advance(0.5 - kFrame);
  EXPECT_TRUE(t.IsActive());
  Advance(kFrame);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(X(o), 10);
}

// From swaps the ends: the given value becomes the start and the value the target had becomes the
// end. The jump is made inside the call, so the old value is not shown for another frame.
TEST_F(PropertyTest, FromJumpsToTheGivenValueAndReturns) {
  GameObject& o = Make();
  o.transform().SetLocalScale({1, 1, 1});
  Scale(o, 1.5f, 0.5f).SetEase(Ease::Linear).From();
  EXPECT_EQ(o.transform().localScale(), (Vec3{1.5f, 1.5f, 1.5f})) << "at once, before a frame";
  Advance(0.25);
  EXPECT_NEAR(o.transform().localScale().x, 1.25f, 1e-5f);
  Advance(0.25);
  EXPECT_EQ(o.transform().localScale(), (Vec3{1, 1, 1}));

  float v = 0;
  // Declared as 2 to 8 but played from 8 to 2. The callback has already received 8 when the call
  // returns.
  Value(o, 2, 8, 0.5f, [&v](float x) { v = x; }).SetEase(Ease::Linear).From();
  EXPECT_EQ(v, 8);
  Advance(0.5);
  EXPECT_EQ(v, 2);
}

// One loop setting with positions to check on the way. Cycles last 1 s, so the whole part of a
// sample's time is the number of finished cycles and the fraction is the place within the current
// one.
struct LoopCase {
  std::string name;
  LoopType type;
  int loops;
  Ease ease;
  std::vector<std::pair<double, float>> samples;  // time since start -> x (0 to 1 per cycle)
  double endsAt;                                  // < 0: never
};

// Restart begins each cycle at 0, Yoyo turns round at each end, and Incremental starts the next
// cycle where the last one stopped.
TEST_F(PropertyTest, LoopsRestartYoyoAndAddUp) {
  // For the eased yoyo at 1.25 s the way back is at position 0.75 of the curve, and OutQuad(0.75)
  // is 0.9375. Easing the return as a fresh movement would give 1 - 0.4375 = 0.5625. Endless cases
  // need an end time below 0.
  const std::vector<LoopCase> cases = {
      {"restart x3",
       LoopType::Restart,
       3,
       Ease::Linear,
       {{0.5, 0.5f}, {1.25, 0.25f}, {2.75, 0.75f}},
       3.0},
      {"yoyo x2",
       LoopType::Yoyo,
       2,
       Ease::Linear,
       {{0.5, 0.5f}, {1.25, 0.75f}, {1.75, 0.25f}},
       2.0},
      {"yoyo x3 ends at the far end", LoopType::Yoyo, 3, Ease::Linear, {{2.25, 0.25f}}, 3.0},
      {"yoyo plays its ease backwards",
       LoopType::Yoyo,
       2,
       Ease::OutQuad,
       {{0.25, 0.4375f}, {1.25, 0.9375f}},
       2.0},
      {"incremental x3",
       LoopType::Incremental,
       3,
       Ease::Linear,
       {{0.5, 0.5f}, {1.5, 1.5f}, {2.25, 2.25f}},
       3.0},
      {"restart forever", LoopType::Restart, -1, Ease::Linear, {{10.25, 0.25f}}, -1},
      {"yoyo forever", LoopType::Yoyo, -1, Ease::Linear, {{11.25, 0.75f}}, -1},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object per case, so x starts from 0 and no earlier tween acts on it.
    GameObject& o = Make(c.name);
    int completed = 0;
    Tween t = MoveLocalX(o, 1, 1).SetEase(c.ease).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completed;
    });
    // An endless tween reports -1, as it has no total length; the others last one second per loop.
    EXPECT_FLOAT_EQ(t.Duration(), c.loops < 0 ? -1.0f : float(c.loops));
    double now = 0;
    for (auto [at, x] : c.samples) {
      // Samples hold times since the start, so the clock moves on by the difference. They must be
      // listed in rising order.
      Advance(at - now);
      now = at;
      EXPECT_NEAR(X(o), x, 1e-5f) << "at " << at;
      EXPECT_TRUE(t.IsActive());
    }
    if (c.endsAt < 0) {
      // An endless tween would otherwise go on running through the cases that follow.
      t.Kill();
      continue;
    }
    // Goes to one frame before the end, so that the next frame alone must finish the tween.
    Advance(c.endsAt - kFrame - now);
    EXPECT_TRUE(t.IsActive());
    Advance(kFrame);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 1) << "completes once, after the last cycle";
    // Incremental ends one unit further per loop, so 3 loops end at 3. A yoyo ends at the start
    // after an even number of loops and at the far end after an odd one: 2 gives 0, 3 gives 1.
    const float last = c.type == LoopType::Incremental ? float(c.loops)
                       : c.type == LoopType::Yoyo      ? float(c.loops % 2)
                                                       : 1.0f;
    EXPECT_EQ(X(o), last);
  }
}

// 180 degrees in 5 s is 36 degrees per second. After 12.5 s, two and a half cycles, the angle must
// be -450: neither reset between cycles nor wrapped into one turn.
TEST_F(PropertyTest, IncrementalSpinKeepsTurningAtASteadyRate) {
  GameObject& light = Make("Light");
  RotateLocal(light, -180, 5).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Advance(12.5);
  EXPECT_NEAR(light.transform().localEulerAngles().z, -36 * 12.5f, 1e-3f);
}

// Advance counts real time. The unscaled tween follows it directly, while the scaled one receives
// it multiplied by the time scale.
TEST_F(PropertyTest, UnscaledTweensRunWhileTheGameIsPausedAndScaledOnesWait) {
  GameObject& popup = Make("Popup");
  GameObject& needle = Make("Needle");
  Tween real = MoveLocalX(popup, 1, 0.5f).SetEase(Ease::Linear).SetUnscaled();
  Tween scaled = MoveLocalX(needle, 1, 0.5f).SetEase(Ease::Linear);
  time::SetTimeScale(0);
  Advance(0.25);
  EXPECT_FLOAT_EQ(X(popup), 0.5f);
  EXPECT_EQ(X(needle), 0);
  Advance(0.25);
  EXPECT_FALSE(real.IsActive());
  EXPECT_TRUE(scaled.IsActive());
  time::SetTimeScale(0.5f);
  // Half a second at scale 0.5 is 0.25 s of game time, half of the tween's duration. The paused
  // stretch before it added nothing.
  Advance(0.5);
  EXPECT_FLOAT_EQ(X(needle), 0.5f) << "half speed";
  time::SetTimeScale(1);
  // The remaining 0.25 s at normal speed completes the scaled tween.
  Advance(0.25);
  EXPECT_FALSE(scaled.IsActive());
  EXPECT_EQ(X(needle), 1);
}

// Pins down the place of the tween step within a frame: Update still sees the position of the
// previous frame, and LateUpdate already sees the new one.
TEST_F(PropertyTest, TweensMoveAfterUpdateAndBeforeLateUpdate) {
  // Records x in both callbacks, since looking after the frame could not tell in which order the
  // parts had run.
  struct Probe : Component {
    std::vector<float> inUpdate, inLateUpdate;
    void Update() override { inUpdate.push_back(transform().localPosition().x); }
    void LateUpdate() override { inLateUpdate.push_back(transform().localPosition().x); }
  };
  GameObject& o = Make();
  Probe& probe = o.AddComponent<Probe>();
  // Lasting four frames, it moves by 0.25 per frame, a step a float holds exactly, so the lists
  // below can be compared for equality.
  MoveLocalX(o, 1, 4 * kFrame).SetEase(Ease::Linear);
  Frames(2);
  // In the first frame Update sees 0 and LateUpdate 0.25; in the second they see 0.25 and 0.5.
  EXPECT_EQ(probe.inUpdate, (std::vector<float>{0, 0.25f}));
  EXPECT_EQ(probe.inLateUpdate, (std::vector<float>{0.25f, 0.5f}));
}

}  // namespace
}  // namespace qm::tween::test
