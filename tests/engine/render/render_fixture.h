#pragma once
// A headless runtime with a camera, and pictures of it read back pixel by pixel.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/scene_draw.h"
#include "platform/render.h"
#include "support/runtime_fixture.h"

namespace qm::render::test {

/// An RGBA picture.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return rgba.empty(); }
  SDL_Color At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
  bool operator==(const Picture&) const = default;
};

inline Picture FromSurface(SDL_Surface* surface) {
  Picture pic;
  if (!surface) return pic;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return pic;
  pic.width = rgba->w;
  pic.height = rgba->h;
  pic.rgba.resize(static_cast<size_t>(pic.width) * pic.height * 4);
  for (int y = 0; y < pic.height; ++y)
    std::memcpy(&pic.rgba[static_cast<size_t>(y) * pic.width * 4],
                static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(pic.width) * 4);
  SDL_FreeSurface(rgba);
  return pic;
}

inline Picture LoadPng(const std::filesystem::path& file) {
  SDL_Surface* s = IMG_Load(file.string().c_str());
  Picture pic = FromSurface(s);
  if (s) SDL_FreeSurface(s);
  return pic;
}

/// Channels within `tolerance` (of 255) of the colour.
inline bool Near(SDL_Color got, Color want, int tolerance = 4) {
  const SDL_Color w = ToSdl(want);
  return std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
         std::abs(got.b - w.b) <= tolerance;
}

/// Near() with a message saying both colours.
inline ::testing::AssertionResult ColorNear(SDL_Color got, Color want, int tolerance = 4) {
  if (Near(got, want, tolerance)) return ::testing::AssertionSuccess();
  const SDL_Color w = ToSdl(want);
  return ::testing::AssertionFailure()
         << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want ("
         << int(w.r) << ", " << int(w.g) << ", " << int(w.b) << ")";
}

class RenderTest : public qm::test::RuntimeTest {
 public:
  static constexpr Color kSky{0.1f, 0.2f, 0.3f, 1};

 protected:
  // 270 x 480 is the portrait screen at a quarter: the UI canvas maps at exactly 0.25 and
  // the default camera (orthographic size 5) shows 48 pixels per world unit.
  static constexpr int kWidth = 270, kHeight = 480;

  void SetUp() override {
    RuntimeTest::SetUp();
    GameObject& cam = CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    camera_ = &cam.AddComponent<Camera>();
    camera_->backgroundColor = kSky;
  }

  /// The pixel showing a world point in a kWidth x kHeight shot.
  Vec2 Pixel(Vec2 world) const {
    return camera_->WorldToScreen(world, {float(kWidth), float(kHeight)});
  }
  SDL_Color At(const Picture& pic, Vec2 world) const {
    Vec2 p = Pixel(world);
    return pic.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  /// Renders a PNG into the test's data folder and reads it back.
  Picture Shot(int width = kWidth, int height = kHeight) {
    std::filesystem::path file = data_.path() / ("shot" + std::to_string(shots_++) + ".png");
    EXPECT_TRUE(RenderToPng(file, width, height));
    return LoadPng(file);
  }

  ShapeRenderer& Box(Vec2 at, Vec2 size, Color fill, int order = 0) {
    GameObject& o = CreateObject("Box");
    o.transform().SetLocalPosition({at.x, at.y, 0});
    auto& r = o.AddComponent<ShapeRenderer>();
    r.SetBox(size);
    r.fillColor = fill;
    r.sortingOrder = order;
    return r;
  }

  Camera* camera_ = nullptr;
  int shots_ = 0;
};

}  // namespace qm::render::test
