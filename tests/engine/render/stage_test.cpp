// The render stage of window mode, drawn here into a software renderer standing in for the
// window: every frame shows the scene, then the overlays.
#include "engine/render/stage.h"

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace qm::render::test {
namespace {

class StageTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_XRGB8888);
    window_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    stage_ = &InstallRenderer(*runtime_, window_, false);
  }
  void TearDown() override {
    RenderTest::TearDown();  // the stage goes with the runtime, before its renderer
    SDL_DestroyRenderer(window_);
    SDL_FreeSurface(surface_);
  }
  Picture Window() {
    SDL_RenderFlush(window_);
    return FromSurface(surface_);
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* window_ = nullptr;
  RenderStage* stage_ = nullptr;
};

// Moves its object in LateUpdate: the frame must show where it ended up.
class LateMover : public Component {
 public:
  void LateUpdate() override { transform().SetLocalPosition({1.5f, 0, 0}); }
};

TEST_F(StageTest, EachFrameShowsTheSceneAfterLateUpdate) {
  ShapeRenderer& box = Box({-1.5f, 0}, {1, 1}, {1, 0, 0, 1});
  box.gameObject().AddComponent<LateMover>();
  runtime_->Frame();
  Picture pic = Window();
  EXPECT_TRUE(ColorNear(At(pic, {1.5f, 0}), {1, 0, 0, 1}));
  EXPECT_TRUE(ColorNear(At(pic, {-1.5f, 0}), kSky));
  EXPECT_GT(stage_->lastTriangles(), 0u);

  box.SetVisible(false);
  runtime_->Frame();
  EXPECT_TRUE(ColorNear(At(Window(), {1.5f, 0}), kSky));
}

TEST_F(StageTest, OverlaysAreDrawnLastInTheOrderAdded) {
  Box({0, 0}, {8, 8}, {1, 0, 0, 1});
  auto cover = [](Color c, float size) {
    return [c, size](Canvas& canvas) {
      const float w = static_cast<float>(canvas.width()) * size;
      canvas.AddMesh(Affine{}, {{0, 0}, {w, 0}, {w, w}, {0, w}}, {0, 1, 2, 0, 2, 3}, c);
    };
  };
  stage_->AddOverlay(cover({0, 0, 1, 1}, 1.0f));
  stage_->AddOverlay(cover({0, 1, 0, 1}, 0.5f));
  runtime_->Frame();
  Picture pic = Window();
  EXPECT_TRUE(ColorNear(pic.At(10, 10), {0, 1, 0, 1}));
  EXPECT_TRUE(ColorNear(pic.At(kWidth - 10, kWidth - 10), {0, 0, 1, 1}));
  EXPECT_TRUE(ColorNear(pic.At(kWidth / 2, kHeight - 100), {1, 0, 0, 1}));
}

}  // namespace
}  // namespace qm::render::test
