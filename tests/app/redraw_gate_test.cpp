// The window's redraw gate, drawing into a software renderer that stands in for the window:
// a frame that looks like the one shown is not drawn, any visible change is drawn in the
// frame it happens, and what the window shows is always the scene as it is (to under a pixel).
#include "app/redraw_gate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/render_fixture.h"
#include "engine/render/stage.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace qm::render::test {
namespace {

class RedrawGateTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_XRGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    gate_ = &runtime_->AddService(std::make_unique<app::RedrawGate>(renderer_));
  }
  void TearDown() override {
    RenderTest::TearDown();  // the gate and its stage go with the runtime, before the renderer
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  // Runs one frame; true when it was drawn.
  bool Frame() {
    const int before = gate_->framesDrawn();
    runtime_->Frame();
    EXPECT_EQ(gate_->lastDrawn(), gate_->framesDrawn() == before + 1);
    return gate_->framesDrawn() > before;
  }
  int DrawnOf(int frames) {
    int drawn = 0;
    for (int i = 0; i < frames; ++i) drawn += Frame() ? 1 : 0;
    return drawn;
  }
  Picture Window() {
    SDL_RenderFlush(renderer_);
    return FromSurface(surface_);
  }
  // The window's picture against the same moment drawn in full by a renderer of its own.
  void ExpectWindowShowsTheScene() {
    SDL_Surface* fresh =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(fresh);
    {
      RenderStage stage(r, false);
      stage.SetLayersKept(false);
      stage.Render();
      SDL_RenderFlush(r);
    }
    const Picture want = FromSurface(fresh), got = Window();
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(fresh);
    ASSERT_EQ(got.width, want.width);
    int off = 0;
    for (int y = 0; y < got.height; ++y)
      for (int x = 0; x < got.width; ++x) {
        const SDL_Color a = got.At(x, y), b = want.At(x, y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++off;
      }
    // A lag under a pixel may change one column of edge pixels of a moved shape, no more.
    EXPECT_LE(off, 2 * kHeight) << "pixels off";
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  app::RedrawGate* gate_ = nullptr;
};

TEST_F(RedrawGateTest, AStillSceneIsDrawnOnceThenOnlyOnTheHeartbeat) {
  Box({0, 0}, {2, 2}, {1, 0, 0, 1});
  EXPECT_TRUE(Frame());
  EXPECT_EQ(DrawnOf(30), 0);
  EXPECT_TRUE(ColorNear(At(Window(), {0, 0}), {1, 0, 0, 1}));
  // A second of frames without a change: drawn once, in case the window lost its picture.
  const double until = time::RealNow() + app::RedrawGate::kHeartbeatSeconds + 0.05;
  int drawn = 0;
  while (time::RealNow() < until) drawn += Frame() ? 1 : 0;
  EXPECT_EQ(drawn, 1);
}

// Each visible change is drawn in the frame it happens, and only then.
TEST_F(RedrawGateTest, EveryVisibleChangeIsDrawnInItsFrame) {
  ShapeRenderer& box = Box({0, 0}, {2, 2}, {1, 0, 0, 1});
  GameObject& labelObj = CreateObject("Label");
  auto& rect = labelObj.AddComponent<UIRect>();
  rect.center = {540, 300};
  rect.size = {1000, 200};
  auto& label = labelObj.AddComponent<TextLabel>();
  label.SetText("1");
  Frame();
  ASSERT_EQ(DrawnOf(3), 0);

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Change> changes{
      {"moved a pixel",
       [&] {
         box.transform().SetLocalPosition({1.0f / 48, 0, 0});
       }},
      {"recoloured",
       [&] {
         box.fillColor = {0, 1, 0, 1};
       }},
      {"hidden", [&] { box.SetVisible(false); }},
      {"shown", [&] { box.SetVisible(true); }},
      {"new text", [&] { label.SetText("2"); }},
      {"text recoloured",
       [&] {
         label.color = {0, 0, 0, 1};
       }},
      {"camera moved",
       [&] {
         const Vec3 p = camera_->transform().position();
         camera_->transform().SetPosition({p.x + 0.5f, p.y, p.z});
       }},
      {"background",
       [&] {
         camera_->backgroundColor = {0.9f, 0.9f, 0.2f, 1};
       }},
      {"shake", [&] { gate_->stage().Shake(100); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    EXPECT_TRUE(Frame());
    if (std::string(c.what) == "shake") {
      // Drawn frame after frame while it lasts (0.1 s: six frames of the test's clock; the
      // last one moves the picture by under a pixel), then still again.
      EXPECT_GE(DrawnOf(12), 4);
    }
    ExpectWindowShowsTheScene();
    EXPECT_EQ(DrawnOf(3), 0);
  }
}

// A slow creep (a car settling) is drawn once it has gone far enough to see since the frame
// shown. A shape of many corners at scattered fractions of a pixel has some corner crossing a
// rounding line in nearly every frame of the creep: it must wait as long as a box does.
TEST_F(RedrawGateTest, SlowMovesWaitUntilTheyAddUpToWhatTheEyeSees) {
  struct Shape {
    const char* what;
    bool circle;
  };
  for (const Shape& shape : {Shape{"box", false}, Shape{"circle", true}}) {
    SCOPED_TRACE(shape.what);
    ShapeRenderer& r = Box({0.013f, 0.007f}, {2, 2}, {1, 0, 0, 1});
    if (shape.circle) r.SetCircle(1.3f);
    Frame();
    // 48 pixels a world unit: a tenth of a pixel a frame, and a slight turn.
    int drawn = 0;
    for (int i = 1; i <= 30; ++i) {
      const float step = static_cast<float>(i);
      r.transform().SetLocalPosition({0.013f + 0.1f * step / 48, 0.007f, 0});
      r.transform().SetLocalEulerAngles({0, 0, 0.01f * step});
      drawn += Frame() ? 1 : 0;
      ExpectWindowShowsTheScene();
    }
    // Three pixels of travel, drawn at each three quarters of a pixel from the frame shown.
    EXPECT_GE(drawn, 3);
    EXPECT_LE(drawn, 5);
    r.gameObject().SetActive(false);
    Frame();
  }
}

TEST_F(RedrawGateTest, ABusySceneAndAHeldPointerAreDrawnEveryFrameAndAnInvalidatedOneOnce) {
  ShapeRenderer& box = Box({0, 0}, {1, 1}, {1, 0, 0, 1});
  Frame();
  for (int i = 1; i <= 40; ++i) {
    box.transform().SetLocalPosition({0.05f * static_cast<float>(i), 0, 0});
    ASSERT_TRUE(Frame()) << "frame " << i;
  }
  ExpectWindowShowsTheScene();
  // Still again: the frames already let through unprobed are drawn, then the gate probes
  // every frame again and skips.
  int drawn = 0;
  for (int i = 0; i < 20; ++i) drawn += Frame() ? 1 : 0;
  EXPECT_LE(drawn, app::RedrawGate::kMaxProbeGap + 1);
  EXPECT_FALSE(Frame());
  gate_->Invalidate();
  EXPECT_TRUE(Frame());
  EXPECT_FALSE(Frame());

  // The pointer held down (a line being drawn) draws every frame; let go, still again.
  input::InjectPointerDown({100, 100});
  EXPECT_EQ(DrawnOf(5), 5);
  input::InjectPointerUp({100, 100});
  Frame();
  EXPECT_EQ(DrawnOf(3), 0);

  gate_->SetEnabled(false);
  EXPECT_EQ(DrawnOf(5), 5);
}

}  // namespace
}  // namespace qm::render::test
