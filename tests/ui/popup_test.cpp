// The popup base, the screen manager and the toast: animations on real time, the input gate,
// bring-to-front, and the toast's rate limit.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "ui/screen_fixture.h"
#include "ui/toast.h"

namespace qm {
namespace {

class PopupTest : public test::ScreenTest {};

TEST_F(PopupTest, AllFivePopupsAreMadeOnceAndParkedHidden) {
  StartLevel(2);
  UIManager& ui = Ui();
  // Shop() and SettingsPopup() make their views during this call, while the other three are read
  // as fields that must already be filled once the level has started.
  Popup* views[] = {ui._winView.get(), ui.Shop(), ui.SettingsPopup(), ui._tutorialView.get(),
                    ui._shopHintView.get()};
  for (Popup* view : views) {
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->gameObject().activeSelf()) << view->TypeName();
    EXPECT_TRUE(view->_isAllowClick) << view->TypeName();
    EXPECT_EQ(view->transform().parent(), &ui._popupParent->transform());
  }
}

TEST_F(PopupTest, TheShopIsMadeWhenFirstWantedAndOnlyOnce) {
  StartLevel(2);
  UIManager& ui = Ui();
  // Counted before Shop() is called, so the new view shows up as exactly one more child of the
  // popup parent.
  const int parked = ui._popupParent->transform().childCount();
  // The field is read directly because Shop() would itself make the view and hide what is being
  // checked.
  EXPECT_EQ(ui._shopView, nullptr) << "the shop was made before anything wanted it";
  ShopView* shop = ui.Shop();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(ui._popupParent->transform().childCount(), parked + 1);
  EXPECT_FALSE(shop->gameObject().activeSelf());
  EXPECT_FALSE(shop->_listItemShop[0].empty()) << "made but not filled with its cells";
  ui.ShowShopView();
  EXPECT_EQ(ui.Shop(), shop);
  EXPECT_TRUE(shop->gameObject().activeSelf());
  EXPECT_EQ(ui._popupParent->transform().childCount(), parked + 1) << "a second shop was made";
}

TEST_F(PopupTest, TheSettingsPopupIsMadeWhenFirstWantedAndOnlyOnce) {
  StartLevel(2);
  UIManager& ui = Ui();
  const int parked = ui._popupParent->transform().childCount();
  // Again the bare field: SettingsPopup() would create the view it is asked for.
  EXPECT_EQ(ui._settingView, nullptr) << "the settings were made before anything wanted them";
  ui.ShowSettingView();
  SettingView* settings = ui.SettingsPopup();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->gameObject().activeSelf());
  EXPECT_EQ(&ui.Settings(), settings) << "the level flow's handle is another view";
  EXPECT_EQ(ui._popupParent->transform().childCount(), parked + 1);
  ui.ShowSettingView();
  EXPECT_EQ(ui._popupParent->transform().childCount(), parked + 1) << "a second one was made";
}

TEST_F(PopupTest, AMissingOrMistypedViewIsNamedAndLeavesNothingBehind) {
  StartLevel(2);
  struct Case {
    const char* path;
    const char* logged;
  };
  // The first path has no prefab at all. The second is a real prefab whose view is a SettingView,
  // so asking for a WinView fails on the type and gives a different message.
  const Case cases[] = {{"Views/NoSuchView", "\"Views/NoSuchView\" is missing"},
                        {"Views/SettingView", "\"Views/SettingView\" has no view"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    test::LogCapture log;
    const int before = Ui()._popupParent->transform().childCount();
    EXPECT_FALSE(Ui().LoadPopup<WinView>(c.path));
    EXPECT_TRUE(log.Contains(c.logged));
    // The count must return to its old value in both cases, so an object built before its type is
    // found wrong may not stay under the popup parent.
    EXPECT_EQ(Ui()._popupParent->transform().childCount(), before);
  }
  // Without a win view the level is still won and the next one stored.
  Ui()._winView = nullptr;
  // With the pointer null this call has nothing to show, yet the win must still be counted.
  Ui().ShowWinView();
  EXPECT_EQ(Ui().Count(UIManager::View::Win), 1);
}

TEST_F(PopupTest, ShowAnimatesOnRealTimeWhileTheGameIsPaused) {
  StartLevel(2);
  // A scale of zero stops game time, so the animation can finish in the half second below only if
  // it runs on unscaled time.
  time::SetTimeScale(0);
  Ui().ShowSettingView();
  SettingView& view = *Ui().SettingsPopup();
  EXPECT_FALSE(view._isAllowClick) << "gate closed during the entry animation";
  RunSeconds(0.5);
  EXPECT_TRUE(view._isAllowClick);
  EXPECT_NEAR(view._panel->transform().localScale().x, 1, 1e-4);
  EXPECT_NEAR(view._panel->alpha(), 1, 1e-4);
  EXPECT_NEAR(view._mask->alpha(), view._targetAlpha, 1e-4);
  time::SetTimeScale(1);
}

TEST_F(PopupTest, ADoubleClickOnCloseGivesOneSoundAndOneExit) {
  StartLevel(2);
  Ui().ShowSettingView();
  RunSeconds(0.5);
  SettingView& view = *Ui().SettingsPopup();
  GameObject* close = Find(view.gameObject(), "BtnClose");
  // Drops the sounds asked for so far, so the count below covers the two taps alone.
  Audio().ClearRequests();
  Tap(close);
  // The first tap takes two frames, so this one lands early in the exit animation, when the click
  // gate is already closed.
  Tap(close);
  EXPECT_EQ(ButtonSounds(), 1);
  EXPECT_TRUE(view.gameObject().activeSelf()) << "still in its exit animation";
  RunSeconds(0.5);
  EXPECT_FALSE(view.gameObject().activeSelf());
  EXPECT_TRUE(view._isAllowClick);
  // The panel's alpha is not animated by the hide; the next show resets it.
  EXPECT_NEAR(view._panel->alpha(), 1, 1e-4);
  Ui().ShowSettingView();
  // Read with no frame run since the show, so the zero is set by the show itself and not by its
  // animation.
  EXPECT_NEAR(view._panel->alpha(), 0, 1e-4);
}

TEST_F(PopupTest, AShowDuringTheExitAnimationEndsHidden) {
  StartLevel(2);
  Ui().ShowShopView();
  RunSeconds(0.5);
  ShopView& shop = *Ui().Shop();
  shop.OnClickHide();
  // Three frames are 0.05 s, which leaves the exit animation still running when the show is asked
  // for again.
  Frames(3);
  Ui().ShowShopView();
  // Active here only means that the exit has not finished; the late show does not cancel it, as
  // the check after the wait proves.
  EXPECT_TRUE(shop.gameObject().activeSelf());
  RunSeconds(0.5);
  EXPECT_FALSE(shop.gameObject().activeSelf());
}

TEST_F(PopupTest, EveryPopupButTheTutorialComesToTheFront) {
  StartLevel(1);
  Transform& parent = Ui()._popupParent->transform();
  // The front popup is the last child of the parent, looked up anew on each call because showing a
  // popup reorders the children.
  auto last = [&] { return &parent.GetChild(parent.childCount() - 1)->gameObject(); };
  Ui().ShowSettingView();
  EXPECT_EQ(last(), &Ui().SettingsPopup()->gameObject());
  Ui().ShowTutorialView({});
  EXPECT_EQ(last(), &Ui().SettingsPopup()->gameObject()) << "the tutorial stays where it is";
  Ui().ShowShopHintView();
  EXPECT_EQ(last(), &Ui()._shopHintView->gameObject());
}

TEST_F(PopupTest, ThePopupTakesThePointerAboveTheLevelButtons) {
  StartLevel(2);
  Ui().ShowSettingView();
  // Waits out the entry animation, so the tap meets a fully open popup and not one that still
  // ignores clicks.
  RunSeconds(0.5);
  // The replay button sits under the backdrop: a tap there must not rebuild the level.
  const int tries = Controller()._tryAttempt;
  TapAt({115, 150});
  // The attempt counter stands for the rebuild: a tap that reached the replay button would change
  // it.
  EXPECT_EQ(Controller()._tryAttempt, tries);
}

TEST_F(PopupTest, AButtonIsPressedInOnlyWhileHeld) {
  StartLevel(2);
  Ui().ShowSettingView();
  RunSeconds(0.5);
  GameObject* close = Find(Ui().SettingsPopup()->gameObject(), "BtnClose");
  ASSERT_NE(close, nullptr);
  Button* button = close->GetComponent<Button>();
  const Vec2 at = close->GetComponent<UIRect>()->center;
  // Press and release are sent apart here, unlike in Tap, so the state between them can be
  // checked.
  input::InjectPointerDown(at);
  Frames(1);
  EXPECT_TRUE(button->isPressed);
  EXPECT_TRUE(Ui().SettingsPopup()->gameObject().activeSelf()) << "a click needs the release";
  // Released off the button: no click, and it springs back.
  input::InjectPointerUp({540, 1800});
  Frames(1);
  EXPECT_FALSE(button->isPressed);
  RunSeconds(0.5);
  EXPECT_TRUE(Ui().SettingsPopup()->gameObject().activeSelf());
}

struct ToastCase {
  double gap;
  int shown;
};

TEST_F(PopupTest, ToastRequestsAreRateLimited) {
  // The limit lies between the two gaps: a second request after 0.3 s is dropped, giving one
  // toast, and after 0.7 s it is let through, giving two.
  const ToastCase cases[] = {{0.3, 1}, {0.7, 2}};
  StartLevel(2);
  auto count = [&] {
    std::vector<Toast*> toasts;
    Ui().gameObject().GetComponentsInChildren<Toast>(toasts);
    return static_cast<int>(toasts.size());
  };
  for (const ToastCase& c : cases) {
    SCOPED_TRACE("gap " + std::to_string(c.gap));
    // Toasts are compared with this starting count, so the case does not depend on what else is
    // under the UI root.
    const int before = count();
    Ui().ShowToast("No Ads Available!");
    RunSeconds(c.gap);
    Ui().ShowToast("No Ads Available!");
    Frames(1);
    EXPECT_EQ(count() - before, c.shown);
    // Long enough for the toasts to end and for the rate limit to pass, so the next case starts
    // with its first request accepted.
    RunSeconds(3.5);
    EXPECT_EQ(count(), before) << "each toast destroys itself";
  }
}

}  // namespace
}  // namespace qm
