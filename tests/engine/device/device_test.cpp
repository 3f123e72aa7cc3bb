// The desktop device stand-in behind platform/device.h.
#include "platform/device.h"

#include <gtest/gtest.h>

#include "engine/device/desktop_device.h"
#include "support/runtime_fixture.h"

namespace qm::device {
namespace {

class DeviceTest : public qm::test::RuntimeTest {
 protected:
  // The base set-up comes first because the device is installed into the runtime it makes.
  // desktop_ is a plain pointer tied to that runtime, so tests that swap the runtime use
  // DeviceDefault below instead.
  void SetUp() override {
    RuntimeTest::SetUp();
    desktop_ = &InstallDesktopDevice(*runtime_);
  }
  DesktopDevice* desktop_ = nullptr;
};

// The label becomes the end of the test's name, so it may hold only letters, digits and
// underscores, and no two cases may share one.
struct VibrationCase {
  const char* label;
  std::vector<int> requested;
  std::vector<int> recorded;
};

class DeviceVibration : public DeviceTest, public ::testing::WithParamInterface<VibrationCase> {};

TEST_P(DeviceVibration, RecordsEachPositiveLengthInOrder) {
  for (int ms : GetParam().requested) Vibrate(ms);
  EXPECT_EQ(desktop_->vibrations(), GetParam().recorded);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceVibration,
                         ::testing::Values(VibrationCase{"none", {}, {}},
                                           VibrationCase{"one", {100}, {100}},
                                           VibrationCase{"several", {100, 100, 40}, {100, 100, 40}},
                                           VibrationCase{"zeroAndNegative", {0, -5, 100}, {100}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DeviceTest, ClearVibrationsEmptiesTheRecord) {
  Vibrate(100);
  desktop_->ClearVibrations();
  // A second vibration after clearing shows that recording goes on and that the 100 from before
  // does not come back.
  Vibrate(30);
  EXPECT_EQ(desktop_->vibrations(), std::vector<int>{30});
}

TEST_F(DeviceTest, NetworkReachabilityIsWhatTheHostSays) {
  EXPECT_TRUE(IsNetworkReachable());
  desktop_->SetNetworkReachable(false);
  EXPECT_FALSE(IsNetworkReachable());
  desktop_->SetNetworkReachable(true);
  EXPECT_TRUE(IsNetworkReachable());
}

TEST_F(DeviceTest, FrameRateAndInputSettingsAreKept) {
  // The defaults are checked before any setter runs: -1 for the frame rate, while vertical sync
  // and multi-touch are on.
  EXPECT_EQ(TargetFrameRate(), -1);
  EXPECT_TRUE(desktop_->vsync());
  EXPECT_TRUE(desktop_->multiTouch());
  SetTargetFrameRate(60);
  SetVSync(false);
  SetMultiTouch(false);
  EXPECT_EQ(TargetFrameRate(), 60);
  EXPECT_FALSE(desktop_->vsync());
  EXPECT_FALSE(desktop_->multiTouch());
}

TEST_F(DeviceTest, ScreenIsLogicalPortraitWithoutDensityUntilSet) {
  EXPECT_EQ(ScreenWidth(), 1080);
  EXPECT_EQ(ScreenHeight(), 1920);
  EXPECT_EQ(ScreenDpi(), 0.0f);
  desktop_->SetScreen(720, 1280, 320.0f);
  EXPECT_EQ(ScreenWidth(), 720);
  EXPECT_EQ(ScreenHeight(), 1280);
  EXPECT_EQ(ScreenDpi(), 320.0f);
  desktop_->SetScreen(0, -3, -1.0f);  // nonsense is brought into range
  // The lower bounds differ: a width of 0 and a height of -3 both become 1, so a screen size is
  // never zero, while the density may go down to 0, the same value as when none was set.
  EXPECT_EQ(ScreenWidth(), 1);
  EXPECT_EQ(ScreenHeight(), 1);
  EXPECT_EQ(ScreenDpi(), 0.0f);
}

TEST_F(DeviceTest, TouchCountIsWhatTheInputLayerReports) {
  EXPECT_EQ(TouchCount(), 0);
  desktop_->SetTouchCount(2);
  EXPECT_EQ(TouchCount(), 2);
  // A negative count is taken as no touches at all.
  desktop_->SetTouchCount(-1);
  EXPECT_EQ(TouchCount(), 0);
}

TEST_F(DeviceTest, OpeningSystemSettingsIsRecordedAndLogged) {
  // The capture has to stand before the call, or the line it logs would be missed.
  qm::test::LogCapture log;
  OpenSystemSettings("android.settings.WIFI_SETTINGS");
  EXPECT_EQ(desktop_->openedSettings(), std::vector<std::string>{"android.settings.WIFI_SETTINGS"});
  EXPECT_TRUE(log.Contains("android.settings.WIFI_SETTINGS"));
}

TEST_F(DeviceTest, FocusListenersHearChangesInOrderAndNotRepeats) {
  std::vector<std::string> heard;
  AddFocusListener([&](bool f) { heard.push_back(std::string("a") + (f ? "+" : "-")); });
  AddFocusListener([&](bool f) { heard.push_back(std::string("b") + (f ? "+" : "-")); });
  EXPECT_TRUE(HasFocus());
  // Only a change of state gives notice. Of the four SetFocus calls the first and third repeat the
  // current state, so each listener hears two notices, one lost and one gained.
  desktop_->SetFocus(true);  // already focused: no notice
  desktop_->SetFocus(false);
  EXPECT_FALSE(HasFocus());
  desktop_->SetFocus(false);
  desktop_->SetFocus(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"a-", "b-", "a+", "b+"}));
}

TEST_F(DeviceTest, FocusListenersMayRemoveThemselvesAndOthersDuringANotice) {
  std::vector<int> heard;
  // Declared ahead of the first listener so that its handler can refer to it. The id is filled in
  // further down, in time because handlers run only when the focus changes.
  FocusListenerId second = 0;
  FocusListenerId first = AddFocusListener([&](bool) {
    heard.push_back(1);
    // The handler goes on using its captures after removing itself, so a notice must keep a
    // running handler alive until it returns.
    RemoveFocusListener(first);
    RemoveFocusListener(second);
    AddFocusListener([&](bool) { heard.push_back(3); });
  });
  second = AddFocusListener([&](bool) { heard.push_back(2); });
  desktop_->SetFocus(false);
  EXPECT_EQ(heard, std::vector<int>{1});  // the second was removed, the new one waits
  desktop_->SetFocus(true);
  EXPECT_EQ(heard, (std::vector<int>{1, 3}));
}

TEST_F(DeviceTest, EmptyFocusHandlerIsRefusedWithAWarning) {
  qm::test::LogCapture log;
  // Id 0 stands for no listener.
  EXPECT_EQ(AddFocusListener(nullptr), 0u);
  EXPECT_TRUE(log.Contains("AddFocusListener without a handler"));
  desktop_->SetFocus(false);   // nothing to call, nothing thrown
  RemoveFocusListener(12345);  // unknown ids are ignored
}

// Without an install call the runtime gets a fresh desktop stand-in at the first call, so
// nothing leaks from one runtime to the next.
class DeviceDefault : public qm::test::RuntimeTest {};

TEST_F(DeviceDefault, EachRuntimeStartsWithAFreshStandIn) {
  EXPECT_EQ(Desktop(), nullptr);
  Vibrate(100);
  SetTargetFrameRate(30);
  ASSERT_NE(Desktop(), nullptr);
  EXPECT_EQ(Desktop()->vibrations(), std::vector<int>{100});

  // The old runtime is reset first because a plain assignment would build the new one while the
  // old still stood.
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>(options_);
  // This read is also the new runtime's first platform call, and so what makes Desktop() non-null
  // on the next line.
  EXPECT_EQ(TargetFrameRate(), -1);
  ASSERT_NE(Desktop(), nullptr);
  EXPECT_TRUE(Desktop()->vibrations().empty());
}

TEST_F(DeviceDefault, WithoutARuntimeAProcessWideStandInAnswers) {
  runtime_.reset();
  SetTargetFrameRate(42);
  EXPECT_EQ(TargetFrameRate(), 42);
  EXPECT_EQ(Desktop(), nullptr);
  runtime_ = std::make_unique<Runtime>(options_);
  EXPECT_EQ(TargetFrameRate(), -1);  // the runtime's own stand-in
}

}  // namespace
}  // namespace qm::device
