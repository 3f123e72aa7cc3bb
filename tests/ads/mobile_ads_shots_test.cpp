// The shots of the mobile adverts: the app-open advert over the loading screen and level 1
// under the folded collapsible banner, each drawn over its own part of the picture.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include "support/run_binary.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

// The colour of one canvas pixel of a 1080 x 1920 shot.
SDL_Color PixelAt(const std::filesystem::path& png, int x, int y) {
  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  EXPECT_NE(loaded, nullptr) << png;
  if (!loaded) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(rgba->w, 1080);
  EXPECT_EQ(rgba->h, 1920);
  const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
  SDL_Color c{p[0], p[1], p[2], p[3]};
  SDL_FreeSurface(rgba);
  return c;
}

TEST(MobileAdsShotsTest, TheAppOpenAdvertAndTheFoldedBannerAreDrawn) {
  struct Case {
    const char* screen;
    int x, y;     // a pixel of the advert
    SDL_Color c;  // its colour, within a few steps
  };
  const Case cases[] = {
      // The app-open advert's dark backdrop beside its card, where the loading view is sky blue.
      {"app-open", 30, 960, {17, 22, 37, 255}},
      // The folded banner's white card at the bottom, under the level's ground.
      {"collapsible", 600, 1900, {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    test::TempDir dir;
    const std::filesystem::path out = dir.path() / "shot.png";
    const test::BinaryRun r =
        test::RunBinary(dir.path(), {"--data-dir", (dir.path() / "data").string(), "shot",
                                     "--screen", c.screen, "--out", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const SDL_Color got = PixelAt(out, c.x, c.y);
    EXPECT_NEAR(got.r, c.c.r, 12);
    EXPECT_NEAR(got.g, c.c.g, 12);
    EXPECT_NEAR(got.b, c.c.b, 12);
  }
}

}  // namespace
}  // namespace qm
