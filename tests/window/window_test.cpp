// The game in a real window (needs a display: scripts/test.sh starts Xvfb when there is
// none). Plays level 1 from pointer events pushed through SDL's queue, compares the picture
// read back from the renderer with the off-screen render of the same moment, and checks the
// letterbox, focus notices, the frame clamp and the vibration shake.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/game_window.h"
#include "app/pointer_events.h"
#include "app/redraw_gate.h"
#include "drawing/draw_utils.h"
#include "engine/render/scene_draw.h"
#include "engine/render/stage.h"
#include "level/ground.h"
#include "platform/device.h"
#include "platform/time.h"
#include "services/desktop_mobile_ads.h"
#include "startup/loading_view.h"
#include "support/run_binary.h"
#include "support/runtime_fixture.h"
#include "ui/shop_view.h"
#include "ui/ui_manager.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

#define REQUIRE_DISPLAY()                                               \
  if (!HaveDisplay())                                                   \
  FAIL() << "no display: run the suite through scripts/test.sh, which " \
            "starts Xvfb when there is none"

using RunResult = test::BinaryRun;
using test::RunBinary;

struct PlayCase {
  const char* name;
  std::vector<std::string> extra;
};

class WindowPlay : public ::testing::TestWithParam<PlayCase> {};

TEST_P(WindowPlay, LevelOneIsWonFromPointerEventsAndTheNextLevelIsStored) {
  REQUIRE_DISPLAY();
  test::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  std::vector<std::string> args{"--data-dir",
                                data,
                                "timedemo",
                                "--level",
                                "1",
                                "--stroke",
                                std::string(QM_SOURCE_DIR) + "/assets/solutions/00.json",
                                "--width",
                                "360",
                                "--height",
                                "640",
                                "--frame-log",
                                (dir.path() / "frames.jsonl").string()};
  args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());
  const RunResult r = RunBinary(dir.path(), args);
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["outcome"], "win") << r.out;
  EXPECT_EQ(j["stored_level"], 2) << r.out;
  EXPECT_GT(j["frames"].get<int>(), 60);
  // The frame log has a line for every frame, in order and in the parts of the run in turn,
  // and its drawn frames are the ones counted.
  std::ifstream log(dir.path() / "frames.jsonl");
  ASSERT_TRUE(log.good());
  const std::vector<std::string> parts{"loading", "level", "stroke", "drive"};
  size_t part = 0;
  int lines = 0, drawn = 0;
  for (std::string line; std::getline(log, line); ++lines) {
    const nlohmann::json f = nlohmann::json::parse(line);
    EXPECT_EQ(f["frame"], lines);
    while (part < parts.size() && f["phase"] != parts[part]) ++part;
    ASSERT_LT(part, parts.size()) << "frame " << lines << " out of order: " << line;
    if (f["drawn"].get<bool>()) {
      ++drawn;
      EXPECT_GT(f["triangles"].get<int>(), 0) << line;
    }
  }
  EXPECT_EQ(lines, j["frames"].get<int>());
  EXPECT_EQ(drawn, j["frames_drawn"].get<int>());
  EXPECT_EQ(parts[part], "drive") << "the log ends before the cars drove";
  // What the store holds after the process has gone.
  const RunResult stored =
      RunBinary(dir.path(), {"--data-dir", data, "prefs", "get", "current_Level"});
  EXPECT_EQ(stored.out, "2\n") << stored.err;
}

INSTANTIATE_TEST_SUITE_P(Inputs, WindowPlay,
                         ::testing::Values(PlayCase{"Mouse", {}}, PlayCase{"Finger", {"--touch"}},
                                           PlayCase{"SoftwareRenderer", {"--software"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window of the game in this process, with a private data folder.
class GameWindowTest : public ::testing::Test {
 protected:
  void Open(int width, int height, bool software = false) {
    app::WindowOptions options;
    options.software = software;
    options.dataDir = data_.path();
    options.width = width;
    options.height = height;
    std::string error;
    window_ = app::GameWindow::Open(options, error);
    ASSERT_NE(window_, nullptr) << error;
    window_->Start();
  }
  void TearDown() override { window_.reset(); }
  // Runs frames until the level allows drawing and the loading view has gone. From the second
  // start on, an app-open advert may come over the loading screen: it is closed at once.
  void RunToLevel() {
    for (int i = 0; i < 600; ++i) {
      window_->RunFrame();
      if (auto* ads = services::DesktopMobileAdsStandIn()) {
        // Other windows on the display may take the focus; the player has this one in front.
        ads->SetAppState(services::AppState::Foreground);
        if (ads->AppOpenShowing()) ads->CloseAppOpen();
      }
      auto* draw = FindFirstActive<DrawUtils>();
      LoadingView* view = LoadingView::Instance();
      if (draw && draw->_isAllowDraw && view && view->_isDoneLoading) return;
    }
    FAIL() << "the level never allowed drawing";
  }
  struct Diff {
    double meanAbs = 0;   // mean channel difference, 0-255
    double farShare = 0;  // share of pixels with a channel off by more than 64
  };
  static Diff Compare(SDL_Surface* a, SDL_Surface* b) {
    Diff d;
    const int w = std::min(a->w, b->w), h = std::min(a->h, b->h);
    long long sum = 0, far = 0;
    for (int y = 0; y < h; ++y) {
      auto* ra =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
      auto* rb =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
      for (int x = 0; x < w; ++x) {
        int worst = 0;
        for (int shift : {0, 8, 16}) {
          const int ca = (ra[x] >> shift) & 0xFF, cb = (rb[x] >> shift) & 0xFF;
          sum += std::abs(ca - cb);
          worst = std::max(worst, std::abs(ca - cb));
        }
        far += worst > 64;
      }
    }
    d.meanAbs = static_cast<double>(sum) / (3.0 * w * h);
    d.farShare = static_cast<double>(far) / (static_cast<double>(w) * h);
    return d;
  }
  void CheckKeptLayers();
  test::TempDir data_;
  std::unique_ptr<app::GameWindow> window_;
};

TEST_F(GameWindowTest, PictureReadBackMatchesTheOffscreenRenderOfTheSameMoment) {
  REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(Open(360, 640));
  RunToLevel();
  SDL_Surface* shown = window_->RunFrameAndReadBack();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->w, 360);
  EXPECT_EQ(shown->h, 640);
  // Nothing has run since that frame: the off-screen render sees the same moment.
  SDL_Surface* offscreen = render::RenderToSurface(shown->w, shown->h, 2);
  ASSERT_NE(offscreen, nullptr);
  const Diff d = Compare(shown, offscreen);
  // Edges differ (the window draws without supersampling); the content must not.
  EXPECT_LT(d.meanAbs, 6.0);
  EXPECT_LT(d.farShare, 0.03);
  // And a level picture is not a blank one: the sky is not the ground.
  SDL_Surface* black = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_XRGB8888);
  ASSERT_NE(black, nullptr);
  SDL_FillRect(black, nullptr, 0);
  EXPECT_GT(Compare(shown, black).meanAbs, 40.0);
  SDL_FreeSurface(black);
  SDL_FreeSurface(shown);
  SDL_FreeSurface(offscreen);
}

// Still layers come from textures kept between frames; they must show exactly what drawing
// every triangle shows, and a changed shape must show at once, not a frame late.
TEST_F(GameWindowTest, KeptLayersShowWhatDrawingEverythingShowsAndFollowAChange) {
  REQUIRE_DISPLAY();
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software renderer" : "accelerated renderer");
    window_.reset();
    ASSERT_NO_FATAL_FAILURE(Open(360, 640, software));
    CheckKeptLayers();
  }
}

void GameWindowTest::CheckKeptLayers() {
  RunToLevel();
  render::RenderStage& stage = window_->renderStage();
  // The same moment twice: everything unchanged is kept by the second.
  SDL_FreeSurface(window_->RedrawAndReadBack());
  SDL_Surface* before = window_->RedrawAndReadBack();
  ASSERT_NE(before, nullptr);
  EXPECT_GT(stage.layers().lastCopied(), 0) << "nothing was kept: the test shows nothing";

  auto* ground = FindFirstActive<Ground>();
  ASSERT_NE(ground, nullptr);
  auto* shape = ground->gameObject().GetComponent<ShapeRenderer>();
  ASSERT_NE(shape, nullptr);
  shape->topColor = {1, 0, 1, 1};
  shape->bottomColor = {0.5f, 0, 0.5f, 1};
  SDL_Surface* kept = window_->RedrawAndReadBack();
  stage.SetLayersKept(false);
  SDL_Surface* drawn = window_->RedrawAndReadBack();
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(drawn, nullptr);
  const Diff same = Compare(kept, drawn);
  EXPECT_LT(same.meanAbs, 0.5);
  EXPECT_LT(same.farShare, 0.001);
  // The recoloured ground shows (a stale layer would still show the old colour).
  EXPECT_GT(Compare(kept, before).meanAbs, 5.0);
  SDL_FreeSurface(before);
  SDL_FreeSurface(kept);
  SDL_FreeSurface(drawn);
}

// A renderer that lost its target textures must not have its kept layers copied again: the
// next frame draws them anew.
TEST_F(GameWindowTest, ARendererThatLostItsTargetsDrawsItsKeptLayersAnew) {
  REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(Open(360, 640));
  RunToLevel();
  render::RenderStage& stage = window_->renderStage();
  SDL_FreeSurface(window_->RedrawAndReadBack());
  SDL_FreeSurface(window_->RedrawAndReadBack());
  ASSERT_GT(stage.layers().lastCopied(), 0) << "nothing was kept: the test shows nothing";
  for (Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
    window_->RunFrame();
    EXPECT_TRUE(window_->redrawGate().lastDrawn()) << "event " << type;
    EXPECT_EQ(stage.layers().lastCopied(), 0) << "event " << type << ": a lost layer was copied";
  }
}

// An open popup's still parts come from a texture too: the shop kept looks as the shop drawn
// part by part, and a tab change shows in its frame.
TEST_F(GameWindowTest, AKeptPopupShowsWhatDrawingItShowsAndFollowsATabChange) {
  REQUIRE_DISPLAY();
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software renderer" : "accelerated renderer");
    window_.reset();
    ASSERT_NO_FATAL_FAILURE(Open(360, 640, software));
    RunToLevel();
    UIManager* ui = UIManager::Instance();
    ASSERT_TRUE(ui && ui->Shop());
    ShopView& shop = *ui->Shop();
    ui->ShowShopView();
    // Until the opening has played out (its tweens run on real time).
    for (int i = 0; i < 600 && !shop._isAllowClick; ++i) window_->RunFrame();
    ASSERT_TRUE(shop._isAllowClick) << "the shop never finished opening";
    render::RenderStage& stage = window_->renderStage();
    for (int i = 0; i < 2; ++i) SDL_FreeSurface(window_->RedrawAndReadBack());
    SDL_Surface* kept = window_->RedrawAndReadBack();
    // The software renderer keeps a card only unscaled (a scaled one shows seams between its
    // bands); the kept-popup tests draw it at 1080 x 1920.
    if (!software) {
      EXPECT_GT(stage.layers().ui().lastCopied(), 0) << "nothing of the shop was kept";
    }
    shop.OnClickTab(1);
    SDL_Surface* changed = window_->RedrawAndReadBack();
    stage.SetLayersKept(false);
    SDL_Surface* drawn = window_->RedrawAndReadBack();
    shop.OnClickTab(0);
    SDL_Surface* drawnBefore = window_->RedrawAndReadBack();
    ASSERT_TRUE(kept && changed && drawn && drawnBefore);
    for (auto [a, b, what] : {std::tuple{kept, drawnBefore, "still"},
                              std::tuple{changed, drawn, "the frame of the tab change"}}) {
      const Diff d = Compare(a, b);
      EXPECT_LT(d.meanAbs, 0.5) << what;
      EXPECT_LT(d.farShare, 0.001) << what;
    }
    EXPECT_GT(Compare(kept, changed).meanAbs, 1.0) << "the other tab does not show";
    for (SDL_Surface* s : {kept, changed, drawn, drawnBefore}) SDL_FreeSurface(s);
  }
}

TEST_F(GameWindowTest, TinyWideAndHugeWindowsStayLetterboxedPortrait) {
  REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(Open(120, 120));
  for (auto [w, h] : {std::pair{120, 120}, std::pair{900, 300}, std::pair{2400, 3000}}) {
    SDL_SetWindowSize(window_->window(), w, h);
    for (int i = 0; i < 3; ++i) window_->RunFrame();
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(window_->renderer(), &outW, &outH);
    SDL_Surface* shown = window_->RunFrameAndReadBack();
    ASSERT_NE(shown, nullptr) << w << " x " << h;
    // The picture keeps 9:16 and fits the window, centred.
    EXPECT_NEAR(static_cast<double>(shown->w) / shown->h, 9.0 / 16.0, 0.03) << w << " x " << h;
    EXPECT_LE(shown->w, outW);
    EXPECT_LE(shown->h, outH);
    EXPECT_TRUE(shown->w == outW || shown->h == outH) << "the picture should touch two sides";
    SDL_FreeSurface(shown);
  }
}

// The software renderer shows its picture through the X server's shared memory; loading an
// OpenGL driver on the way (Mesa with LLVM) would hold some 70 MB for nothing.
TEST_F(GameWindowTest, TheSoftwareRendererLoadsNoOpenGLDriver) {
  REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(Open(360, 640, true));
  for (int i = 0; i < 3; ++i) window_->RunFrame();
  std::ifstream maps("/proc/self/maps");
  ASSERT_TRUE(maps.good());
  std::string line;
  while (std::getline(maps, line)) {
    EXPECT_EQ(line.find("_dri.so"), std::string::npos) << line;
    EXPECT_EQ(line.find("libLLVM"), std::string::npos) << line;
  }
}

TEST_F(GameWindowTest, FocusChangesReachTheListeners) {
  REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(Open(180, 320));
  // The display's own focus events (with or without a window manager) come first.
  for (int i = 0; i < 10; ++i) window_->RunFrame();
  std::vector<bool> heard;
  device::AddFocusListener([&heard](bool focus) { heard.push_back(focus); });
  // Whatever the focus is now, the last two notices are a loss and a gain.
  for (Uint8 event :
       {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(window_->window());
    SDL_PushEvent(&e);
    window_->RunFrame();
  }
  ASSERT_GE(heard.size(), 2u);
  EXPECT_FALSE(heard[heard.size() - 2]);
  EXPECT_TRUE(heard.back());
}

TEST_F(GameWindowTest, AStalledFrameIsClampedAndAVibrationShakesTheViewBriefly) {
  REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(Open(180, 320));
  window_->RunFrame();
  // A stall (a window drag, a debugger) must not fast-forward the game.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  window_->RunFrame();
  EXPECT_LE(time::UnscaledDeltaTime(), app::GameWindow::kMaxFrameSeconds + 1e-6);
  EXPECT_GE(time::UnscaledDeltaTime(), app::GameWindow::kMaxFrameSeconds - 1e-6);

  EXPECT_EQ(window_->renderStage().ShakeOffset(), Vec2{});
  device::Vibrate(100);
  const double from = time::RealNow();
  window_->RunFrame();
  bool moved = false;
  while (time::RealNow() - from < 0.09) {
    moved = moved || window_->renderStage().ShakeOffset() != Vec2{};
    window_->RunFrame();
  }
  EXPECT_TRUE(moved);
  while (time::RealNow() - from < 0.12) window_->RunFrame();
  EXPECT_EQ(window_->renderStage().ShakeOffset(), Vec2{});
}

// A later start shows an app-open advert over the loading screen; the mouse closes it and
// level 1 starts.
TEST_F(GameWindowTest, TheAppOpenAdvertOverTheLoadingScreenClosesWithTheMouse) {
  REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(Open(360, 640));
  RunToLevel();  // the first start: no app-open advert
  window_.reset();
  ASSERT_NO_FATAL_FAILURE(Open(360, 640));
  services::DesktopMobileAds* ads = nullptr;
  for (int i = 0; i < 600 && !(ads && ads->AppOpenShowing()); ++i) {
    window_->RunFrame();
    ads = services::DesktopMobileAdsStandIn();
    // Other windows on the display may take the focus; the player has this one in front.
    if (ads) ads->SetAppState(services::AppState::Foreground);
  }
  ASSERT_TRUE(ads && ads->AppOpenShowing()) << "no app-open advert at the second start";
  LoadingView* view = LoadingView::Instance();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->_isDoneLoading);
  UIRect* close = nullptr;
  for (GameObject* o : AllObjects())
    if (o->name() == "Close" && o->transform().parent() &&
        o->transform().parent()->gameObject().name() == "AppOpenAd")
      close = o->GetComponent<UIRect>();
  ASSERT_NE(close, nullptr);
  app::ClickAt(*window_, close->center);
  EXPECT_FALSE(ads->AppOpenShowing());
  for (int i = 0; i < 600; ++i) {
    window_->RunFrame();
    auto* draw = FindFirstActive<DrawUtils>();
    if (draw && draw->_isAllowDraw && view->_isDoneLoading) return;
  }
  FAIL() << "level 1 never started after the advert closed";
}

}  // namespace
}  // namespace qm
