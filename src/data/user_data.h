#pragma once
// The player's progress and settings. Every property reads or writes the persistent store
// at each access, so a value written anywhere is seen at once everywhere.
#include <string>

#include "core/singleton.h"

namespace qm {

class UserData : public Singleton<UserData> {
 public:
  static int _isSound();
  static void _isSound(int value);
  static int _tutorialIndex();
  static void _tutorialIndex(int value);
  static int _isVibration();
  static void _isVibration(int value);
  static int _currentLevel();
  static void _currentLevel(int value);
  static int _coin();
  static void _coin(int value);
  static int _isShopHint();
  static void _isShopHint(int value);
  static std::string _carSkinData();
  static void _carSkinData(const std::string& value);
  static std::string _carTrailData();
  static void _carTrailData(const std::string& value);
  static int _selectedSkin();
  static void _selectedSkin(int value);
  static int _selectedTrail();
  static void _selectedTrail(int value);

  /// Unlock strings start with item 0 (the first skin, or "no trail") unlocked.
  static constexpr const char* DEFAULT_UNLOCK_STRING = "1000000";

  /// Writes state (0 to 9) at position index of the skin unlock string.
  void SetSkinUnlockStatus(int index, int state);
  /// The same on the trail unlock string.
  void SetTrailUnlockStatus(int index, int state);
  /// True while at least one skin or one trail is still locked.
  bool IsCanUnlockCar() const;
};

/// Writes one digit into an unlock string. An index past the end extends the string with
/// locked items ("0"); a negative index or a state outside 0..9 is refused (logged) and
/// leaves the string unchanged. Returns whether the string changed.
bool WriteUnlockDigit(std::string& unlockString, int index, int state, const char* what);

}  // namespace qm
