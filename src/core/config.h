#pragma once
// Game-wide constants, store key names and enumerations.
#include <cstdint>

namespace qm {

struct Config {
  static constexpr float LINE_RES = 0.05f;
  static constexpr int MAX_RACING = 10;
  static constexpr int MAX_FAKE_BOT = 3;
  static constexpr int POINT_PER_ROUND = 4;
  static constexpr int MAX_FAKE_BOT_NAME_LENGTH = 4;
  static constexpr int MIN_LEVEL_SHOW_RACING = 16;
  static constexpr float CAR_SCALE = 0.4f;
  static constexpr int MAX_MAP_INDEX = 130;

  static constexpr const char* IS_SOUND = "is_Sound";
  static constexpr const char* IS_VIBRATION = "is_Vibration";
  static constexpr const char* CURRENT_LEVEL = "current_Level";
  static constexpr const char* COIN = "coin";
  static constexpr const char* CAR_SKIN_DATA = "car_Skin_Data";
  static constexpr const char* CAR_TRAIL_DATA = "car_Trail_Data";
  static constexpr const char* CURRENT_CAR_SKIN = "current_Car_Skin";
  static constexpr const char* CURRENT_CAR_TRAIL = "current_Car_Trail";
  static constexpr const char* PATH_CAR_SKIN = "Sprites/CarSkins";
  static constexpr const char* TUTORIAL_INDEX = "tutorial_Index";
  static constexpr const char* IS_FIRST_OPEN = "is_First_Open";
  static constexpr const char* IS_SHOP_HINT = "is_Shop_Hint";
  static constexpr const char* RACING_TIME = "racing_Time";
  static constexpr const char* RACING_ROUND = "racing_Round";
  static constexpr const char* RACING_LAST_ROUND = "racing_Last_Round";
  static constexpr const char* FAKE_BOT_ROUND_DATA = "fake_Bot_Round_Data";
  static constexpr const char* FAKE_BOT_LAST_ROUND_DATA = "fake_Bot_Last_Round_Data";
  static constexpr const char* FAKE_BOT_LAST_POS_DATA = "fake_Bot_Last_Pos_Data";
  static constexpr const char* FAKE_BOT_NAME = "fakeBotName";
  static constexpr const char* IS_GET_RACE = "is_Get_Race";
  static constexpr const char* IS_CLICK_RACE_BTN = "is_Click_Race_Btn";
  static constexpr const char* IS_PLAY_RACE_BTN_ANIM = "is_Play_Race_Btn_Anim";
  static constexpr const char* GAME_START_CURRENT_LEVEL = "game_Start_Current_Level";
  static constexpr const char* GAME_START_LOSE_COUNT = "game_Start_Lose_Count";
  static constexpr const char* GAME_START_TRY_COUNT = "game_Start_Try_Count";
  static constexpr const char* TUTORIAL_TIME = "tutorial_Time";
  static constexpr const char* INTER_ASD_DISPLAYED_TIME = "interAdsDisplayedTime";

  // Scoped enums on 32-bit integers: a stored or passed value may lie outside the members,
  // and the code that reads one must cope with that.
  enum class EVENT_TYPE : int32_t { GAME_START = 0, GAME_RESET = 1, GAME_WIN = 2 };
  enum class BOOLEAN : int32_t { FALSE = 0, TRUE = 1 };
  enum class SOUND_INDEX : int32_t {
    BUTTON = 0,
    CANNON = 1,
    COIN = 2,
    EXPLOSION = 3,
    FLAG_POP = 4,
    BUTTON_TRIGGER = 5,
    WIN_SOUND = 6,
    RACE_COMPLETED = 7,
    RACE_BEGIN = 8,
    RACE_START = 9,
    PERSON_DEAD = 10,
  };
  static constexpr int SOUND_COUNT = 11;
  enum class RACING_STATE : int32_t { BEGIN = 0, CLICK = 1, END = 2 };
};

/// Project constants and the advert test switch.
struct CONFIG {
  /// While true: no interstitials, no collapsible-banner reloads, and rewarded requests
  /// succeed at once without an advert. Only the debug panel changes it; it is not stored.
  static inline bool IS_HACK_ADS = false;
  static constexpr const char* PROJECT_NAME = "_QUILLMARSH";
  static constexpr const char* KEY_DATA_LEVEL = "DATA_LEVEL_QUILLMARSH";
  static constexpr const char* KEY_LAST_LEVEL = "LAST_LEVEL_QUILLMARSH";
  static constexpr const char* KEY_USER_LEVEL = "USER_LEVEL_QUILLMARSH";
  static constexpr const char* KEY_MIRROR_LEVEL = "MIRROR_LEVEL_QUILLMARSH";
};

}  // namespace qm
