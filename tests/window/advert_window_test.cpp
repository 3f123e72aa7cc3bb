// A house advert in a real window (needs a display: scripts/test.sh starts Xvfb when there is
// none): after a win the interstitial covers the game, game time stands still under it, and
// the mouse closes it with the card's close button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ads/mediation_manager.h"
#include "app/game_window.h"
#include "app/pointer_events.h"
#include "core/event_manager.h"
#include "drawing/draw_utils.h"
#include "engine/device/desktop_device.h"
#include "platform/store.h"
#include "platform/time.h"
#include "services/desktop_mediation.h"
#include "startup/loading_view.h"
#include "support/runtime_fixture.h"
#include "ui/ui_manager.h"
#include "ui/win_view.h"

namespace qm {
namespace {

using Showing = services::DesktopMediation::Showing;

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

class AdvertWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_FAIL() << "no display: run the suite through scripts/test.sh";
    // Remote values that let an interstitial follow the first win, and a short countdown.
    std::ofstream(data_.path() / "remote_config.json") << R"({
      "hien_qc": true, "ads_interval": 0, "ads_local_show": 0, "resume_ads": false,
      "is_mrec_admob": 0, "show_collap_ad": false, "collap_interval": 30,
      "time_reload_collap_ad": 20, "show_open_ads": false, "show_open_ads_first_open": false})";
    std::ofstream(data_.path() / "services.json")
        << R"({"mediation": {"latencySeconds": 0.1, "interstitialSeconds": 1}})";
    app::WindowOptions options;
    options.dataDir = data_.path();
    options.width = 360;
    options.height = 640;
    std::string error;
    window_ = app::GameWindow::Open(options, error);
    ASSERT_NE(window_, nullptr) << error;
    window_->Start();
  }
  void TearDown() override { window_.reset(); }
  // Runs frames until `done` holds, for at most `seconds` of the window's time. The window
  // is told it has the focus before each frame: other windows on a shared test display take
  // it now and then, and the advert's countdown waits while the game has none.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = time::RealNow() + seconds;
    while (time::RealNow() < end) {
      if (done()) return true;
      if (device::DesktopDevice* desktop = device::Desktop()) desktop->SetFocus(true);
      window_->RunFrame();
    }
    return done();
  }
  void Click(Vec2 canvas) { app::ClickAt(*window_, canvas); }
  test::TempDir data_;
  std::unique_ptr<app::GameWindow> window_;
};

TEST_F(AdvertWindowTest, AfterAWinTheHouseAdvertFreezesTheGameAndTheMouseClosesIt) {
  ASSERT_TRUE(RunUntil(
      [] {
        auto* draw = FindFirstActive<DrawUtils>();
        LoadingView* view = LoadingView::Instance();
        return draw && draw->_isAllowDraw && view && view->_isDoneLoading;
      },
      10))
      << "level 1 never allowed drawing";
  store::SetInt("start_game", 1);  // the player has drawn before
  services::DesktopMediation* network = services::InstalledDesktopMediation();
  ASSERT_NE(network, nullptr);
  ASSERT_TRUE(RunUntil([&] { return network->IsInterstitialReady(); }, 5));

  EventManager::Instance()->onGameWin.Invoke();
  ASSERT_TRUE(RunUntil([&] { return network->showing() == Showing::Interstitial; }, 5))
      << "no interstitial after the win";
  EXPECT_EQ(time::TimeScale(), 0);
  EXPECT_TRUE(MediationManager::Instance()->IsShowingAds());

  // The close button is refused while the countdown runs, then closes the advert.
  Click({900, 380});
  EXPECT_EQ(network->showing(), Showing::Interstitial);
  ASSERT_TRUE(RunUntil([&] { return network->countdownLeft() <= 0; }, 3));
  window_->RunFrame();
  Click({900, 380});
  EXPECT_TRUE(RunUntil([&] { return !MediationManager::Instance()->IsShowingAds(); }, 1));
  EXPECT_EQ(network->showing(), Showing::None);
  EXPECT_EQ(time::TimeScale(), 1);
  UIManager* ui = UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->_winView && ui->_winView.get()->gameObject().activeSelf())
      << "the win screen is still there";
}

}  // namespace
}  // namespace qm
