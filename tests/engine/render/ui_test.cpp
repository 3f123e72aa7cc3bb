// The UI over the world: panels and labels on the 1080 x 1920 canvas, hierarchy order,
// group opacity and a parent's scale.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui.h"
#include "render_fixture.h"

namespace qm::render::test {
namespace {

constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};

class UiTest : public RenderTest {
 protected:
  GameObject& Panel(const char* name, Vec2 center, Vec2 size, Color color,
                    GameObject* parent = nullptr) {
    GameObject& o = CreateObject(name);
    if (parent) o.transform().SetParent(&parent->transform(), false);
    auto& rect = o.AddComponent<UIRect>();
    rect.center = center;
    rect.size = size;
    o.AddComponent<Image>().color = color;
    return o;
  }
  // The shot is the canvas at a quarter of its size.
  static SDL_Color AtCanvas(const Picture& pic, Vec2 canvas) {
    return pic.At(static_cast<int>(canvas.x / 4), static_cast<int>(canvas.y / 4));
  }
};

TEST_F(UiTest, PanelsCoverTheWorldAtTheirCanvasRectangle) {
  Box({0, 0}, {4, 4}, kRed);
  Panel("Panel", {540, 960}, {400, 200}, kGreen);
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {540, 960}), kGreen));
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {730, 1050}), kGreen));
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {760, 960}), kRed));  // the world shows beside it
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {100, 100}), kSky));
}

TEST_F(UiTest, ChildrenAreDrawnOverTheirParent) {
  GameObject& back = Panel("Back", {540, 960}, {600, 600}, kRed);
  Panel("Front", {540, 960}, {200, 200}, kGreen, &back);
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {540, 960}), kGreen));
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {300, 960}), kRed));
}

TEST_F(UiTest, FillAmountKeepsTheLeftShare) {
  GameObject& bar = Panel("Bar", {540, 960}, {800, 80}, kGreen);
  bar.GetComponent<Image>()->fillAmount = 0.25f;  // 200 of 800: from 140 to 340
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {200, 960}), kGreen));
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {400, 960}), kSky));
}

struct GroupCase {
  float alpha;
  Color expected;
};

class GroupOpacity : public UiTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupOpacity, MultipliesIntoEverythingBelowIt) {
  GameObject& root = CreateObject("Popup");
  root.AddComponent<CanvasGroup>().SetAlpha(GetParam().alpha);
  GameObject& white = Panel("Card", {540, 960}, {400, 400}, {1, 1, 1, 1});
  white.transform().SetParent(&root.transform(), false);
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {540, 960}), GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupOpacity,
                         ::testing::Values(GroupCase{1, {1, 1, 1, 1}},
                                           GroupCase{0, RenderTest::kSky},
                                           GroupCase{0.5f, {0.55f, 0.6f, 0.65f, 1}}));

TEST_F(UiTest, ParentScaleShrinksChildrenTowardsItsCentre) {
  GameObject& popup = Panel("Popup", {540, 960}, {800, 800}, kRed);
  Panel("Corner", {300, 720}, {100, 100}, kGreen, &popup);
  popup.transform().SetLocalScale({0.5f, 0.5f, 1});
  // The popup now spans 340..740; its corner piece moved halfway to the centre: (420, 840).
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {420, 840}), kGreen));
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {300, 720}), kSky));
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {360, 960}), kRed));
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {320, 960}), kSky));
}

TEST_F(UiTest, LabelsDrawTheirTextInsideTheirRectangle) {
  GameObject& o = CreateObject("Title");
  auto& rect = o.AddComponent<UIRect>();
  rect.center = {540, 400};
  rect.size = {900, 200};
  auto& label = o.AddComponent<TextLabel>();
  label.fontSize = 120;
  label.color = {1, 1, 0, 1};

  auto countYellow = [&](const Picture& pic) {
    int n = 0;
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x)
        if (Near(pic.At(x, y), {1, 1, 0, 1}, 40)) {
          ++n;
          // Centred in its rectangle: 90 to 990 across, 300 to 500 down, at a quarter.
          EXPECT_TRUE(x >= 22 && x <= 248 && y >= 75 && y <= 125) << x << ", " << y;
        }
    return n;
  };
  EXPECT_EQ(countYellow(Shot()), 0);  // no text yet
  label.SetText("LEVEL 12");
  const int lit = countYellow(Shot());
  EXPECT_GT(lit, 200);
  label.SetAlpha(0);
  EXPECT_EQ(countYellow(Shot()), 0);
}

// The columns (in the quarter-size shot) where pixels near `want` are found.
struct Span {
  int lit = 0, minX = 1 << 20, maxX = -1;
};
Span SpanOf(const Picture& pic, Color want) {
  Span s;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x)
      if (Near(pic.At(x, y), want, 40)) {
        ++s.lit;
        s.minX = std::min(s.minX, x);
        s.maxX = std::max(s.maxX, x);
      }
  return s;
}

TEST_F(UiTest, LabelsSitLeftCentredOrRightInTheirRectangle) {
  GameObject& o = CreateObject("Line");
  auto& rect = o.AddComponent<UIRect>();
  rect.center = {540, 400};
  rect.size = {1000, 200};  // 40 to 1040 across: 10 to 260 at a quarter
  auto& label = o.AddComponent<TextLabel>();
  label.fontSize = 100;
  label.color = {1, 1, 0, 1};
  label.SetText("x2");
  struct Case {
    TextLabel::Align align;
    int minX, maxX;  // where the lit columns must lie
  };
  const Case cases[] = {{TextLabel::Align::Left, 10, 60},
                        {TextLabel::Align::Center, 115, 155},
                        {TextLabel::Align::Right, 210, 260}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    label.alignment = c.align;
    const Span s = SpanOf(Shot(), {1, 1, 0, 1});
    ASSERT_GT(s.lit, 20);
    EXPECT_GE(s.minX, c.minX);
    EXPECT_LE(s.maxX, c.maxX);
  }
}

TEST_F(UiTest, ALabelsShadowAndOutlineAreDrawnOnlyWhenAskedFor) {
  GameObject& o = CreateObject("Title");
  auto& rect = o.AddComponent<UIRect>();
  rect.center = {540, 400};
  rect.size = {900, 200};
  auto& label = o.AddComponent<TextLabel>();
  label.fontSize = 120;
  label.color = {1, 1, 1, 1};
  label.SetText("WIN");
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  label.shadowColor = {1, 0, 0, 0};
  label.outlineColor = blue;
  EXPECT_EQ(SpanOf(Shot(), red).lit, 0) << "a clear shadow is not drawn";
  EXPECT_EQ(SpanOf(Shot(), blue).lit, 0) << "no outline at width 0";
  label.shadowColor = red;
  label.shadowOffset = {0, 16};
  const Span shadow = SpanOf(Shot(), red);
  EXPECT_GT(shadow.lit, 10);
  label.shadowColor = {1, 0, 0, 0};
  label.outlineWidth = 8;
  const Span ring = SpanOf(Shot(), blue);
  const Span letters = SpanOf(Shot(), {1, 1, 1, 1});
  EXPECT_GT(ring.lit, 10);
  EXPECT_LT(ring.minX, letters.minX) << "the ring reaches past the letters";
  EXPECT_GT(ring.maxX, letters.maxX);
}

TEST_F(UiTest, AScrollViewCutsItsContentAtItsRectangle) {
  GameObject& view = CreateObject("Scroll");
  auto& rect = view.AddComponent<UIRect>();
  rect.center = {540, 960};
  rect.size = {400, 400};  // 760 to 1160 down
  auto& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = Panel("Content", {540, 960}, {400, 1200}, kGreen, &view);
  scroll.content = &content;
  scroll.viewHeight = 400;
  scroll.contentHeight = 1200;
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {540, 960}), kGreen));
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {540, 600}), kSky)) << "above the view";
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {540, 1300}), kSky)) << "below the view";
  Panel("After", {540, 1300}, {200, 100}, kRed);
  EXPECT_TRUE(ColorNear(AtCanvas(Shot(), {540, 1300}), kRed)) << "the cut ends with the view";
}

}  // namespace
}  // namespace qm::render::test
