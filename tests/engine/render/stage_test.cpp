// The render stage of window mode, drawn here into a software renderer standing in for the
// window: every frame shows the scene, then the overlays.
#include "engine/render/stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// Moves its object by a step on every `every`-th frame (a cloud stepping), or on every frame
// but those (a car that rests between two physics steps).
class Stepper : public Component {
 public:
  int every = 5;
  bool pauses = false;
  void Update() override {
    const bool step = (++frames_ % every == 0) != pauses;
    if (step) transform().SetLocalPosition(transform().localPosition() + Vec3{0.05f, 0, 0});
  }

 private:
  int frames_ = 0;
};

// Something that changes now and then, inside or on top of the still world, must not make
// the kept layer be drawn anew twice per change (once without it, once with it again); and
// what is shown stays what drawing everything shows.
TEST_F(StageTest, AStepperInsideOrOnTheStillWorldDoesNotRebuildItsLayer) {
  struct Case {
    const char* name;
    int order;  // 1: between the still parts, 3: over them
    int every;
    bool pauses;
  };
  for (const Case& c : {Case{"cloud stepping between", 1, 5, false},
                        Case{"car resting now and then, on top", 3, 6, true}}) {
    SCOPED_TRACE(c.name);
    ShapeRenderer& mover = Box({-3, 2}, {0.5f, 0.3f}, {1, 1, 1, 1}, c.order);
    Stepper& stepper = mover.gameObject().AddComponent<Stepper>();
    stepper.every = c.every;
    stepper.pauses = c.pauses;
    std::vector<GameObject*> still;
    still.push_back(&Box({0, -3}, {10, 2}, {0.2f, 0.5f, 0.2f, 1}, 0).gameObject());
    for (int i = 0; i < 160; ++i)  // 320 triangles: enough to be kept
      still.push_back(&Box({-2.5f + 0.3f * (i % 16), -1.0f - 0.2f * (i / 16)}, {0.2f, 0.1f},
                           {0.4f, 0.3f, 0.1f, 1}, 2)
                           .gameObject());
    for (int f = 0; f < 20; ++f) runtime_->Frame();  // settles in
    int built = 0, copied = 0;
    for (int f = 0; f < 60; ++f) {
      runtime_->Frame();
      built += stage_->layers().lastBuilt();
      copied += stage_->layers().lastCopied();
    }
    EXPECT_LE(built, 1);
    EXPECT_EQ(copied, 60);
    // A frame that moves nothing, kept and drawn whole.
    const Picture kept = Window();
    stage_->SetLayersKept(false);
    stage_->Render();
    EXPECT_TRUE(kept == Window()) << "the kept layer shows something else";
    stage_->SetLayersKept(true);
    Destroy(mover.gameObject());
    for (GameObject* o : still) Destroy(*o);
    runtime_->Frame();
  }
}

// A cloud stepping between the sky and the ground touches neither: one kept layer holds the
// sky and everything still after the cloud that it does not touch (also a shape whose box
// reaches over the cloud, like the ground's, when its triangles do not), and the cloud is
// drawn over that layer. A still part that the cloud touches and that comes after it in the
// draw order is drawn over the cloud, as ever.
TEST_F(StageTest, AMoverIsDrawnOverTheStillPartsAroundItThatItDoesNotTouch) {
  for (int i = 0; i < 40; ++i)  // a sky of 80 triangles, drawn first
    Box({-5.0f + 0.25f * static_cast<float>(i), 0}, {0.25f, 10}, {0.3f, 0.5f, 0.9f, 1}, 0);
  ShapeRenderer& cloud = Box({-1.5f, 3}, {2, 0.5f}, {1, 1, 1, 1}, 1);  // steps 0.05 right
  cloud.gameObject().AddComponent<Stepper>().every = 5;
  for (int i = 0; i < 160; ++i)  // 320 triangles of ground decor, below the cloud
    Box({-2.5f + 0.3f * (i % 16), -1.0f - 0.2f * (i / 16)}, {0.2f, 0.1f}, {0.4f, 0.3f, 0.1f, 1}, 2);
  // An L whose box holds the cloud but whose arms pass below and to the right of it; its
  // wavy foot makes it some 50 triangles.
  GameObject& ell = CreateObject("Ell");
  auto& shape = ell.AddComponent<ShapeRenderer>();
  std::vector<Vec2> outline;
  for (int k = 0; k <= 48; ++k)
    outline.push_back({-2.7f + 0.110417f * static_cast<float>(k), k % 2 ? -3.6f : -3.5f});
  for (Vec2 p : {Vec2{2.6f, 4}, Vec2{2.2f, 4}, Vec2{2.2f, -3}, Vec2{-2.7f, -3}})
    outline.push_back(p);
  shape.SetPolygon(outline);
  shape.fillColor = {0.2f, 0.6f, 0.2f, 1};
  shape.sortingOrder = 2;
  ShapeRenderer& over = Box({-1.2f, 3}, {0.3f, 0.3f}, {0.9f, 0.2f, 0.2f, 1}, 2);  // on the cloud
  for (int f = 0; f < 20; ++f) runtime_->Frame();                                 // settles in
  int built = 0, copied = 0;
  size_t mostDrawn = 0;
  for (int f = 0; f < 60; ++f) {
    runtime_->Frame();
    built += stage_->layers().lastBuilt();
    copied += stage_->layers().lastCopied();
    if (stage_->layers().lastBuilt() == 0) mostDrawn = std::max(mostDrawn, stage_->lastTriangles());
  }
  EXPECT_LE(built, 1);
  EXPECT_EQ(copied, 60);
  // Drawn anew each frame: the cloud and the part on it, not the sky (80) nor the L (~50).
  EXPECT_GT(mostDrawn, 0u);
  EXPECT_LT(mostDrawn, 40u);
  const Picture kept = Window();
  EXPECT_TRUE(ColorNear(At(kept, over.transform().position().xy()), over.fillColor))
      << "the part after the cloud is drawn over it";
  stage_->SetLayersKept(false);
  stage_->Render();
  EXPECT_TRUE(kept == Window()) << "the kept layer shows something else";
}

// One texture is kept: it goes to the run of still parts with the most triangles, not to the
// first one big enough (a sky of 260 triangles before a cloud and a still part on it).
TEST_F(StageTest, TheKeptLayerIsTheLargestRunOfStillParts) {
  for (int i = 0; i < 130; ++i)
    Box({-2.8f + 0.043f * static_cast<float>(i), 0}, {0.05f, 10}, {0.3f, 0.5f, 0.9f, 1}, 0);
  ShapeRenderer& cloud = Box({-1.5f, 3}, {2, 0.5f}, {1, 1, 1, 1}, 1);
  cloud.gameObject().AddComponent<Stepper>().every = 5;
  Box({-1.2f, 3}, {0.3f, 0.3f}, {0.9f, 0.2f, 0.2f, 1}, 2);  // on the cloud: a new run
  for (int i = 0; i < 300; ++i)                             // 600 triangles of ground decor
    Box({-2.5f + 0.3f * (i % 16), -1.0f - 0.2f * (i / 16)}, {0.2f, 0.1f}, {0.4f, 0.3f, 0.1f, 1}, 2);
  for (int f = 0; f < 20; ++f) runtime_->Frame();
  size_t mostDrawn = 0;
  for (int f = 0; f < 30; ++f) {
    runtime_->Frame();
    EXPECT_EQ(stage_->layers().lastCopied(), 1) << "frame " << f;
    if (stage_->layers().lastBuilt() == 0) mostDrawn = std::max(mostDrawn, stage_->lastTriangles());
  }
  EXPECT_GT(mostDrawn, 260u) << "the sky is drawn as it is";
  EXPECT_LT(mostDrawn, 600u) << "the decor is drawn anew each frame instead of kept";
  const Picture kept = Window();
  stage_->SetLayersKept(false);
  stage_->Render();
  EXPECT_TRUE(kept == Window()) << "the kept layer shows something else";
}

// A shake moves the whole world for a few frames. Its frames are drawn as they are (nothing
// kept shows the world unshaken), and once it is over the still world is copied from its kept
// layer in the very next frame: the shake must not make every still part look like a mover
// that has to settle first.
TEST_F(StageTest, AShakeDrawsTheWorldAsItIsAndKeepsTheLayerForAfterIt) {
  Box({0, -3}, {10, 2}, {0.2f, 0.5f, 0.2f, 1}, 0);
  for (int i = 0; i < 160; ++i)  // 320 triangles: enough to be kept
    Box({-2.5f + 0.3f * (i % 16), -1.0f - 0.2f * (i / 16)}, {0.2f, 0.1f}, {0.4f, 0.3f, 0.1f, 1}, 2);
  for (int f = 0; f < 5; ++f) runtime_->Frame();
  ASSERT_EQ(stage_->layers().lastCopied(), 1) << "nothing was kept: the test shows nothing";
  const Picture still = Window();

  stage_->Shake(100);
  runtime_->Frame();
  int shaken = 0, moved = 0;
  for (; stage_->ShakeOffset() != Vec2{} && shaken < 30; ++shaken) {
    EXPECT_EQ(stage_->layers().lastCopied(), 0) << "shaken frame " << shaken;
    moved += !(Window() == still);
    runtime_->Frame();
  }
  ASSERT_GT(shaken, 1) << "the view never shook";
  ASSERT_LT(shaken, 30) << "the shake never ended";
  EXPECT_GT(moved, 0) << "the shake showed nothing";
  EXPECT_TRUE(still == Window()) << "after the shake the world is not back where it was";
  EXPECT_EQ(stage_->layers().lastCopied(), 1) << "the kept layer waited after the shake";
  EXPECT_EQ(stage_->layers().lastBuilt(), 0) << "the kept layer was drawn anew after the shake";
}

}  // namespace
}  // namespace qm::render::test
