// LineRenderer: a line grown point by point (and edited) draws exactly like the same line
// built at once, and bad indices are refused with a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "render_fixture.h"

namespace qm::render::test {
namespace {

// Draws lines into pictures and compares pixels. NewLine gives each line the same place, width and
// colour, so two lines can differ only in what a test does to them. ExpectSameAsFreshLine draws
// the edited line, hides it, builds a second one from its width and positions and draws again; the
// pictures must be equal, so nothing else in the scene may change in between. The remaining tests
// look at single pixels, or at positions and log messages.
class LineTest : public RenderTest {
 protected:
  LineRenderer& NewLine(const char* name) {
    GameObject& o = CreateObject(name);
    o.transform().SetLocalPosition({0.5f, -1, 0});
    auto& line = o.AddComponent<LineRenderer>();
    line.SetWidth(0.4f);
    line.color = {0.9f, 0.3f, 0.2f, 1};
    return line;
  }
  Picture Draw() {
    SDL_Surface* s = RenderToSurface(kWidth, kHeight, 1);
    Picture pic = FromSurface(s);
    SDL_FreeSurface(s);
    return pic;
  }
  // Draws `grown` alone, then a line given the same points at once, alone.
  void ExpectSameAsFreshLine(LineRenderer& grown) {
    Picture a = Draw();
    // Otherwise the second picture would hold both lines, and the old one could cover up a
    // difference.
    grown.SetVisible(false);
    LineRenderer& fresh = NewLine("Fresh");
    // The width is copied because an edit may change it. Colour and transform are not, so an edit
    // that touched those would fail here.
    fresh.SetWidth(grown.width());
    fresh.SetPositions(grown.positions());
    Picture b = Draw();
    // Two empty pictures could compare equal and pass without anything drawn.
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "a grown line differs from one built at once";
  }
};

// Steps of 0.25 in x, so the 24 points used here run from -3 to 2.75 while y swings between -2 and
// 2.
Vec3 Wave(int i) {
  return {-3 + 0.25f * static_cast<float>(i), 2 * std::sin(0.4f * static_cast<float>(i)), 0};
}

struct EditCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  std::function<void(LineRenderer&)> edit;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// LineTest already brings in the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class LineEdits : public LineTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEdits, DrawLikeTheSameLineBuiltAtOnce) {
  LineRenderer& line = NewLine("Grown");
  // Grown as the game draws: one point a frame, the line drawn in between.
  for (int i = 0; i < 24; ++i) {
    // The new point sits at the origin until the next line sets it, so drawing has to wait for
    // both calls.
    line.SetPositionCount(line.positionCount() + 1);
    line.SetPosition(line.positionCount() - 1, Wave(i));
    // The last draw is at i = 21, so two points are still undrawn when the edit comes.
    if (i % 3 == 0) Draw();
  }
  GetParam().edit(line);
  ExpectSameAsFreshLine(line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEdits,
    ::testing::Values(EditCase{"AppendedOnly", [](LineRenderer&) {}},
                      EditCase{"MiddlePointMoved",
                               [](LineRenderer& l) {
                                 l.SetPosition(10, {0, -3, 0});
                               }},
                      EditCase{"FirstPointMoved",
                               [](LineRenderer& l) {
                                 l.SetPosition(0, {-4, 3, 0});
                               }},
                      EditCase{"Shrunk", [](LineRenderer& l) { l.SetPositionCount(9); }},
                      EditCase{"ShrunkThenGrown",
                               [](LineRenderer& l) {
                                 l.SetPositionCount(5);
                                 l.AddPosition({2, 2, 0});
                                 l.AddPosition({2, 2, 0});  // a repeated point
                                 l.AddPosition({3, -2, 0});
                               }},
                      EditCase{"Widened", [](LineRenderer& l) { l.SetWidth(0.8f); }},
                      EditCase{"TurnsBackOnItself",
                               [](LineRenderer& l) {
                                 // The wave ends at x = 2.75, so these two points lead back to the
                                 // left and the line crosses itself.
                                 l.AddPosition({0, 0, 0});
                                 l.AddPosition({-1, 0, 0});
                               }}),
    [](const auto& info) { return info.param.name; });

TEST_F(LineTest, OnePointIsADot) {
  LineRenderer& line = NewLine("Dot");
  line.AddPosition({0, 0, 0});
  Picture pic = Draw();
  EXPECT_TRUE(ColorNear(At(pic, {0.5f, -1}), line.color));
  // The radius is 0.2: 0.15 from the centre is still inside the dot, and 0.3 is outside.
  EXPECT_TRUE(ColorNear(At(pic, {0.5f, -0.85f}), line.color));
  EXPECT_TRUE(ColorNear(At(pic, {0.5f, -0.7f}), kSky));
  line.SetPositionCount(0);
  EXPECT_TRUE(ColorNear(At(Draw(), {0.5f, -1}), kSky));
}

TEST_F(LineTest, IndicesOutsideTheLineAreRefusedByName) {
  LineRenderer& line = NewLine("Pen");
  line.AddPosition({1, 1, 0});
  qm::test::LogCapture log;
  // With one position only index 0 is valid, so 1 is the first index past the end.
  line.SetPosition(1, {5, 5, 0});
  line.SetPosition(-1, {5, 5, 0});
  EXPECT_EQ(line.positionCount(), 1);
  EXPECT_EQ(line.GetPosition(0), (Vec3{1, 1, 0}));
  EXPECT_EQ(line.GetPosition(3), (Vec3{}));
  EXPECT_TRUE(log.Contains("LineRenderer on 'Pen': SetPosition(1) outside the 1 positions"));
  EXPECT_TRUE(log.Contains("SetPosition(-1)"));
  EXPECT_TRUE(log.Contains("GetPosition(3)"));
}

TEST_F(LineTest, NewPositionsStartAtTheOrigin) {
  LineRenderer& line = NewLine("Pen");
  line.AddPosition({1, 1, 0});
  // Growing keeps the point already there and adds two at the origin.
  line.SetPositionCount(3);
  EXPECT_EQ(line.GetPosition(1), (Vec3{}));
  EXPECT_EQ(line.GetPosition(2), (Vec3{}));
  EXPECT_EQ(line.GetPosition(0), (Vec3{1, 1, 0}));
}

}  // namespace
}  // namespace qm::render::test
