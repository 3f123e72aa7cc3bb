// PNG shots of small scenes, read back: what is drawn where, in which colour and order.
#include <gtest/gtest.h>

#include <fstream>

#include "render_fixture.h"

namespace qm::render::test {
namespace {

// Each drawing test builds a small scene, and Shot() renders it to a PNG and loads that file
// again, so writing the file is tested along with the drawing. At() turns a world point into a
// pixel through the camera, and ColorNear() compares it within a small tolerance. With the camera
// at the origin the picture spans about 2.8 units to each side and 5 up and down, and sample
// points must stay inside that. The last tests cover refused sizes and file paths.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kYellow{1, 1, 0, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

TEST_F(RenderTest, ShotHasTheRequestedSizeAndTheCameraBackground) {
  Picture pic = Shot();
  ASSERT_EQ(pic.width, kWidth);
  ASSERT_EQ(pic.height, kHeight);
  EXPECT_TRUE(ColorNear(pic.At(0, 0), kSky));
  EXPECT_TRUE(ColorNear(pic.At(kWidth - 1, kHeight - 1), kSky));
}

TEST_F(RenderTest, BoxIsDrawnWhereTheCameraSeesIt) {
  // Away from the origin, so a renderer that ignored the camera's position would fail.
  camera_->transform().SetLocalPosition({1, -1, -10});
  Box({-0.5f, 2}, {2, 2}, kRed);
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(At(pic, {-0.5f, 2}), kRed));
  EXPECT_TRUE(ColorNear(At(pic, {0.3f, 2.8f}), kRed));   // inside, near a corner
  EXPECT_TRUE(ColorNear(At(pic, {0.7f, 2}), kSky));      // just right of it
  EXPECT_TRUE(ColorNear(At(pic, {-0.5f, 3.2f}), kSky));  // just above it
  // The box's centre is 1.5 units left of and 3 above the camera: 48 pixels a unit.
  Vec2 px = Pixel({-0.5f, 2});
  // That is 135 - 72 = 63 across and 240 - 144 = 96 down. The height is subtracted because pixel
  // rows count from the top while world y points up.
  EXPECT_NEAR(px.x, kWidth / 2 - 1.5f * 48, 1e-3f);
  EXPECT_NEAR(px.y, kHeight / 2 - 3 * 48, 1e-3f);
}

TEST_F(RenderTest, SortingOrderThenCreationOrderDecidesWhatIsOnTop) {
  Box({-1.5f, 0}, {2, 2}, kRed, 1);  // created first but sorted above
  Box({-1.5f, 0}, {2, 2}, kBlue, 0);
  Box({1.5f, 0}, {2, 2}, kBlue, 0);
  Box({1.5f, 0}, {2, 2}, kGreen, 0);  // same order: the later one covers
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(At(pic, {-1.5f, 0}), kRed));
  EXPECT_TRUE(ColorNear(At(pic, {1.5f, 0}), kGreen));
}

TEST_F(RenderTest, HiddenAndInactiveRenderersAreNotDrawn) {
  ShapeRenderer& hidden = Box({-1.5f, 0}, {2, 2}, kRed);
  hidden.SetVisible(false);
  ShapeRenderer& inactive = Box({1.5f, 0}, {2, 2}, kRed);
  // Switches off the whole object, where the box above only hides its renderer; both ways must
  // leave the sky showing.
  inactive.gameObject().SetActive(false);
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(At(pic, {-1.5f, 0}), kSky));
  EXPECT_TRUE(ColorNear(At(pic, {1.5f, 0}), kSky));
}

TEST_F(RenderTest, TintAndAlphaBlendOverWhatIsBelow) {
  Box({0, 0}, {4, 4}, kWhite);
  ShapeRenderer& half = Box({0, 0}, {2, 2}, kBlack);
  half.SetAlpha(0.5f);
  ShapeRenderer& tinted = Box({0, -3}, {2, 2}, kWhite);
  // The tint multiplies the white fill, which leaves red. This box spans y from -4 to -2, so it
  // does not overlap the large white one.
  tinted.color = {1, 0, 0, 1};
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(At(pic, {0, 0}), {0.5f, 0.5f, 0.5f, 1}));
  // Outside the half black box, which ends at 1, but inside the white one, which ends at 2.
  EXPECT_TRUE(ColorNear(At(pic, {1.5f, 1.5f}), kWhite));
  EXPECT_TRUE(ColorNear(At(pic, {0, -3}), kRed));
}

TEST_F(RenderTest, OpaqueAndTranslucentShapesKeepTheirOrderWhenMixed) {
  // Opaque and translucent triangles are batched apart; the picture must not show it.
  Box({0, 0}, {4, 4}, kRed);
  ShapeRenderer& glass = Box({0, 0}, {2, 2}, kWhite);
  glass.useGradient = true;
  // Equal ends make the gradient one flat, half-transparent blue, so the translucency comes from
  // the vertex colours here and from SetAlpha on the veil below.
  glass.topColor = glass.bottomColor = {0, 0, 1, 0.5f};
  Box({0, -1.5f}, {1, 1}, kGreen);
  ShapeRenderer& veil = Box({1.5f, 1.5f}, {1, 1}, kWhite);
  veil.SetAlpha(0.5f);
  Box({1.5f, -1.5f}, {0.5f, 0.5f}, kYellow);
  Picture pic = Shot();
  // Half blue over red. The point lies above the green box, which covers y from -2 to -1.
  EXPECT_TRUE(ColorNear(At(pic, {0, 0.5f}), {0.5f, 0, 0.5f, 1}));
  EXPECT_TRUE(ColorNear(At(pic, {0, -1.5f}), kGreen));
  // Half white over red: red stays at 1, and green and blue rise to 0.5.
  EXPECT_TRUE(ColorNear(At(pic, {1.5f, 1.5f}), {1, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(ColorNear(At(pic, {1.5f, -1.5f}), kYellow));
  EXPECT_TRUE(ColorNear(At(pic, {-1.5f, 1.5f}), kRed));
}

TEST_F(RenderTest, VerticalGradientRunsFromBottomToTopOfTheShape) {
  ShapeRenderer& r = Box({0, 0}, {2, 8}, kWhite);
  r.useGradient = true;
  r.bottomColor = kBlue;
  r.topColor = kYellow;
  Picture pic = Shot();
  // The box runs from -4 to 4, so this point is 7.9 / 8 of the way up and still holds about 3 of
  // 255 of the bottom colour. The wider tolerance of 8 leaves room for that.
  EXPECT_TRUE(ColorNear(At(pic, {0, 3.9f}), kYellow, 8));
  EXPECT_TRUE(ColorNear(At(pic, {0, -3.9f}), kBlue, 8));
  EXPECT_TRUE(ColorNear(At(pic, {0, 0}), {0.5f, 0.5f, 0.5f, 1}, 8));
}

TEST_F(RenderTest, GradientTurnsWithTheObject) {
  ShapeRenderer& r = Box({0, 0}, {2, 5}, kWhite);
  r.useGradient = true;
  r.bottomColor = kBlue;
  r.topColor = kYellow;
  // Turned, the box is 5 wide and 2 tall and reaches 2.5 to each side, which still fits in the
  // picture.
  r.transform().SetLocalEulerAngles({0, 0, 90});  // its top now points to -x
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(At(pic, {-2.4f, 0}), kYellow, 8));
  EXPECT_TRUE(ColorNear(At(pic, {2.4f, 0}), kBlue, 8));
}

TEST_F(RenderTest, OutlineIsCentredOnTheEdge) {
  GameObject& o = CreateObject("Ball");
  auto& ball = o.AddComponent<ShapeRenderer>();
  ball.SetCircle(2);
  ball.fillColor = kYellow;
  // The outline covers radii from 1.85 to 2.15, so 2.1 is still black and 2.3 is sky.
  ball.outlineWidth = 0.3f;
  ball.outlineColor = kBlack;
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(At(pic, {0, 0}), kYellow));
  EXPECT_TRUE(ColorNear(At(pic, {1.5f, 0}), kYellow));
  EXPECT_TRUE(ColorNear(At(pic, {2, 0}), kBlack));
  EXPECT_TRUE(ColorNear(At(pic, {0, -2}), kBlack));
  EXPECT_TRUE(ColorNear(At(pic, {0, 2.1f}), kBlack));  // half the width reaches outside
  EXPECT_TRUE(ColorNear(At(pic, {0, 2.3f}), kSky));
}

TEST_F(RenderTest, HazardStripesAlternateAndStayInsideTheShape) {
  ShapeRenderer& zone = Box({0, 0}, {4, 2}, kYellow);
  zone.pattern = ShapePattern::HazardStripes;
  zone.patternColor = kBlack;
  zone.stripeWidth = 0.5f;
  Picture pic = Shot();
  int yellow = 0, black = 0;
  // Along the box's middle the stripes take turns; (x - y) / sqrt(2) is the distance across
  // them, a stripe on [0, 0.5) and a gap on [0.5, 1).
  for (float x = -1.9f; x < 1.9f; x += 0.05f) {
    SDL_Color c = At(pic, {x, 0});
    // A pixel blended at a stripe's edge may match neither colour and is then not counted. Of some
    // 76 samples, each colour needs more than 25.
    if (Near(c, kYellow, 10)) ++yellow;
    if (Near(c, kBlack, 10)) ++black;
  }
  EXPECT_GT(yellow, 25);
  EXPECT_GT(black, 25);
  // 0.35 / sqrt(2) is about 0.25, the middle of a stripe; 1.05 / sqrt(2) is about 0.74, the middle
  // of a gap.
  EXPECT_TRUE(ColorNear(At(pic, {0.35f, 0}), kBlack));
  EXPECT_TRUE(ColorNear(At(pic, {1.05f, 0}), kYellow));
  for (Vec2 outside : {Vec2{2.2f, 0}, Vec2{-2.2f, 0.5f}, Vec2{0, 1.2f}, Vec2{1, -1.2f}})
    EXPECT_TRUE(ColorNear(At(pic, outside), kSky)) << outside.x << ", " << outside.y;
}

TEST_F(RenderTest, ConcavePolygonLeavesItsNotchEmpty) {
  GameObject& o = CreateObject("Cup");
  auto& cup = o.AddComponent<ShapeRenderer>();
  // The notch spans x from -1 to 1 and y from -1 to 2. Filling the convex hull, or a plain fan
  // from the first corner, would paint over it.
  cup.SetPolygon({{-2, -2}, {2, -2}, {2, 2}, {1, 2}, {1, -1}, {-1, -1}, {-1, 2}, {-2, 2}});
  cup.fillColor = kGreen;
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(At(pic, {0, 1}), kSky));  // inside the notch
  EXPECT_TRUE(ColorNear(At(pic, {-1.5f, 1.5f}), kGreen));
  EXPECT_TRUE(ColorNear(At(pic, {1.5f, 1.5f}), kGreen));
  EXPECT_TRUE(ColorNear(At(pic, {0, -1.5f}), kGreen));
}

TEST_F(RenderTest, ChildIsDrawnThroughItsParentsPlacement) {
  GameObject& parent = CreateObject("Parent");
  parent.transform().SetLocalPosition({-1, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  parent.transform().SetLocalScale({2, 2, 1});
  GameObject& child = CreateObject("Child");
  child.transform().SetParent(&parent.transform(), false);
  child.transform().SetLocalPosition({1, 0, 0});  // (2, 0) scaled, (0, 2) turned, (-1, 2) moved
  auto& r = child.AddComponent<ShapeRenderer>();
  r.SetBox({1, 0.25f});  // 2 by 0.5 scaled; turned, 0.5 wide and 2 tall
  r.fillColor = kRed;
  Picture pic = Shot();
  // The box should cover x from -1.25 to -0.75 and y from 1 to 3. Without the turn of its shape it
  // would be wide instead, and the points at (-1, 2.9) and (-0.6, 2) would swap colours.
  EXPECT_TRUE(ColorNear(At(pic, {-1, 2}), kRed));
  EXPECT_TRUE(ColorNear(At(pic, {-1, 2.9f}), kRed));
  EXPECT_TRUE(ColorNear(At(pic, {-1, 3.2f}), kSky));
  EXPECT_TRUE(ColorNear(At(pic, {-0.6f, 2}), kSky));
}

TEST_F(RenderTest, LineHasRoundCapsAndJoins) {
  GameObject& o = CreateObject("Stroke");
  o.transform().SetLocalPosition({0, -2, 0});
  auto& line = o.AddComponent<LineRenderer>();
  line.SetWidth(0.5f);
  line.color = kBlue;
  // Positions are relative to the object, so in the world the line runs from (-2, -2) to (2, -2)
  // and up to (2, 1).
  line.AddPosition({-2, 0, 0});
  line.AddPosition({2, 0, 0});
  line.AddPosition({2, 3, 0});
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(At(pic, {0, -2}), kBlue));
  EXPECT_TRUE(ColorNear(At(pic, {2, 0}), kBlue));
  EXPECT_TRUE(ColorNear(At(pic, {-2.2f, -2}), kBlue));      // the start cap
  EXPECT_TRUE(ColorNear(At(pic, {-2.4f, -2}), kSky));       // beyond it
  // The join is a circle of radius 0.25 around (2, -2). This point is 0.21 from its centre, while
  // the next is 0.31 away and so outside.
  EXPECT_TRUE(ColorNear(At(pic, {2.15f, -2.15f}), kBlue));  // the rounded outer corner
  EXPECT_TRUE(ColorNear(At(pic, {2.22f, -2.22f}), kSky));   // a square corner would reach
  EXPECT_TRUE(ColorNear(At(pic, {2, 1.2f}), kBlue));        // the end cap
  EXPECT_TRUE(ColorNear(At(pic, {0, -1.5f}), kSky));
}

TEST_F(RenderTest, WithoutACameraOnlyTheBackgroundRemains) {
  Box({0, 0}, {2, 2}, kRed);
  camera_->SetEnabled(false);
  // Made before the shot, so that it captures the message logged while rendering.
  qm::test::LogCapture log;
  Picture pic = Shot();
  // The middle of the red box, so black shows both that the box is not drawn and that the camera's
  // sky colour is not used.
  EXPECT_TRUE(ColorNear(pic.At(kWidth / 2, kHeight / 2), kBlack));
  EXPECT_TRUE(log.Contains("no active camera"));
}

struct BadShot {
  const char* name;
  int width, height;
};

// Takes the camera from RenderTest, so the size is the only thing wrong with the request.
class RenderToPngRefuses : public RenderTest, public ::testing::WithParamInterface<BadShot> {};

TEST_P(RenderToPngRefuses, SizesOutsideTheRangeAndSaysWhy) {
  qm::test::LogCapture log;
  std::filesystem::path file = data_.path() / "bad.png";
  EXPECT_FALSE(RenderToPng(file, GetParam().width, GetParam().height));
  // The test's folder has no such file beforehand, so a refused shot must not leave one behind.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(log.Contains("cannot render a " + std::to_string(GetParam().width) + " x " +
                           std::to_string(GetParam().height)));
  EXPECT_TRUE(log.Contains(file.string()));
}

// The name of each case becomes the end of its test name, so it must be unique and hold only
// letters, digits or underscores. Each case has one bad side and one ordinary one.
INSTANTIATE_TEST_SUITE_P(Cases, RenderToPngRefuses,
                         ::testing::Values(BadShot{"ZeroWidth", 0, 100},
                                           BadShot{"NegativeHeight", 100, -4},
                                           BadShot{"Huge", 20000, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, UnwritableFileIsReportedWithItsPath) {
  // An ordinary file stands where the path needs a folder, so the folder cannot be created
  // whatever rights the user has.
  std::filesystem::path blocker = data_.path() / "not-a-folder";
  { std::ofstream(blocker) << "x"; }
  std::filesystem::path file = blocker / "shot.png";
  qm::test::LogCapture log;
  EXPECT_FALSE(RenderToPng(file, 32, 32));
  EXPECT_TRUE(log.Contains(file.string()));
}

TEST_F(RenderTest, MissingFoldersAreCreated) {
  // Neither "shots" nor "level" exists yet, so more than one level has to be made.
  std::filesystem::path file = data_.path() / "shots" / "level" / "00.png";
  ASSERT_TRUE(RenderToPng(file, 54, 96));
  // A file that cannot be loaded gives a 0 x 0 picture, which fails the size checks below.
  Picture pic = LoadPng(file);
  EXPECT_EQ(pic.width, 54);
  EXPECT_EQ(pic.height, 96);
}

}  // namespace
}  // namespace qm::render::test
