/*
 * Gives the player's settings and progress as typed properties over the key-value store. Nothing
 * is cached: each getter reads the store and each setter writes to it. Unlock states are kept as
 * strings with one digit per item, and changing one reads the string, edits it and writes it back
 * whole.
 */
#include "data/user_data.h"

#include "core/config.h"
#include "platform/log.h"
#include "platform/store.h"

namespace qm {

// Makes a getter and a setter of the same name; the default is what a reader gets while the key is
// unset.
#define QM_INT_PROPERTY(NAME, KEY, DEFAULT)                    \
  int UserData::NAME() { return store::GetInt(KEY, DEFAULT); } \
  void UserData::NAME(int value) { store::SetInt(KEY, value); }

QM_INT_PROPERTY(_isSound, Config::IS_SOUND, 1)
QM_INT_PROPERTY(_tutorialIndex, Config::TUTORIAL_INDEX, 0)
QM_INT_PROPERTY(_isVibration, Config::IS_VIBRATION, 1)
QM_INT_PROPERTY(_currentLevel, Config::CURRENT_LEVEL, 1)
QM_INT_PROPERTY(_coin, Config::COIN, 0)
QM_INT_PROPERTY(_isShopHint, Config::IS_SHOP_HINT, 0)
QM_INT_PROPERTY(_selectedSkin, Config::CURRENT_CAR_SKIN, 0)
QM_INT_PROPERTY(_selectedTrail, Config::CURRENT_CAR_TRAIL, 0)
#undef QM_INT_PROPERTY

std::string UserData::_carSkinData() {
  return store::GetString(Config::CAR_SKIN_DATA, DEFAULT_UNLOCK_STRING);
}
void UserData::_carSkinData(const std::string& value) {
  store::SetString(Config::CAR_SKIN_DATA, value);
}
std::string UserData::_carTrailData() {
  return store::GetString(Config::CAR_TRAIL_DATA, DEFAULT_UNLOCK_STRING);
}
void UserData::_carTrailData(const std::string& value) {
  store::SetString(Config::CAR_TRAIL_DATA, value);
}

// Edits the string in place and returns true; on a bad state or index it returns false and leaves
// the string untouched. Writing state 2 at index 3 of "1" pads it to "1000" and then gives "1002".
bool WriteUnlockDigit(std::string& unlockString, int index, int state, const char* what) {
  if (state < 0 || state > 9) {
    // More than one character would shift every later item of the string.
    log::Error(std::string("refusing unlock state ") + std::to_string(state) + " for " + what +
               " item " + std::to_string(index) + ": a state is one digit, 0 to 9");
    return false;
  }
  if (index < 0) {
    log::Error(std::string("refusing unlock write for ") + what + " at negative index " +
               std::to_string(index));
    return false;
  }
  // Items past the end of the string are locked until written.
  if (static_cast<size_t>(index) >= unlockString.size())
    unlockString.resize(static_cast<size_t>(index) + 1, '0');
  unlockString[static_cast<size_t>(index)] = static_cast<char>('0' + state);
  return true;
}

// The store is written only when the edit was accepted.
void UserData::SetSkinUnlockStatus(int index, int state) {
  std::string s = _carSkinData();
  if (WriteUnlockDigit(s, index, state, "skin")) _carSkinData(s);
}

void UserData::SetTrailUnlockStatus(int index, int state) {
  std::string s = _carTrailData();
  if (WriteUnlockDigit(s, index, state, "trail")) _carTrailData(s);
}

// Looks for a 0 digit in either string, so "11" and "101" give true, while "11" and "12" give
// false.
bool UserData::IsCanUnlockCar() const {
  return _carSkinData().find('0') != std::string::npos ||
         _carTrailData().find('0') != std::string::npos;
}

}  // namespace qm
