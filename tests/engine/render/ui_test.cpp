// The UI over the world: panels and labels on the 1080 x 1920 canvas, hierarchy order,
// group opacity and a parent's scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>

#include "engine/render/layer_cache.h"
#include "platform/ui.h"
#include "render_fixture.h"

namespace qm::render::test {
namespace {

// Builds small scenes of panels, labels and groups, renders them and judges the picture by the
// colour of chosen pixels or by the number of lit ones. Rectangles are given in canvas units with
// y running down, and a check divides its canvas point by 4 before it reads the smaller shot. The
// tests for covering panels extend the basic fixture with a fixed scene of world, panel, cover and
// bar. They compare triangle counts as well, because the pixels under an opaque cover look the
// same whether the hidden objects were drawn or skipped.
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};

class UiTest : public RenderTest {
 protected:
  // The centre is in canvas units for a child too, not relative to the parent's rectangle. With no
  // parent given the object stays at the root.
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
    // Fractions are cut off: canvas x 730 gives 182.5 and so column 182. The last canvas column,
    // 1079, gives 269; 1080 would already be past the picture.
    return pic.At(static_cast<int>(canvas.x / 4), static_cast<int>(canvas.y / 4));
  }
};

TEST_F(UiTest, PanelsCoverTheWorldAtTheirCanvasRectangle) {
  Box({0, 0}, {4, 4}, kRed);
  Panel("Panel", {540, 960}, {400, 200}, kGreen);
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {540, 960}), kGreen));
  // The panel spans 340 to 740 across and 860 to 1060 down, so this point is just inside a corner
  // and x = 760 is 20 units past the right edge.
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {730, 1050}), kGreen));
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {760, 960}), kRed));  // the world shows beside it
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {100, 100}), kSky));
}

TEST_F(UiTest, ChildrenAreDrawnOverTheirParent) {
  GameObject& back = Panel("Back", {540, 960}, {600, 600}, kRed);
  Panel("Front", {540, 960}, {200, 200}, kGreen, &back);
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {540, 960}), kGreen));
  // Back spans 240 to 840 and Front 440 to 640, so x = 300 is on the parent alone.
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {300, 960}), kRed));
}

TEST_F(UiTest, FillAmountKeepsTheLeftShare) {
  GameObject& bar = Panel("Bar", {540, 960}, {800, 80}, kGreen);
  bar.GetComponent<Image>()->fillAmount = 0.25f;  // 200 of 800: from 140 to 340
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {200, 960}), kGreen));
  // The whole bar would reach to 940, so sky at x = 400 proves the cut at 340.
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
  // The card is moved under the group after it was built at the root, so its opacity has to follow
  // the parent it has when drawn.
  white.transform().SetParent(&root.transform(), false);
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {540, 960}), GetParam().expected));
}

// At 0.5 the result is the mean of white card and sky: red is 0.5 * 1 + 0.5 * 0.1 = 0.55.
INSTANTIATE_TEST_SUITE_P(Cases, GroupOpacity,
                         ::testing::Values(GroupCase{1, {1, 1, 1, 1}},
                                           GroupCase{0, RenderTest::kSky},
                                           GroupCase{0.5f, {0.55f, 0.6f, 0.65f, 1}}));

TEST_F(UiTest, ParentScaleShrinksChildrenTowardsItsCentre) {
  GameObject& popup = Panel("Popup", {540, 960}, {800, 800}, kRed);
  Panel("Corner", {300, 720}, {100, 100}, kGreen, &popup);
  // The child's offset from the popup's centre is halved: 540 + 0.5 * (300 - 540) = 420 across and
  // 960 + 0.5 * (720 - 960) = 840 down.
  popup.transform().SetLocalScale({0.5f, 0.5f, 1});
  // The popup now spans 340..740; its corner piece moved halfway to the centre: (420, 840).
  Picture pic = Shot();
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {420, 840}), kGreen));
  // The corner's place before scaling, now outside the popup altogether.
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

  // Counts and checks in one pass: a lit pixel outside the label's rectangle is reported with its
  // position, so each call below tests placement too.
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
  // The starting limits are an empty range, above and below any column, so the first lit pixel
  // sets both through min and max. Look at lit before using them.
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
  // Within columns 10 to 260 the ranges allow 50 columns from either edge, or 20 to each side of
  // the middle at 135. They do not overlap, so one alignment cannot pass for another.
  const Case cases[] = {{TextLabel::Align::Left, 10, 60},
                        {TextLabel::Align::Center, 115, 155},
                        {TextLabel::Align::Right, 210, 260}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    label.alignment = c.align;
    const Span s = SpanOf(Shot(), {1, 1, 0, 1});
    // Has to stop the test when nothing is lit: an empty span has minX = 1 << 20 and maxX = -1,
    // and both checks below would pass.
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
  // Red with alpha 0: a shadow drawn without regard to its alpha would show up as red pixels.
  label.shadowColor = {1, 0, 0, 0};
  label.outlineColor = blue;
  EXPECT_EQ(SpanOf(Shot(), red).lit, 0) << "a clear shadow is not drawn";
  EXPECT_EQ(SpanOf(Shot(), blue).lit, 0) << "no outline at width 0";
  label.shadowColor = red;
  // 16 canvas units are 4 rows of the shot, enough for red to show from under the white letters.
  label.shadowOffset = {0, 16};
  const Span shadow = SpanOf(Shot(), red);
  EXPECT_GT(shadow.lit, 10);
  // The shadow is cleared again so that the ring is measured without it.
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
  // The content spans 360 to 1560 down, so the points at 600 and 1300 lie on it and show sky only
  // because the view cuts it at 760 and 1160.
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

// A panel that fills every pixel of the target opaquely (the loading view while the level is
// built under it) hides the world and the UI before it: neither is drawn. Anything that lets
// a pixel through keeps them.
struct CoverCase {
  const char* what;
  bool hides;
  Vec2 center, size;
  // The defaults describe a square-cornered, opaque, full and upright panel outside any group, so
  // a row names just what it changes.
  float radius = 0, alpha = 1, fill = 1, turn = 0, group = 1;
};
// GoogleTest picks this up when it prints a parameter; otherwise it would fall back to the raw
// bytes of the struct.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.what; }

class CoveringPanel : public UiTest, public ::testing::WithParamInterface<CoverCase> {
 protected:
  static constexpr Color kCover{0.2f, 0.5f, 0.9f, 1};
  // The world, a panel of the UI under the cover, the cover and a bar on it.
  void Build(const CoverCase& c) {
    world_ = &Box({0, 0}, {4, 4}, kRed).gameObject();
    // Created before the cover, so that it comes earlier in the drawing order and lies underneath.
    under_ = &Panel("Hud", {540, 100}, {400, 100}, kRed);
    GameObject& cover = Panel("Cover", c.center, c.size, {kCover.r, kCover.g, kCover.b, c.alpha});
    auto* image = cover.GetComponent<Image>();
    image->cornerRadius = c.radius;
    image->fillAmount = c.fill;
    cover.transform().SetLocalEulerAngles({0, 0, c.turn});
    if (c.group < 1) cover.AddComponent<CanvasGroup>().SetAlpha(c.group);
    Panel("Bar", {540, 1340}, {600, 60}, kGreen, &cover);
  }
  // Triangles a frame sends (a canvas that only counts, as the window's still-frame probe).
  static size_t FrameTriangles(LayerCache* layers = nullptr, SDL_Renderer* renderer = nullptr) {
    Canvas canvas(renderer, kWidth, kHeight);
    canvas.SetLayers(layers);
    DrawFrame(canvas);
    canvas.Flush();
    return canvas.trianglesDrawn();
  }
  // The same frame without the world and the panel under the cover.
  size_t CoverAndBarTriangles() {
    // Cover and bar keep the turn, fill and fade that Build gave them, so the count is a fair
    // reference for the same case. Both objects are switched on again for the frames that follow.
    world_->SetActive(false);
    under_->SetActive(false);
    const size_t n = FrameTriangles();
    world_->SetActive(true);
    under_->SetActive(true);
    return n;
  }
  GameObject* world_ = nullptr;
  GameObject* under_ = nullptr;
};

TEST_P(CoveringPanel, HidesTheWorldAndTheUiBeforeItOnlyWhenItFillsEveryPixel) {
  const CoverCase& c = GetParam();
  Build(c);
  // Where the cover hides, the two counts agree; where it does not, the box and the panel add
  // triangles of their own. Either side may be evaluated first, as the helper restores the scene.
  EXPECT_EQ(FrameTriangles() == CoverAndBarTriangles(), c.hides) << c.what;
}

// The 1180 x 2020 cover reaches 50 units past each edge, more than its radius of 40, so the curves
// fall off the canvas. The one 1072 wide ends 8 units early, which is 2 pixels of the shot.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoveringPanel,
    ::testing::Values(
        CoverCase{"exactly the canvas", true, {540, 960}, {1080, 1920}},
        CoverCase{"past every edge by its round corners", true, {540, 960}, {1180, 2020}, 40},
        CoverCase{"round corners at the edges", false, {540, 960}, {1080, 1920}, 40},
        CoverCase{"two pixels short of the right edge", false, {536, 960}, {1072, 1920}},
        CoverCase{"translucent", false, {540, 960}, {1080, 1920}, 0, 0.98f},
        CoverCase{"partly filled", false, {540, 960}, {1080, 1920}, 0, 1, 0.99f},
        CoverCase{"turned", false, {540, 960}, {1080, 1920}, 0, 1, 1, 1},
        CoverCase{"in a faded group", false, {540, 960}, {1080, 1920}, 0, 1, 1, 0, 0.5f}));

// A plain test on a parametrized fixture: GetParam has no value here, so the case is handed to
// Build directly.
TEST_F(CoveringPanel, LeavesNoPixelOfWhatItHidesInTheShotOrTheWindow) {
  Build({"exactly the canvas", true, {540, 960}, {1080, 1920}});
  const Picture pic = Shot();
  // The four corners, and (135, 25), which is canvas (540, 100), the middle of the red panel
  // underneath.
  for (const auto& [x, y] :
       {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}, {135, 25}})
    EXPECT_TRUE(ColorNear(pic.At(x, y), kCover)) << x << ", " << y;
  EXPECT_TRUE(ColorNear(AtCanvas(pic, {540, 1340}), kGreen)) << "the bar on the cover";
  EXPECT_TRUE(ColorNear(At(pic, {0, 0}), kCover)) << "the world under it";

  // The window's path: the world's kept layers are neither made nor copied, and the frame
  // sends what the cover and the bar alone send.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_XRGB8888);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  {
    // The inner block ends the cache's life before the renderer it was made with is destroyed.
    LayerCache layers(renderer);
    const size_t alone = CoverAndBarTriangles();
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_EQ(FrameTriangles(&layers, renderer), alone) << "frame " << frame;
      EXPECT_EQ(layers.lastBuilt() + layers.lastCopied(), 0) << "frame " << frame;
    }
    // SDL may hold drawing commands back in a batch; they must reach the surface before its pixels
    // are read.
    SDL_RenderFlush(renderer);
    const SDL_Color corner = FromSurface(surface).At(kWidth - 1, kHeight - 1);
    EXPECT_TRUE(ColorNear(corner, kCover));
  }
  // The software renderer draws into the surface, so it goes first.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace qm::render::test
