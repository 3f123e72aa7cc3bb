// The loading scene: the fake progress, cutting the wait short, the late second call, the
// closing animation over the first level, the network dialog and the advert stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ads/mediation_manager.h"
#include "drawing/draw_utils.h"
#include "level/game_controller.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "startup/game_manager.h"
#include "startup/loading_scene.h"
#include "startup/loading_screen.h"
#include "startup/loading_view.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

class LoadingTest : public test::GameTest {
 protected:
  // The loading scene without the advert flow, so only the fake progress ends the wait.
  void OpenLoading(bool withAdverts = false) {
    RegisterScene("LoadingOnly", [withAdverts] { BuildLoadingScene(withAdverts); });
    LoadScene("LoadingOnly");
  }
  static LoadingScreen* Screen() { return FindFirstActive<LoadingScreen>(); }
  static bool InGameScene() { return FindFirstActive<GameController>() != nullptr; }
  static float Bar() {
    LoadingView* view = LoadingView::Instance();
    return view && view->_loadingProcessImg.get() ? view->_loadingProcessImg->fillAmount : -1;
  }
  // Runs frames until the game scene is active; returns the scaled time then (-1: never).
  double RunUntilGameScene(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      Frames(1);
      if (InGameScene()) return time::Now();
    }
    return -1;
  }
};

TEST_F(LoadingTest, FakeProgressFillsTheBarInThousandStepsThenSwitchesHalfASecondLater) {
  OpenLoading();
  ASSERT_NE(Screen(), nullptr);
  EXPECT_TRUE(LoadingScreen::isLoading);
  // At 60 frames a second each 0.01 s step lasts one frame: the bar grows 0.001 a frame.
  std::vector<float> values;
  double finishAt = -1;
  for (int i = 0; i < 1100 && finishAt < 0; ++i) {
    Frames(1);
    ASSERT_FALSE(InGameScene()) << "frame " << i;
    if (Screen()->finishing())
      finishAt = time::Now();
    else
      values.push_back(Screen()->alpha);
  }
  ASSERT_GT(finishAt, 0) << "the fake progress never finished";
  EXPECT_FALSE(LoadingScreen::isLoading);
  ASSERT_GE(values.size(), 990u);
  for (size_t i = 1; i < values.size(); ++i)
    ASSERT_NEAR(values[i] - values[i - 1], 0.001f, 1e-5f) << "step " << i;
  EXPECT_NEAR(values.back(), 1.0f, 0.002f);
  EXPECT_NEAR(finishAt, 1000 / 60.0, 3 / 60.0);  // one step per frame

  const double switchedAt = RunUntilGameScene(60);
  ASSERT_GT(switchedAt, 0);
  EXPECT_NEAR(switchedAt - finishAt, 0.5, 2 / 60.0);
  EXPECT_FLOAT_EQ(Bar(), 1.0f);
  // The start-up object survives the switch; the loading screen does not.
  EXPECT_NE(FindFirstActive<GameManager>(), nullptr);
  EXPECT_EQ(Screen(), nullptr);
}

TEST_F(LoadingTest, CutShortTheBarWaitsThenFillsToNinetyNineInHalfASecondAndJumpsToOne) {
  OpenLoading();
  Frames(200);
  // The advert flow opens an app-open advert: the fake progress stops where it is.
  LoadingScreen::isLoading = false;
  Frames(2);
  const float v = Screen()->alpha;
  EXPECT_GT(v, 0.15f);
  EXPECT_LT(v, 0.25f);
  Frames(120);
  EXPECT_FLOAT_EQ(Screen()->alpha, v);
  EXPECT_NEAR(Bar(), v, 1e-6f);
  EXPECT_FALSE(InGameScene());

  // The advert closes.
  Screen()->LoadSceneImmediately();
  const double start = time::Now();
  Frames(15);  // a quarter of a second: on its way, not there yet
  EXPECT_GT(Screen()->alpha, v);
  EXPECT_LT(Screen()->alpha, 0.99f);
  // The bar is read from the view: the loading screen goes with the switch.
  float last = Bar();
  double reached = -1;
  for (int i = 0; i < 60 && !InGameScene(); ++i) {
    Frames(1);
    EXPECT_GE(Bar(), last);
    last = Bar();
    if (last >= 1.0f && reached < 0) reached = time::Now();
  }
  EXPECT_FLOAT_EQ(last, 1.0f);
  EXPECT_NEAR(reached - start, 0.5, 2 / 60.0);
  EXPECT_GE(RunUntilGameScene(5), 0);
}

TEST_F(LoadingTest, ALateSecondCallIsIgnoredWithALogLine) {
  OpenLoading();
  Frames(30);
  Screen()->LoadSceneImmediately();
  Frames(10);
  const float midway = Screen()->alpha;
  test::LogCapture log;
  Screen()->LoadSceneImmediately();  // while finishing: must not restart the bar
  Frames(1);
  EXPECT_GE(Screen()->alpha, midway);
  EXPECT_TRUE(log.Contains("LoadSceneImmediately ignored"));
  const double switchedAt = RunUntilGameScene(60);
  EXPECT_NEAR(switchedAt, 30 / 60.0 + 0.5, 3 / 60.0);
  // After the switch the loading screen is gone; a caller finds none to call.
  EXPECT_EQ(LoadingScreen::Instance(), nullptr);
}

TEST_F(LoadingTest, ClosingAnimationDrivesTheCarAcrossThenAsksForTheBannerOnce) {
  OpenLoading();
  Frames(5);
  LoadingView* view = LoadingView::Instance();
  ASSERT_NE(view, nullptr);
  GameObject* car = view->_carRecTrans.get();
  ASSERT_NE(car, nullptr);
  Screen()->LoadSceneImmediately();
  Frames(30);  // the bar is full and the closing animation has begun
  ASSERT_TRUE(InGameScene() || RunUntilGameScene(5) > 0);
  const double doneFrom = time::Now() - 1 / 60.0;
  const size_t bannersBefore = Ads().bannerRequests.size();
  test::LogCapture log;
  auto collapsibleRequests = [&log] {
    int n = 0;
    for (const std::string& line : log.lines())
      n += line.find("==> admob banner:") != std::string::npos;
    return n;
  };
  std::vector<float> xs;
  float tireAngle = 0;
  double hiddenAt = -1;
  for (int i = 0; i < 180 && hiddenAt < 0; ++i) {
    Frames(1);
    xs.push_back(car->transform().localPosition().x);
    if (GameObject* tire = view->_carTires.front().get())
      tireAngle = tire->transform().localEulerAngles().z;
    if (view->_isDoneLoading) hiddenAt = time::Now();
  }
  ASSERT_GT(hiddenAt, 0) << "the closing animation never ended";
  EXPECT_NEAR(hiddenAt - doneFrom, LoadingView::kClosingSeconds, 3 / 60.0);
  EXPECT_FALSE(view->gameObject().activeSelf());
  // In from the left, a stop at 35, then out to the right.
  EXPECT_LT(xs.front(), -300);
  EXPECT_NEAR(xs[42], 35, 3);
  EXPECT_FLOAT_EQ(xs.back(), 600);
  EXPECT_LT(tireAngle, -360);  // several incremental half turns
  ASSERT_EQ(Ads().bannerRequests.size(), bannersBefore + 1);
  EXPECT_TRUE(Ads().bannerRequests.back());
  EXPECT_EQ(collapsibleRequests(), 1);
  Frames(60);
  EXPECT_EQ(Ads().bannerRequests.size(), bannersBefore + 1);
  EXPECT_EQ(collapsibleRequests(), 1);
}

// The level under the closing animation already allows drawing (0.4 s after its map is
// built), but the loading panel is on top of it: a stroke made then goes nowhere, even one
// still held when the panel goes. Once loading is done the same stroke starts the level.
TEST_F(LoadingTest, TheLoadingPanelTakesThePointerUntilLoadingIsDone) {
  OpenLoading(true);
  ASSERT_GT(RunUntilGameScene(60), 0);
  LoadingView* view = LoadingView::Instance();
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 60 && !Draw()._isAllowDraw; ++i) Frames(1);
  ASSERT_TRUE(Draw()._isAllowDraw);
  ASSERT_FALSE(view->_isDoneLoading) << "the closing animation should still be playing";
  const std::vector<Vec2> stroke = Row({-6.8f, 6}, 8, 0.15f);

  DrawStroke(stroke, 1);
  EXPECT_FALSE(Draw()._isStartDrawing);
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(Controller().attemptLog().starts, 0);

  // Pressed during the animation and dragged on after it has ended: still nothing.
  Press(stroke.front());
  for (int i = 0; i < 150 && !view->_isDoneLoading; ++i) Frames(1);
  ASSERT_TRUE(view->_isDoneLoading);
  for (size_t i = 1; i < stroke.size(); ++i) {
    MoveTo(stroke[i]);
    Frames(1);
  }
  Release(stroke.back());
  Frames(1);
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(Controller().attemptLog().starts, 0);
  EXPECT_TRUE(Draw()._isAllowDraw);

  DrawStroke(stroke, 1);
  Frames(1);
  EXPECT_EQ(LineCount(), 1);
  EXPECT_EQ(Controller().attemptLog().starts, 1);
}

TEST_F(LoadingTest, NetworkDialogFollowsTheDeviceWithinAFrame) {
  OpenLoading(true);
  ASSERT_GE(RunUntilGameScene(60), 0);
  GameManager* manager = FindFirstActive<GameManager>();
  ASSERT_NE(manager, nullptr);
  GameObject* dialog = manager->_internetDailog.get();
  ASSERT_NE(dialog, nullptr);
  Frames(1);
  EXPECT_FALSE(dialog->activeSelf());
  Device().SetNetworkReachable(false);
  Frames(1);
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_EQ(time::TimeScale(), 1.0f);  // nothing is paused
  Device().SetNetworkReachable(true);
  Frames(1);
  EXPECT_FALSE(dialog->activeSelf());

  // Its button asks for the Wi-Fi settings screen.
  Device().SetNetworkReachable(false);
  Frames(1);
  std::vector<Button*> buttons;
  dialog->GetComponentsInChildren(buttons);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_TRUE(buttons.front()->Click());
  ASSERT_EQ(Device().openedSettings().size(), 1u);
  EXPECT_EQ(Device().openedSettings().front(), "android.settings.WIFI_SETTINGS");
}

TEST_F(LoadingTest, WithoutAnAppOpenAdvertTheAdvertFlowEndsTheWaitOnceConsentHasAnswered) {
  // A first launch shows no app-open advert: the remote answer comes in the first frame, the
  // consent stand-in answers within 0.2 s, then the bar fills in 0.5 s.
  OpenLoading(true);
  const double switchedAt = RunUntilGameScene(120);
  ASSERT_GT(switchedAt, 0);
  EXPECT_LT(switchedAt, 0.8);
  EXPECT_FALSE(LoadingScreen::isLoading);
}

}  // namespace
}  // namespace qm
