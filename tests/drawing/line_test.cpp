// A drawn line: which candidate points it keeps, where its circles go when it turns into a
// body, and when it asks for the draw sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actors/car.h"
#include "audio/sfx_manager.h"
#include "drawing/draw_utils.h"
#include "drawing/line.h"
#include "engine/audio/recording_backend.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

using Kind = audio::AudioRequest::Kind;

// Checks a drawn line from its first point to its life as a falling body. Points go in through
// SetPosition, which refuses some of them, and UsePhysics then turns what was kept into a body
// with circle colliders. The tests read the line's points, collider and renderer directly, and see
// sound through the requests that the recording audio backend collects. The placement table used
// first is plain index arithmetic, and a later test ties it to the colliders of a real line.
struct Placement {
  int n;
  std::vector<int> at;
};
// GoogleTest finds this overload by argument lookup and prints it for a failing parameter, which
// would otherwise show as raw bytes.
void PrintTo(const Placement& p, std::ostream* os) { *os << p.n << " points"; }

class CirclePlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(CirclePlacement, SpreadsCirclesFromFirstToLastPoint) {
  EXPECT_EQ(Line::CirclePlacement(GetParam().n), GetParam().at) << GetParam().n << " points";
}

// Each list starts at 0 and ends at n - 1 with an even step in between, so the last gap may differ
// from the others. 12 points step by 4 to 8 and then go 3 to reach 11, while 15 points step by 3
// to 9 and then jump 5 to 14.
INSTANTIATE_TEST_SUITE_P(Points, CirclePlacement,
                         ::testing::Values(Placement{3, {0, 1, 2}}, Placement{4, {0, 2, 3}},
                                           Placement{5, {0, 2, 4}}, Placement{12, {0, 4, 8, 11}},
                                           Placement{15, {0, 3, 6, 9, 14}}));

// Lines drawn by hand in the empty sky of a fixture map (it spans y -6..8; the ground is at 0).
class LineTest : public test::GameTest {
 protected:
  // The base fixture has to be up before the map is registered and the level started. Requests are
  // cleared last, so a test counts only the sounds it causes itself.
  void SetUp() override {
    GameTest::SetUp();
    test::RegisterFixtureMap(1, {});
    StartLevel(2);
    Audio().ClearRequests();
  }
  // The position given here sets only the origin of the new line. It has no points until the test
  // calls SetPosition.
  Line& NewLine(Vec2 at) {
    Line* line = Draw()._prefLine->InstantiateAs<Line>({at.x, at.y, 0});
    EXPECT_NE(line, nullptr);
    return *line;
  }
  // Searching backwards from position 0 can match only at the start of the name, so this is a
  // prefix test. The result holds copies, which stay valid when the backend's list is cleared.
  std::vector<audio::AudioRequest> DrawPlays() {
    std::vector<audio::AudioRequest> out;
    for (auto& r : Audio().RequestsOf(Kind::Play))
      if (r.clip.rfind("draw_", 0) == 0) out.push_back(r);
    return out;
  }
};

TEST_F(LineTest, KeepsPointsAtLeastTheResolutionApart) {
  Line& line = NewLine({0, 5});
  line.SetPosition({0, 5});
  line.SetPosition({0.0499f, 5});
  EXPECT_EQ(line._points.size(), 1u) << "0.0499 from the last point is too close";
  line.SetPosition({0.05f, 5});
  ASSERT_EQ(line._points.size(), 2u) << "exactly 0.05 is far enough";
  EXPECT_EQ(line._points.back(), (Vec2{0.05f, 5}));
  // This point is 0.0499 above the last kept one and is refused. The next lies 0.05 from that same
  // last point and is kept, although it repeats the very first point of the line.
  line.SetPosition({0.05f, 5.0499f});
  line.SetPosition({0.0f, 5.0f});
  EXPECT_EQ(line._points.size(), 3u) << "the spacing is measured from the last point only";
  ASSERT_TRUE(line._collider);
  EXPECT_EQ(line._collider->points(), line._points) << "the collider follows the points";
  ASSERT_TRUE(line._lineRenderer);
  EXPECT_EQ(line._lineRenderer->positionCount(), 3);
}

TEST_F(LineTest, FirstPointIsAlwaysKept) {
  Line& line = NewLine({1, 5});
  line.SetPosition({1, 5});
  // The distance from the origin is zero here, so a spacing check against the origin would have
  // refused the point.
  EXPECT_EQ(line._points.size(), 1u) << "a first point on the line's own origin";
  Line& other = NewLine({1, 5});
  other.SetPosition({1.01f, 5});
  EXPECT_EQ(other._points.size(), 1u) << "a first point close to another line's point";
}

TEST_F(LineTest, DropsPointsTouchingAnythingButLines) {
  GameObject& root = CreateObject("Obstacles");
  test::AddWall(root, {2, 5}, {1, 1});
  GameObject& lineLayerWall = test::AddWall(root, {-2, 5}, {1, 1});
  lineLayerWall.SetLayer(physics::LayerIndex("Line"));
  Frames(2);
  Car* car = PlayerCar();
  ASSERT_NE(car, nullptr);
  // Read after the frames have run, so the case below uses the place where the car now stands. No
  // frame runs between here and the checks, so it stays valid.
  const Vec2 carAt = car->transform().position().xy();

  struct Case {
    Vec2 at;
    bool kept;
    const char* what;
  };
  // The wall is 1 wide around x = 2 and ends at 2.5. So 2.55 is only 0.05 away and is refused,
  // while 2.65 is 0.15 away and is kept.
  const Case cases[] = {{{2, 5}, false, "inside a wall"},
                        {{2.55f, 5}, false, "within the line's thickness of a wall"},
                        {{2.65f, 5}, true, "clear of the wall (boxes carry a 0.01 skin)"},
                        {carAt, false, "on the car"},
                        {{-2, 5}, true, "inside a collider on the Line layer"},
                        {{0, 6}, true, "in open sky"}};
  // A fresh line for each case makes the tested point a first point, so the spacing rule cannot be
  // what refuses it.
  for (const Case& c : cases) {
    Line& line = NewLine(c.at);
    line.SetPosition(c.at);
    EXPECT_EQ(line._points.size(), c.kept ? 1u : 0u) << c.what;
  }
}

TEST_F(LineTest, DropsPointsAFingerCannotReach) {
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  // The edge cases are built from the camera's own bounds, so they hold whatever the size of the
  // view.
  const Bounds view = cam->ViewBounds();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Vec2 at;
    bool kept;
    const char* what;
  };
  const Case cases[] = {
      {{view.max.x - 0.2f, 5}, true, "just inside the screen's right edge"},
      {{view.max.x + 0.2f, 5}, false, "just past the screen's right edge"},
      {{0, view.max.y + 0.2f}, false, "above the screen"},
      {{1e20f, 5}, false, "far outside the field (Box2D cannot place a body there)"},
      {{-1e20f, -1e20f}, false, "far outside, the other way"},
      {{inf, 5}, false, "infinite"},
      {{std::nanf(""), 5}, false, "not a number"}};
  for (const Case& c : cases) {
    Line& line = NewLine({0, 5});
    line.SetPosition(c.at);
    EXPECT_EQ(line._points.size(), c.kept ? 1u : 0u) << c.what;
  }
  // A refused point in the middle of a stroke: the line joins its neighbours and turns into a
  // body as any other.
  Line& line = NewLine({0, 5});
  line.SetPosition({0, 5});
  line.SetPosition({0.1f, 5});
  // Refusing this point leaves 0.1 as the last one, so the next is measured from there and three
  // of the four points remain.
  line.SetPosition({1e20f, 5});
  line.SetPosition({0.2f, 5});
  ASSERT_EQ(line._points.size(), 3u);
  Frames(1);
  line.UsePhysics(true);
  Frames(3);
  EXPECT_LT(line.transform().position().y, 5.0f) << "the line falls";
}

TEST_F(LineTest, StopsGrowingAtItsMostPoints) {
  Line& line = NewLine({-6, 6});
  // Rows 0.3 apart across the sky, a point every 0.06: far more than a line keeps.
  std::vector<Vec2> stroke;
  // The size is tested only between rows, so the stroke ends on a full row with at least 200
  // points more than the line may keep.
  for (int row = 0; stroke.size() < Line::kMaxPoints + 200; ++row)
    for (int i = 0; i < 150; ++i) {
      // Even rows run from -4.5 to 4.44 and odd rows run back. Neighbours are 0.06 apart within a
      // row and 0.3 apart between rows, both above the 0.05 spacing, so only the limit can refuse
      // a point.
      const float x = -4.5f + 0.06f * static_cast<float>(row % 2 == 0 ? i : 149 - i);
      stroke.push_back({x, 7.5f - 0.3f * static_cast<float>(row)});
    }
  for (Vec2 p : stroke) line.SetPosition(p);
  ASSERT_EQ(line._points.size(), Line::kMaxPoints);
  // The match also proves that no earlier point was dropped, as that would shift the last kept one
  // further along the stroke.
  EXPECT_EQ(line._points.back(), stroke[Line::kMaxPoints - 1]) << "the first points are kept";
  EXPECT_EQ(line._collider->points().size(), Line::kMaxPoints);
  EXPECT_EQ(line._lineRenderer->positionCount(), static_cast<int>(Line::kMaxPoints));
}

TEST_F(LineTest, TurningPhysicalLaysCirclesOnThePlacedPoints) {
  Line& line = NewLine({0, 5});
  for (int i = 0; i < 12; ++i) line.SetPosition({0.1f * static_cast<float>(i), 5});
  ASSERT_EQ(line._points.size(), 12u);
  Frames(1);
  line.UsePhysics(true);
  ASSERT_TRUE(line._ridgidBody);
  EXPECT_TRUE(line._ridgidBody->simulated());
  EXPECT_EQ(line._ridgidBody->bodyType(), BodyType::Dynamic);
  ASSERT_EQ(line._listCollider.size(), 4u);
  // Circle offsets are relative to the body, so the origin is taken before another frame can let
  // the line fall.
  const Vec3 origin = line.transform().position();
  const int at[] = {0, 4, 8, 11};
  for (size_t i = 0; i < 4; ++i) {
    const Vec2 p = line._points[static_cast<size_t>(at[i])];
    EXPECT_EQ(line._listCollider[i]->offset(), (Vec2{p.x - origin.x, p.y - origin.y})) << i;
    // Circles as thick as the drawn edge keep the body's outline in step with the line.
    EXPECT_FLOAT_EQ(line._listCollider[i]->radius(), line._collider->edgeRadius());
  }
}

TEST_F(LineTest, AsksForTheDrawSoundFromTheSecondPoint) {
  Line& line = NewLine({0, 5});
  line.SetPosition({0, 5});
  EXPECT_TRUE(DrawPlays().empty()) << "one point makes no sound";
  line.SetPosition({0.2f, 5});
  ASSERT_EQ(DrawPlays().size(), 1u);
  EXPECT_EQ(DrawPlays()[0].clip, "draw_0");
}

TEST_F(LineTest, NoDrawSoundWhileSounding) {
  Sfx()._isSounding = true;
  Line& line = NewLine({0, 5});
  for (int i = 0; i < 5; ++i) {
    line.SetPosition({0.2f * static_cast<float>(i), 5});
    RunSeconds(1);  // every draw clip has ended by now
  }
  // All five points were kept, so the silence comes from the flag and not from refused points.
  EXPECT_EQ(line._points.size(), 5u);
  EXPECT_TRUE(DrawPlays().empty());
}

TEST_F(LineTest, TurningPhysicalStopsTheDrawSound) {
  Line& line = NewLine({0, 5});
  for (int i = 0; i < 4; ++i) line.SetPosition({0.2f * static_cast<float>(i), 5});
  ASSERT_FALSE(DrawPlays().empty());
  ASSERT_TRUE(Sfx()._audioSource && Sfx()._audioSource->IsPlaying());
  // Clearing here means that a Stop found below can only come from UsePhysics.
  Audio().ClearRequests();
  line.UsePhysics(true);
  EXPECT_FALSE(Sfx()._audioSource->IsPlaying());
  EXPECT_FALSE(Audio().RequestsOf(Kind::Stop).empty());
  EXPECT_EQ(Sfx().drawAudioIndex(), 0);
}

}  // namespace
}  // namespace qm
