// Camera: pixels to world and back, the orthographic size rule, fitting a width, finding
// the main camera and the screen size it maps to.
#include <gtest/gtest.h>

#include "engine/device/device_backend.h"
#include "platform/render.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

using CameraTest = test::RuntimeTest;

// Checks how a camera maps pixels to world points and back, which camera counts as the main one
// and which screen size it uses by default. The mapping tests run over a table of camera position,
// orthographic size and screen; Make builds the camera from the case, and the screen is passed to
// each call. The remaining tests use the calls without a screen, or switch cameras on and off and
// watch what Main returns. World y grows upwards and pixel y downwards, so the top edge of the
// screen is pixel row 0.
struct MappingCase {
  Vec2 cameraAt;
  float orthographicSize;
  Vec2 screen;
};
void PrintTo(const MappingCase& c, std::ostream* os) {
  *os << "camera at " << c.cameraAt.x << ", " << c.cameraAt.y << ", size " << c.orthographicSize
      << ", screen " << c.screen.x << " x " << c.screen.y;
}

class CameraMapping : public CameraTest, public ::testing::WithParamInterface<MappingCase> {
 protected:
  Camera& Make() {
    GameObject& o = CreateObject("Cam");
    // The camera stands back at z = -10, while the tests expect world points from x and y alone.
    o.transform().SetLocalPosition({GetParam().cameraAt.x, GetParam().cameraAt.y, -10});
    Camera& cam = o.AddComponent<Camera>();
    cam.orthographicSize = GetParam().orthographicSize;
    return cam;
  }
};

TEST_P(CameraMapping, PixelsRoundTripThroughTheWorld) {
  Camera& cam = Make();
  const Vec2 screen = GetParam().screen;
  // The pixel {13.5, 700} lies below the 270 x 480 screen of one case, so the mapping must carry
  // on past the edges and not clamp.
  for (Vec2 px : {Vec2{0, 0}, Vec2{screen.x, screen.y}, Vec2{13.5f, 700}, Vec2{screen.x / 2, 3}}) {
    Vec2 back = cam.WorldToScreen(cam.ScreenToWorld(px, screen), screen);
    EXPECT_NEAR(back.x, px.x, 1e-2f);
    EXPECT_NEAR(back.y, px.y, 1e-2f);
  }
  // The way back is checked from world points too, with a tighter limit because a unit covers many
  // pixels. A round trip cannot notice a mistake made alike in both directions; the edge test
  // below fixes the actual values.
  for (Vec2 w : {Vec2{0, 0}, Vec2{-3.25f, 8}, Vec2{100, -40}}) {
    Vec2 back = cam.ScreenToWorld(cam.WorldToScreen(w, screen), screen);
    EXPECT_NEAR(back.x, w.x, 1e-3f);
    EXPECT_NEAR(back.y, w.y, 1e-3f);
  }
}

TEST_P(CameraMapping, OrthographicSizeIsHalfTheVisibleHeight) {
  Camera& cam = Make();
  const Vec2 screen = GetParam().screen, at = GetParam().cameraAt;
  const float size = GetParam().orthographicSize;
  // The width follows from the height and the screen's shape: size 9.6 on 1080 x 1920 gives 9.6 *
  // 1080 / 1920 = 5.4. With the camera at (3.5, -2), the bottom right pixel is then (8.9, -11.6).
  const float halfWidth = size * screen.x / screen.y;
  struct Expect {
    Vec2 pixel, world;
  };
  for (Expect e : {Expect{{screen.x / 2, screen.y / 2}, at},
                   Expect{{screen.x / 2, 0}, {at.x, at.y + size}},         // top edge
                   Expect{{screen.x / 2, screen.y}, {at.x, at.y - size}},  // bottom edge
                   Expect{{0, screen.y / 2}, {at.x - halfWidth, at.y}},    // left edge
                   Expect{{screen.x, screen.y}, {at.x + halfWidth, at.y - size}}}) {
    Vec2 w = cam.ScreenToWorld(e.pixel, screen);
    EXPECT_NEAR(w.x, e.world.x, 1e-3f) << "pixel " << e.pixel.x << ", " << e.pixel.y;
    EXPECT_NEAR(w.y, e.world.y, 1e-3f) << "pixel " << e.pixel.x << ", " << e.pixel.y;
  }
  Bounds view = cam.ViewBounds(screen);
  EXPECT_NEAR(view.Size().y, 2 * size, 1e-3f);
  EXPECT_NEAR(view.Size().x, 2 * halfWidth, 1e-3f);
}

TEST_P(CameraMapping, FitWidthPutsTheWidthEdgeToEdge) {
  Camera& cam = Make();
  const Vec2 screen = GetParam().screen, at = GetParam().cameraAt;
  // The visible width is twice the size times width over height, so 12 units on 1080 x 1920 need a
  // size of 6 * 1920 / 1080, about 10.67, whatever size the case began with.
  cam.FitWidth(12, screen);
  EXPECT_NEAR(cam.WorldToScreen(Vec3{at.x - 6, at.y, 0}, screen).x, 0, 1e-2f);
  EXPECT_NEAR(cam.WorldToScreen(Vec3{at.x + 6, at.y, 0}, screen).x, screen.x, 1e-2f);
  EXPECT_NEAR(cam.ViewBounds(screen).Size().x, 12, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraMapping,
                         ::testing::Values(MappingCase{{0, 0}, 5, {1080, 1920}},
                                           MappingCase{{3.5f, -2}, 9.6f, {1080, 1920}},
                                           MappingCase{{-1, 40}, 2.5f, {270, 480}},
                                           MappingCase{{0, 0}, 7, {1920, 1080}}));

TEST_F(CameraTest, ScreenYGrowsDownwardsAndDepthIsIgnored) {
  Camera& cam = CreateObject("Cam").AddComponent<Camera>();
  Vec2 high = cam.WorldToScreen(Vec3{0, 1, 0});
  Vec2 low = cam.WorldToScreen(Vec3{0, -1, 7});
  EXPECT_LT(high.y, low.y);
  // Exact equality is fair here: x and y are the same, and depth must not enter the sum at all.
  EXPECT_EQ(cam.WorldToScreen(Vec3{2, 0, 5}), cam.WorldToScreen(Vec3{2, 0, 0}));
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& plain = CreateObject("Plain").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &plain);
  GameObject& taggedObj = CreateObject("Tagged");
  taggedObj.SetTag("MainCamera");
  Camera& tagged = taggedObj.AddComponent<Camera>();
  // The tagged camera wins although the plain one was there first; the plain one is a fallback.
  EXPECT_EQ(Camera::Main(), &tagged);
  taggedObj.SetActive(false);
  EXPECT_EQ(Camera::Main(), &plain);
  // The object is made active again so that the disabled component is the one reason left for
  // passing the tagged camera over.
  taggedObj.SetActive(true);
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &plain);
  // The tagged camera is still disabled, so no usable camera remains and Main must return null.
  plain.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

// A device service of our own: the camera reads the screen size through the interface.
class FixedScreen final : public device::DeviceBackend {
 public:
  FixedScreen(int w, int h) : w_(w), h_(h) {}
  void Vibrate(int) override {}
  bool IsNetworkReachable() const override { return true; }
  void SetTargetFrameRate(int) override {}
  int TargetFrameRate() const override { return -1; }
  void SetVSync(bool) override {}
  void SetMultiTouch(bool) override {}
  bool MultiTouch() const override { return true; }
  float ScreenDpi() const override { return 0; }
  // Width and height are the answers that vary with the constructor; the other overrides do
  // nothing or return a constant.
  int ScreenWidth() const override { return w_; }
  int ScreenHeight() const override { return h_; }
  void OpenSystemSettings(const std::string&) override {}
  int TouchCount() const override { return 0; }

 private:
  int w_, h_;
};

TEST_F(CameraTest, ScreenIsTheDeviceScreenOrThePortraitDefault) {
  Camera& cam = CreateObject("Cam").AddComponent<Camera>();
  EXPECT_EQ(Camera::ScreenSize(), (Vec2{1080, 1920}));
  // With the default size of 5 and the camera at the origin, the right edge is 5 * 1080 / 1920 =
  // 2.8125.
  Vec2 topRight = cam.ScreenToWorld({1080, 0});
  EXPECT_NEAR(topRight.x, 5 * 1080.0f / 1920.0f, 1e-4f);
  EXPECT_NEAR(topRight.y, 5, 1e-4f);

  // Registered under the interface type, since that is what the camera looks up. The same camera
  // is used before and after, so the screen size must be read at each call: 800 x 400 is twice as
  // wide as high, which puts the right edge at 5 * 2 = 10.
  runtime_->AddService<device::DeviceBackend>(std::make_unique<FixedScreen>(800, 400));
  EXPECT_EQ(Camera::ScreenSize(), (Vec2{800, 400}));
  topRight = cam.ScreenToWorld({800, 0});
  EXPECT_NEAR(topRight.x, 10, 1e-4f);
  EXPECT_NEAR(topRight.y, 5, 1e-4f);
  EXPECT_EQ(cam.WorldToScreen(Vec3{0, 0, 0}), (Vec2{400, 200}));
}

}  // namespace
}  // namespace qm
