#pragma once
// Runs level play: builds the level for the stored level number, starts it when the first
// line is finished, keeps the time limit, and ends the attempt by a win, a loss or time-out
// (rebuild), a paid skip or a replay.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "level/map_info.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace qm {

class Flag;
class BackgroundController;

class GameController : public Singleton<GameController> {
 public:
  std::string TypeName() const override { return "GameController"; }
  Ref<GameObject> _mapSlot;
  Ref<MapInfo> _mapInfo;
  Ref<Camera> _camera;
  Ref<TextLabel> _textLevel;
  /// The level label's own font size; a label that also counts flags is drawn smaller.
  float _textLevelSize = 0;
  Ref<GameObject> _btnSkip;
  Ref<GameObject> _btnNoThanks;
  bool _isHideSkipBtn = false;
  int _tryAttempt = 0;
  PrefabPtr _explosion;
  PrefabPtr _impactParticle;
  Ref<GameObject> _btnShop;
  Ref<GameObject> _btnSetting;
  bool _isWinGame = false;
  int _currentFinishRequire = 0;
  Ref<GameObject> _countDownNode;
  Ref<TextLabel> _textCountDown;
  SequenceId _countDownCR = 0;
  int _timeLimit = 10;
  bool _enabledHintShop = true;
  std::vector<Ref<Flag>> _listFlag;
  Ref<InputField> _levelInputField;
  Ref<GameObject> _notifyShop;
  Ref<BackgroundController> _backgroundController;
  Ref<TextLabel> _adNotAvailableText;
  bool _testing = false;

  void Start() override;
  void OnDisable() override;

  void LoadMap();
  void StartGame();
  void GameWin();
  void DelayToResetGame();
  void ResetGame();
  void OnClickReplay();
  void OnClickSkip();
  void OnClickNoThanks();
  void OnClickShop();
  void OnClickSetting();
  void SoundButtonInGame();
  void HideButton(bool isHide);
  bool CheckFinishRequire() const;
  void ResponsiveCamera();
  void ShowExplosionEffect(Vec3 playerPos);
  void ShowImpactEffect(Vec3 playerPos);
  void AdsFailMessage();
  void OnCheckNotifyShop();
  void OnTestPlay();

  /// Map index of a level number: (level - 1) mod 130, for levels from 1 up.
  static int MapIndexForLevel(int level);
  /// The level after `level`; the largest level number has no next and stays.
  static int NextLevel(int level);
  /// Asset name of a map index: "00".."09", then "10".."129".
  static std::string MapName(int mapIndex);
  static std::string MapPath(int mapIndex) { return "Models/Maps_New/" + MapName(mapIndex); }
  static bool IsTutorialLevel(int level) {
    return level == 1 || level == 7 || level == 8 || level == 29;
  }
  /// Reads a level typed into a debug input: a whole decimal integer of at least 1. Anything
  /// else is refused (a number below 1, which names no map, with a log line).
  static bool ReadDebugLevel(const std::string& text, int& level);

  /// How attempts ended, for tools and tests (the game itself never reads it).
  struct AttemptLog {
    int starts = 0, wins = 0, losses = 0, timeouts = 0;
    double lastStart = 0, lastEnd = 0;  // scaled seconds
  };
  const AttemptLog& attemptLog() const { return _attemptLog; }

  /// The map actually built by the last LoadMap (after any fallback).
  const std::string& currentMapPath() const { return _currentMapPath; }
  /// The player's car the last LoadMap placed (null before, or once it is destroyed).
  GameObject* placedCar() const { return _placedCar.get(); }

 private:
  void StopCountDown();
  Sequence CountDown();
  Sequence DelayReset();
  Sequence DelayAllowDraw();
  void CheckSkip();
  MapInfo* BuildMap(int mapIndex);
  void PlaceCar(MapInfo& map);
  std::string _currentMapPath;
  Ref<GameObject> _placedCar;
  AttemptLog _attemptLog;
  std::vector<SequenceId> _pendingResets;  // delayed resets of the current attempt
};

}  // namespace qm
