// An open popup's still parts come from a texture kept between frames. Every frame drawn that
// way must equal, pixel for pixel, the same frame drawn part by part, in the very frame a part
// changes (a tab, a scroll, a price, a selection, a tween), as SDL's software renderer draws a
// window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/user_data.h"
#include "engine/render/layer_cache.h"
#include "engine/render/scene_draw.h"
#include "engine/render/text.h"
#include "ui/item_shop.h"
#include "ui/screen_fixture.h"
#include "ui/shop_view.h"
#include "ui/win_view.h"

namespace qm {
namespace {

class KeptPopupTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    text_ = std::make_unique<render::TextCache>(renderer_);
    layers_ = std::make_unique<render::LayerCache>(renderer_);
  }
  void TearDown() override {
    layers_.reset();
    text_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    ScreenTest::TearDown();
  }
  // The frame as the window draws it (kept) or every part drawn, as a copy of its pixels.
  std::vector<Uint32> Picture(bool kept) {
    render::Canvas canvas(renderer_, 1080, 1920, text_.get());
    if (kept) canvas.SetLayers(layers_.get());
    render::DrawFrame(canvas);
    canvas.Flush();
    SDL_RenderFlush(renderer_);
    std::vector<Uint32> pixels(static_cast<size_t>(1080) * 1920);
    for (int y = 0; y < 1920; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(
          static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
      std::copy(row, row + 1080, pixels.begin() + static_cast<std::ptrdiff_t>(y) * 1080);
    }
    return pixels;
  }
  // A frame of the game, then its picture both ways: the number of pixels that differ.
  int FrameDiff() {
    Frames(1);
    const std::vector<Uint32> kept = Picture(true);
    const std::vector<Uint32> drawn = Picture(false);
    int differ = 0;
    for (size_t i = 0; i < kept.size(); ++i)
      differ += (kept[i] & 0xFFFFFF) != (drawn[i] & 0xFFFFFF);
    return differ;
  }
  const render::PopupCache& Kept() const { return layers_->ui(); }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<render::TextCache> text_;
  std::unique_ptr<render::LayerCache> layers_;
};

TEST_F(KeptPopupTest, TheShopKeptIsTheShopDrawnAndFollowsEachChangeInItsFrame) {
  StartLevel(2);
  UserData::_carSkinData("1101000");
  UserData::_coin(450);
  Ui().ShowShopView();
  ShopView& shop = *Ui().Shop();
  // Opening: the card scales and fades in, drawn part by part, the picture the same.
  for (int i = 0; i < 12; ++i) ASSERT_EQ(FrameDiff(), 0) << "opening frame " << i;
  RunSeconds(0.5);
  // The first still frame draws the texture, the next ones copy it.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(FrameDiff(), 0) << "still frame " << i;
  EXPECT_GT(Kept().lastCopied(), 0) << "the still shop was not kept: the test shows nothing";
  EXPECT_EQ(Kept().lastBuilt(), 0) << "a still shop is drawn into its texture once";

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"the trails tab", [&] { shop.OnClickTab(1); }},
      {"the skins tab again", [&] { shop.OnClickTab(0); }},
      {"a scroll", [&] { shop._listScroll[0]->SetVerticalNormalizedPosition(0.4f); }},
      {"the balance",
       [&] {
         UserData::_coin(120);
         shop.UpdateCoinShop();
         shop.SetupUnlockButton();
       }},
      {"another selected skin", [&] { shop.SelectItemShop(*shop._listItemShop[0][1]); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    EXPECT_EQ(FrameDiff(), 0) << "the frame of the change";
    EXPECT_EQ(FrameDiff(), 0) << "the frame after";
    EXPECT_TRUE(Kept().lastCopied() > 0 || Kept().lastFrameKept() || Kept().lastFrameCopied());
    // Once still again, the whole frame comes from its kept picture (the car still settles
    // and the clouds step beside it, which may draw a frame the usual way).
    bool copied = false;
    for (int i = 0; i < 6; ++i) {
      ASSERT_EQ(FrameDiff(), 0) << "still frame " << i;
      copied = copied || Kept().lastFrameCopied();
    }
    EXPECT_TRUE(copied) << "the still shop's frame was not copied whole";
  }
}

// Under the open shop the world changes: the kept picture of the whole frame is copied and the
// world drawn again only where it changed, until it rests; then the picture is made anew.
TEST_F(KeptPopupTest, TheShopOverAChangingWorldIsTheShopDrawn) {
  StartLevel(2);
  UserData::_carSkinData("1101000");
  Ui().ShowShopView();
  RunSeconds(5);  // the car has settled
  for (int i = 0; i < 12; ++i) ASSERT_EQ(FrameDiff(), 0) << "still frame " << i;
  ASSERT_TRUE(Kept().lastFrameCopied()) << "the still shop's frame was not copied whole";
  // A small world renderer, some of it outside the card (under the backdrop only) and some
  // under it: the one with the smallest box.
  const std::vector<Renderer*> order = render::RenderersInDrawOrder();
  const std::vector<render::WorldLook>& looks = layers_->looks();
  ASSERT_EQ(order.size(), looks.size());
  Renderer* small = nullptr;
  float least = 1080.0f * 1920 / 8;
  for (size_t k = 0; k < looks.size(); ++k) {
    const float area = (looks[k].maxX - looks[k].minX) * (looks[k].maxY - looks[k].minY);
    if (looks[k].minX < looks[k].maxX && looks[k].minY < looks[k].maxY && area < least &&
        order[k]->visible())
      least = area, small = order[k];
  }
  ASSERT_NE(small, nullptr) << "no small world renderer in the level";
  const Color own = small->color;
  const Color dim{own.r * 0.5f, own.g * 0.5f, own.b * 0.5f, own.a};
  bool redrawnInPart = false;
  for (int i = 0; i < 10; ++i) {
    small->color = i % 2 == 0 ? dim : own;  // a change in every frame
    ASSERT_EQ(FrameDiff(), 0) << "changing frame " << i;
    const SDL_Rect dirty = Kept().dirty();
    redrawnInPart = redrawnInPart || (Kept().lastFrameCopied() && dirty.w > 0 && dirty.h > 0 &&
                                      dirty.w * dirty.h < 1080 * 1920 / 4);
  }
  EXPECT_TRUE(redrawnInPart) << "the world's change was never drawn over the kept frame";
  // At rest in a colour not seen yet: kept anew after a few frames, then copied whole again.
  small->color = {own.r * 0.25f, own.g * 0.25f, own.b * 0.25f, own.a};
  bool keptAnew = false;
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(FrameDiff(), 0) << "resting frame " << i;
    keptAnew = keptAnew || Kept().lastFrameKept();
  }
  EXPECT_TRUE(keptAnew);
  EXPECT_TRUE(Kept().lastFrameCopied());
  EXPECT_EQ(Kept().dirty().w, 0) << "a world at rest is drawn again";
  small->color = own;
  EXPECT_EQ(FrameDiff(), 0) << "back in its own colour";
}

TEST_F(KeptPopupTest, TheWinScreenKeptIsTheWinScreenDrawnWhileTheNeedleAndLightTurn) {
  StartLevel(2);
  Ui().ShowWinView();
  WinView& win = *Ui()._winView;
  bool copied = false;
  // The opening, then the needle swinging and the light turning under still parts.
  for (int i = 0; i < 60; ++i) {
    ASSERT_EQ(FrameDiff(), 0) << "frame " << i;
    copied = copied || Kept().lastCopied() > 0;
  }
  EXPECT_TRUE(copied) << "nothing of the win screen was kept: the test shows nothing";
  EXPECT_TRUE(Kept().lastFrameCopied()) << "the still bottom of the win screen is not kept";
  // Claimed: the needle stops and coins fly over the card.
  win.OnClickAds();
  bool flat = false;
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(FrameDiff(), 0) << "frame " << i << " after the claim";
    flat = flat || Kept().lastFrameCopied();
  }
  EXPECT_TRUE(flat) << "no frame with the coins flying came from the kept picture";
}

}  // namespace
}  // namespace qm
