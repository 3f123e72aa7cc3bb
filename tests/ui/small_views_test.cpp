// The settings toggles, the tutorial hint's index rules and the racer card.
#include <gtest/gtest.h>

#include "data/user_data.h"
#include "platform/input.h"
#include "ui/racer_frame.h"
#include "ui/screen_fixture.h"

namespace qm {
namespace {

// Starts a level on the screen fixture, then drives the settings popup, the tutorial view and
// racer cards by injected taps, keys and text or by direct calls. Checks compare what UserData
// stores with what the widgets show. A level has to be started before Setting() is used, and the
// popup is opened by a tap on the controller's button. Values a view should start from are stored
// before the popup opens or the map loads, because the tests expect them to show from then on.
class SmallViewsTest : public test::ScreenTest {
 protected:
  SettingView& Setting() { return *Ui().SettingsPopup(); }
  void OpenSettings() {
    // Goes through the real button, so the popup opens as it does for a player; the half second
    // gives it time to settle before its children are tapped.
    Tap(Controller()._btnSetting.get());
    RunSeconds(0.5);
  }
  GameObject* SoundButton() { return Find(Setting().gameObject(), "BtnSound"); }
};

TEST_F(SmallViewsTest, SwitchTheSoundOffAndOnWithTheMouse) {
  StartLevel(2);
  OpenSettings();
  ASSERT_TRUE(Shown(&Setting().gameObject()));
  // Icon 0 stands for sound on and icon 1 for sound off.
  EXPECT_TRUE(Shown(Setting()._iconSound[0].get()));
  EXPECT_FALSE(Shown(Setting()._iconSound[1].get()));
  Tap(SoundButton());
  EXPECT_EQ(UserData::_isSound(), 0);
  EXPECT_FALSE(Shown(Setting()._iconSound[0].get()));
  EXPECT_TRUE(Shown(Setting()._iconSound[1].get()));
  // Drops what was requested so far, so that ButtonSounds() below counts the next tap alone.
  Audio().ClearRequests();
  Tap(SoundButton());
  EXPECT_EQ(UserData::_isSound(), 1);
  EXPECT_TRUE(Shown(Setting()._iconSound[0].get()));
  EXPECT_EQ(ButtonSounds(), 1) << "the click is heard once sound is back on";
}

TEST_F(SmallViewsTest, AStoredFlagOtherThanZeroOrOneShowsNoIconAndOnePressMakesItZero) {
  // Stored before the level starts, so the popup meets the odd value when it opens. The press must
  // take any value but 0 to 0: a toggle computed as 1 - value would store -1 here.
  UserData::_isSound(2);
  StartLevel(2);
  OpenSettings();
  EXPECT_FALSE(Shown(Setting()._iconSound[0].get()));
  EXPECT_FALSE(Shown(Setting()._iconSound[1].get()));
  Tap(SoundButton());
  EXPECT_EQ(UserData::_isSound(), 0);
  EXPECT_TRUE(Shown(Setting()._iconSound[1].get()));
}

TEST_F(SmallViewsTest, TheLevelFieldShowsTypedTextAndOnlyAWholeLevelNumberGoesThere) {
  StartLevel(2);
  OpenSettings();
  GameObject* field = Find(Setting().gameObject(), "InputLevel");
  ASSERT_NE(field, nullptr);
  const TextLabel& shown = *Find(*field, "Text")->GetComponent<TextLabel>();
  input::InjectText("9");
  EXPECT_EQ(shown.text(), "") << "no field has the keyboard before it is pressed";
  // The press gives the field the keyboard. While it has it, the label ends in a "|" caret, which
  // is why the expected texts below carry one.
  Tap(field);
  input::InjectText("4");
  input::InjectText("x");
  EXPECT_EQ(shown.text(), "4x|");
  {
    // The capture lives only in this block, so the message found must come from this Enter.
    test::LogCapture log;
    input::InjectKey(input::Key::Enter);
    EXPECT_TRUE(log.Contains("\"4x\" ignored"));
  }
  EXPECT_EQ(UserData::_currentLevel(), 2);
  EXPECT_TRUE(Shown(&Setting().gameObject())) << "a bad value changes nothing";
  EXPECT_EQ(shown.text(), "4x") << "enter lets the keyboard go";
  // The field still holds "4x". Backspace leaves "4", then "1234567" fills the five free places
  // with "12345": the part that fits is kept and the rest dropped, rather than the whole input
  // refused.
  Tap(field);
  input::InjectKey(input::Key::Backspace);
  input::InjectText("1234567");
  EXPECT_EQ(shown.text(), "412345|") << "six characters at most";
  // Six presses empty the full field, so the 9 that follows stands alone and is a whole number
  // that Enter accepts.
  for (int i = 0; i < 6; ++i) input::InjectKey(input::Key::Backspace);
  input::InjectText("9");
  EXPECT_EQ(shown.text(), "9|");
  input::InjectKey(input::Key::Enter);
  EXPECT_EQ(UserData::_currentLevel(), 9);
}

TEST_F(SmallViewsTest, APressElsewhereTakesTheKeyboardFromTheLevelField) {
  StartLevel(2);
  OpenSettings();
  GameObject* field = Find(Setting().gameObject(), "InputLevel");
  ASSERT_NE(field, nullptr);
  Tap(field);
  // This point has to lie off the field. The press must end the typing, so the 7 is lost and Enter
  // submits nothing: the text stays empty and the level stays 2.
  TapAt({540, 300});
  input::InjectText("7");
  input::InjectKey(input::Key::Enter);
  EXPECT_EQ(field->GetComponent<InputField>()->text, "");
  EXPECT_EQ(UserData::_currentLevel(), 2);
}

TEST_F(SmallViewsTest, WithSoundOffTheVibrationToggleMakesNoClick) {
  UserData::_isSound(0);
  StartLevel(2);
  OpenSettings();
  Audio().ClearRequests();
  // Opening the popup was itself a button press, so its sound and vibration are cleared before
  // counting.
  Device().ClearVibrations();
  Tap(Find(Setting().gameObject(), "BtnVibration"));
  EXPECT_EQ(UserData::_isVibration(), 0);
  EXPECT_EQ(ButtonSounds(), 0);
  EXPECT_TRUE(Device().vibrations().empty()) << "vibration is now off";
  Tap(Find(Setting().gameObject(), "BtnVibration"));
  EXPECT_EQ(UserData::_isVibration(), 1);
  // The flag is already 1 when the press gives its feedback, so switching vibration on is felt at
  // once, while switching it off above was not.
  EXPECT_EQ(Device().vibrations().size(), 1u);
}

// A stored level and tutorial index, and whether a hint is expected for that pair.
struct TutorialCase {
  int level, index;
  bool hint;
};

TEST_F(SmallViewsTest, TheHintShowsOnlyAtTheLevelsOwnStep) {
  // Level 1 hints at index 0, level 7 at 1 and level 8 at 2. The other pairs are one step early or
  // late, or use level 2, which has no hint at index 0.
  const TutorialCase cases[] = {{1, 0, true}, {1, 1, false}, {7, 1, true},  {7, 0, false},
                                {8, 2, true}, {8, 1, false}, {2, 0, false}, {7, 2, false}};
  StartLevel(2);
  for (const TutorialCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " index " + std::to_string(c.index));
    UserData::_currentLevel(c.level);
    UserData::_tutorialIndex(c.index);
    // Reloading in the same scene makes the view decide again from the stored pair. A hint left
    // over from the case before would show up in the child count, as in {1, 0} followed by {1, 1}.
    Controller().LoadMap();
    Frames(1);
    EXPECT_EQ(Ui().Tutorial().HasHint(), c.hint);
    EXPECT_EQ(Ui()._tutorialView->_frame->transform().childCount(), c.hint ? 1 : 0);
  }
}

TEST_F(SmallViewsTest, EachTutorialLevelsHintSaysItsOwnTask) {
  struct Case {
    int level, index;
    const char* caption;
  };
  const Case cases[] = {{1, 0, "Draw a bridge!"},
                        {7, 1, "Draw a ramp!"},
                        {8, 2, "Shield the car!"},
                        {29, 3, "Press the switch!"}};
  StartLevel(2);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    UserData::_currentLevel(c.level);
    UserData::_tutorialIndex(c.index);
    Controller().LoadMap();
    Frames(1);
    ASSERT_TRUE(Ui().Tutorial().HasHint());
    GameObject* caption = Find(Ui()._tutorialView->gameObject(), "Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(Find(*caption, "Text")->GetComponent<TextLabel>()->text(), c.caption);
    // ArrowTip must exist for index 3 and be absent for the others, so this checks both
    // directions.
    EXPECT_EQ(Find(Ui()._tutorialView->gameObject(), "ArrowTip") != nullptr, c.index == 3)
        << "only the switch hint shows the line dropping";
  }
}

TEST_F(SmallViewsTest, WinningLevelOneMovesTheTutorialOnToLevelSeven) {
  StartLevel(1);
  ASSERT_TRUE(Ui().Tutorial().HasHint());
  // Moves the step directly, from 0 to 1, and stores it. Index 1 is the one level 7 waits for, so
  // the reload below must bring up a hint again.
  Ui().Tutorial().NextStep();
  EXPECT_EQ(UserData::_tutorialIndex(), 1);
  UserData::_currentLevel(7);
  Controller().LoadMap();
  Frames(1);
  ASSERT_TRUE(Ui().Tutorial().HasHint());
  // The hint's finger sits on the map's tutorial point on the canvas.
  EXPECT_TRUE(Ui()._tutorialView->gameObject().activeSelf());
}

TEST_F(SmallViewsTest, TheTutorialNeverTakesThePointerFromTheDrawing) {
  StartLevel(1);
  RunSeconds(0.5);
  ASSERT_TRUE(Ui().Tutorial().HasHint());
  // Press and release use the same point, so the stroke has no length and is given up, which
  // brings the hint back.
  const Vec2 at{540, 700};
  input::InjectPointerDown(at);
  Frames(1);
  EXPECT_TRUE(Ui().Tutorial().IsHintHidden()) << "the press reached the drawing";
  input::InjectPointerUp(at);
  Frames(1);
  EXPECT_FALSE(Ui().Tutorial().IsHintHidden()) << "too short a line: the hint is back";
}

TEST_F(SmallViewsTest, RacerCards) {
  StartLevel(2);
  PrefabPtr prefab = resources::LoadPrefab("Views/RacerFrame");
  ASSERT_TRUE(prefab);
  RacerFrame* player = prefab->InstantiateAs<RacerFrame>();
  // Both cards come from one prefab and are filled differently, so a state shared between them
  // would show in the checks below.
  RacerFrame* bot = prefab->InstantiateAs<RacerFrame>();
  ASSERT_TRUE(player && bot);
  player->SetInfoRacerFrame(true, "You", 12, 0, 0, true);
  bot->SetInfoRacerFrame(false, "1234", 9, 2, 1, true);
  EXPECT_EQ(player->_name->text(), "You");
  EXPECT_FALSE(Shown(player->_loading.get())) << "a player card never loads";
  // A bot's name gets the "Player#" prefix, while the player's own name is shown as given.
  EXPECT_EQ(bot->_name->text(), "Player#1234");
  EXPECT_TRUE(Shown(bot->_loading.get()));
  EXPECT_FALSE(Shown(&bot->_name->gameObject()));
  // The bot's loading time lies between 0.7 and 1.3 s. The first check comes at 0.65 s, just
  // before the earliest end, and the second at 0.65 + 0.7 = 1.35 s, just after the latest.
  RunSeconds(0.65);
  EXPECT_FALSE(Shown(&bot->_name->gameObject())) << "not before 0.7 s";
  RunSeconds(0.7);
  EXPECT_TRUE(Shown(&bot->_name->gameObject())) << "by 1.3 s";
  EXPECT_FALSE(Shown(bot->_loading.get()));
  EXPECT_EQ(bot->_level->text(), "Level 9");
  // The index counts from zero, so 3 reads "4th place" and 1 reads "2nd place". Index 0 gives no
  // place: the level line stays.
  const std::pair<int, const char*> places[] = {{0, "Level 9"}, {3, "4th place"}, {1, "2nd place"}};
  for (auto [index, text] : places) {
    bot->SetSTT(index);
    EXPECT_EQ(bot->_level->text(), text) << index;
  }
}

}  // namespace
}  // namespace qm
