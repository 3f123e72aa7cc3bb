#include "level/game_controller.h"

#include <cmath>
#include <limits>

#include "actors/canon.h"
#include "actors/car.h"
#include "actors/flag.h"
#include "ads/ad_mob_banner.h"
#include "ads/mediation_manager.h"
#include "audio/sfx_manager.h"
#include "core/event_manager.h"
#include "data/user_data.h"
#include "drawing/draw_utils.h"
#include "level/background_controller.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "startup/game_manager.h"
#include "ui/ui_manager.h"

namespace qm {

int GameController::MapIndexForLevel(int level) {
  if (level <= Config::MAX_MAP_INDEX) return level - 1;
  int r = level % Config::MAX_MAP_INDEX;
  return r == 0 ? Config::MAX_MAP_INDEX - 1 : r - 1;
}

int GameController::NextLevel(int level) {
  if (level < std::numeric_limits<int>::max()) return level + 1;
  // The counter has no upper bound in play, but it is stored as a 32-bit integer: at its
  // largest value it stays there (the maps keep cycling) instead of wrapping to a negative
  // level that names no map.
  log::Warning("level " + std::to_string(level) + " is the last level number; it stays");
  return level;
}

std::string GameController::MapName(int mapIndex) {
  return (mapIndex <= 9 ? "0" : "") + std::to_string(mapIndex);
}

namespace {
// A whole decimal integer (sign allowed); false for anything else.
bool ParseInteger(const std::string& text, int& value) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483647LL) return false;
  }
  value = static_cast<int>(text[0] == '-' ? -v : v);
  return true;
}
}  // namespace

bool GameController::ReadDebugLevel(const std::string& text, int& level) {
  int value = 0;
  if (!ParseInteger(text, value)) {
    log::Warning("debug level input \"" + text + "\" ignored: not a whole number");
    return false;
  }
  if (value < 1) {
    log::Warning("debug level input " + std::to_string(value) + " ignored: levels start at 1");
    return false;
  }
  level = value;
  return true;
}

void GameController::Start() {
  GameManager::Instance();  // the asset tables must be filled before the first map
  if (EventManager* events = EventManager::Instance()) {
    events->onGameStart.Add(*this, &GameController::StartGame);
    events->onGameWin.Add(*this, &GameController::GameWin);
  }
  LoadMap();
  if (_testing) UserData::_coin(100000);
  OnCheckNotifyShop();
}

void GameController::OnDisable() {
  if (EventManager* events = EventManager::Instance()) {
    events->onGameStart.Remove(*this, &GameController::StartGame);
    events->onGameWin.Remove(*this, &GameController::GameWin);
  }
}

void GameController::LoadMap() {
  HideButton(false);
  StopCountDown();
  if (UserData::_coin() >= 300 && UserData::_isShopHint() == 0 && _enabledHintShop) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowShopHintView();
    UserData::_isShopHint(1);
  }
  // A rebuild ends the attempt: resets still waiting for it must not rebuild the next one.
  for (SequenceId id : _pendingResets) StopSequence(id);
  _pendingResets.clear();
  if (SFXManager* sfx = SFXManager::Instance()) sfx->StopDrawSound();
  const int level = UserData::_currentLevel();
  const int mapIndex = MapIndexForLevel(level);
  // Only one map exists at a time: the old one goes at once, before the new one is made.
  if (GameObject* slot = _mapSlot.get()) {
    for (int i = slot->transform().childCount() - 1; i >= 0; --i)
      DestroyImmediate(slot->transform().GetChild(i)->gameObject());
  }
  // The attempt's state is cleared only now: any hook the old map sends while it goes (a
  // flag's exit as the car inside its area is destroyed) belongs to the old attempt.
  _listFlag.clear();
  _isWinGame = false;
  _currentFinishRequire = 0;
  if (TextLabel* label = _textLevel.get()) label->SetText("Level  " + std::to_string(level));
  MapInfo* map = BuildMap(mapIndex);
  _mapInfo = map;
  // A map that needs several flag passes says how many beside the level number, in a
  // smaller size so that the longer label still fits its pill.
  if (TextLabel* label = _textLevel.get()) {
    if (_textLevelSize <= 0) _textLevelSize = label->fontSize;
    label->fontSize = _textLevelSize;
    if (map && map->_finishRequire > 1) {
      label->SetText("Level  " + std::to_string(level) + "  \u2691\u00D7" +
                     std::to_string(map->_finishRequire));
      label->fontSize = _textLevelSize * 0.72f;
    }
  }
  PlaceCar(*map);
  ResponsiveCamera();
  CheckSkip();
  if (EventManager* events = EventManager::Instance())
    events->EmitGameEvent(Config::EVENT_TYPE::GAME_RESET);
  if (UIManager* ui = UIManager::Instance()) {
    if (IsTutorialLevel(level)) {
      Vec3 at = map->_tutorialPoint ? map->_tutorialPoint->transform().position() : Vec3{};
      ui->ShowTutorialView(at);
    } else {
      ui->DisposeTut();
    }
  }
  StartSequence(DelayAllowDraw());
  if (_tryAttempt == 0) _isHideSkipBtn = false;
}

MapInfo* GameController::BuildMap(int mapIndex) {
  Transform* slot = _mapSlot ? &_mapSlot->transform() : nullptr;
  auto instantiate = [&](const std::string& path) -> MapInfo* {
    PrefabPtr prefab = resources::LoadPrefab(path);
    if (!prefab) return nullptr;
    MapInfo* info = prefab->InstantiateAs<MapInfo>();
    if (!info) {
      log::Error("map " + path + " has no MapInfo at its root");
      return nullptr;
    }
    info->transform().SetParent(slot, true);
    info->transform().SetLocalScale({1, 1, 1});
    info->transform().SetLocalPosition({0, 0, 0});
    _currentMapPath = path;
    return info;
  };
  const std::string path = MapPath(mapIndex);
  if (mapIndex >= 0 && mapIndex < Config::MAX_MAP_INDEX)
    if (MapInfo* info = instantiate(path)) return info;
  // A map that cannot be loaded must not end the game: say which, and play the first map.
  log::Error("level map \"" + path + "\" could not be loaded (level " +
             std::to_string(UserData::_currentLevel()) + "); building map \"" + MapPath(0) +
             "\" instead");
  if (mapIndex != 0)
    if (MapInfo* info = instantiate(MapPath(0))) return info;
  GameObject& empty = CreateObject("Empty map");
  empty.transform().SetParent(slot, false);
  _currentMapPath.clear();
  return &empty.AddComponent<MapInfo>();
}

void GameController::PlaceCar(MapInfo& map) {
  GameManager* gm = GameManager::Instance();
  PrefabPtr model = gm ? gm->CarModel(UserData::_selectedSkin()) : nullptr;
  if (!model) return;
  GameObject& carObj = model->Instantiate();
  _placedCar = &carObj;
  carObj.transform().SetParent(&map.transform(), true);
  carObj.transform().SetLocalScale({Config::CAR_SCALE, Config::CAR_SCALE, Config::CAR_SCALE});
  Car* car = carObj.GetComponent<Car>();
  float lift = 0;
  if (car && car->_lower)
    lift = std::fabs(carObj.transform().position().y - car->_lower->transform().position().y);
  Vec3 start = map._startPos ? map._startPos->transform().position() : Vec3{};
  carObj.transform().SetPosition({start.x, start.y + lift, start.z});
}

void GameController::ResponsiveCamera() {
  Camera* cam = _camera.get();
  MapInfo* map = _mapInfo.get();
  if (!cam || !map) return;
  Bounds b = map->GetBounds();
  float screenRatio = static_cast<float>(device::ScreenHeight()) / device::ScreenWidth();
  cam->orthographicSize = (2 * b.Extents().x) * screenRatio * 0.5f;
  // The map's field is centred on screen.
  Vec3 p = cam->transform().position();
  cam->transform().SetPosition({b.Center().x, b.Center().y, p.z});
}

void GameController::CheckSkip() {
  bool show = _tryAttempt > 2 && !_isHideSkipBtn;
  if (GameObject* b = _btnSkip.get()) b->SetActive(show);
  if (GameObject* b = _btnNoThanks.get()) b->SetActive(show);
}

Sequence GameController::DelayAllowDraw() {
  co_await WaitSeconds(0.4);
  if (DrawUtils* draw = DrawUtils::Instance()) draw->_isAllowDraw = true;
}

void GameController::StartGame() {
  ++_attemptLog.starts;
  _attemptLog.lastStart = time::Now();
  if (SDKManager* sdk = SDKManager::Instance())
    sdk->PushStartLevelFirebase(UserData::_currentLevel());
  if (MapInfo* map = _mapInfo.get()) {
    for (auto& box : map->_listBlockDraw)
      if (box) box->SetEnabled(false);
    for (auto& canon : map->_listCanon)
      if (canon && canon->_isAutoTrigger) canon->OnTrigger(true);
  }
  for (auto& flag : _listFlag)
    if (flag) flag->DisableBoxCollider();
  StopCountDown();
  _countDownCR = StartSequence(CountDown());
}

Sequence GameController::CountDown() {
  if (GameObject* node = _countDownNode.get()) node->SetActive(false);
  co_await WaitRealSeconds(_timeLimit);
  if (GameObject* node = _countDownNode.get()) node->SetActive(true);
  for (int value = 3; value >= 1; --value) {
    if (TextLabel* t = _textCountDown.get()) t->SetText(std::to_string(value));
    co_await WaitRealSeconds(1);
  }
  if (GameObject* node = _countDownNode.get()) node->SetActive(false);
  _countDownCR = 0;
  if (_isWinGame) {
    // The last flag was passed in the count-down's final 1.2 s: the win is on its way and
    // a replay now would take it away.
    log::Info("the time ran out after the level was won; the win stands");
    co_return;
  }
  ++_attemptLog.timeouts;
  _attemptLog.lastEnd = time::Now();
  OnClickReplay();
}

void GameController::StopCountDown() {
  if (_countDownCR) StopSequence(_countDownCR);
  _countDownCR = 0;
  if (GameObject* node = _countDownNode.get()) node->SetActive(false);
  if (TextLabel* t = _textCountDown.get()) t->SetText("3");
}

void GameController::GameWin() {
  ++_attemptLog.wins;
  _attemptLog.lastEnd = time::Now();
  const int level = UserData::_currentLevel();
  if (SDKManager* sdk = SDKManager::Instance()) {
    sdk->PushWinLevelFirebase(level);
    sdk->PushCompletedLevelAF(level);
  }
  StopCountDown();
  _tryAttempt = 0;
  if (IsTutorialLevel(level))
    if (UIManager* ui = UIManager::Instance()) ui->Tutorial().NextStep();
  if (UIManager* ui = UIManager::Instance()) ui->ShowWinView();
  const int next = NextLevel(level);
  UserData::_currentLevel(next);
  log::Info("=====> " + std::to_string(next));
  if (BackgroundController* bg = _backgroundController.get()) bg->ChangeBackgroundAfterLevel();
}

void GameController::OnClickReplay() {
  if (AdMobBanner* banner = AdMobBanner::Instance()) banner->ReloadBanner();
  SoundButtonInGame();
  const int level = UserData::_currentLevel();
  if (DrawUtils* draw = DrawUtils::Instance()) draw->_isAllowDraw = false;
  ++_tryAttempt;
  LoadMap();
  if (level > 3)
    if (MediationManager* ads = MediationManager::Instance())
      ads->ShowInterstitials(false, -1, nullptr);
  if (EventManager* events = EventManager::Instance())
    events->EmitGameEvent(Config::EVENT_TYPE::GAME_RESET);
}

void GameController::DelayToResetGame() {
  if (_isWinGame) {
    // The attempt is already won and the win is on its way: a car lost now (driving on past
    // the flags) must not rebuild the level under the win screen.
    log::Info("a car was lost after the level was won; the win stands");
    return;
  }
  // A second loss in the same attempt (the person felled, then a car lost) starts its own
  // reset, but the first rebuild cancels it, so the attempt still ends once.
  if (_pendingResets.empty()) {
    ++_attemptLog.losses;
    _attemptLog.lastEnd = time::Now();
  }
  if (DrawUtils* draw = DrawUtils::Instance()) draw->_isAllowDraw = false;
  if (SequenceId id = StartSequence(DelayReset())) _pendingResets.push_back(id);
}

Sequence GameController::DelayReset() {
  co_await WaitSeconds(1);
  if (MediationManager* ads = MediationManager::Instance())
    ads->ShowInterstitials(false, -1, nullptr);
  if (EventManager* events = EventManager::Instance())
    events->EmitGameEvent(Config::EVENT_TYPE::GAME_RESET);
  ++_tryAttempt;
  LoadMap();
}

void GameController::ResetGame() {
  ++_tryAttempt;
  LoadMap();
}

void GameController::OnClickSkip() {
  SoundButtonInGame();
  MediationManager* ads = MediationManager::Instance();
  if (!ads) return;
  Ref<GameController> self = this;
  ads->ShowRewarded([self](bool ok) {
    GameController* gc = self.get();
    if (!ok || !gc) return;
    const int level = UserData::_currentLevel();
    if (IsTutorialLevel(level))
      if (UIManager* ui = UIManager::Instance()) ui->Tutorial().NextStep();
    if (DrawUtils* draw = DrawUtils::Instance()) draw->_isAllowDraw = false;
    gc->_tryAttempt = 0;
    UserData::_currentLevel(NextLevel(level));
    if (AdMobBanner* banner = AdMobBanner::Instance()) banner->ReloadBanner();
    gc->LoadMap();
  });
}

void GameController::OnClickNoThanks() {
  _isHideSkipBtn = true;
  if (GameObject* b = _btnNoThanks.get()) b->SetActive(false);
  if (GameObject* b = _btnSkip.get()) b->SetActive(false);
  SoundButtonInGame();
}

void GameController::OnClickShop() {
  if (UIManager* ui = UIManager::Instance()) ui->ShowShopView();
  if (AdMobBanner* banner = AdMobBanner::Instance()) banner->ReloadBanner();
}

void GameController::OnClickSetting() {
  if (AdMobBanner* banner = AdMobBanner::Instance()) banner->ReloadBanner();
  if (UIManager* ui = UIManager::Instance()) ui->ShowSettingView();
  SoundButtonInGame();
}

void GameController::SoundButtonInGame() {
  if (SFXManager* sfx = SFXManager::Instance()) sfx->PlaySound(Config::SOUND_INDEX::BUTTON, 1.0f);
}

void GameController::HideButton(bool isHide) {
  if (GameObject* b = _btnShop.get()) b->SetActive(!isHide);
  if (GameObject* b = _btnSetting.get()) b->SetActive(!isHide);
  if (TextLabel* t = _adNotAvailableText.get()) t->gameObject().SetActive(false);
}

bool GameController::CheckFinishRequire() const {
  MapInfo* map = _mapInfo.get();
  return map && _currentFinishRequire >= map->_finishRequire;
}

void GameController::ShowExplosionEffect(Vec3 playerPos) {
  if (SFXManager* sfx = SFXManager::Instance())
    sfx->PlaySound(Config::SOUND_INDEX::EXPLOSION, 1.5f);
  if (!_explosion) return;
  GameObject& fx = _explosion->Instantiate();
  fx.transform().SetPosition(playerPos);
  fx.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  // Keeping its local values: the position becomes relative to the controller.
  fx.transform().SetParent(&transform(), false);
  if (Explosion* e = fx.GetComponent<Explosion>()) e->DestroyMyself();
}

void GameController::ShowImpactEffect(Vec3 playerPos) {
  if (!_impactParticle) return;
  GameObject& fx = _impactParticle->Instantiate(playerPos);
  fx.transform().SetLocalScale({1, 1, 1});
  fx.transform().SetParent(&transform(), true);
}

void GameController::AdsFailMessage() {
  TextLabel* label = _adNotAvailableText.get();
  if (!label) return;
  GameObject& obj = label->gameObject();
  tween::KillTweensOf(obj);
  obj.transform().SetLocalScale({1, 1, 1});
  obj.SetActive(true);
  Ref<GameObject> ref = &obj;
  tween::Scale(obj, 0.0f, 0.85f).SetEase(tween::Ease::InCirc).OnComplete([ref] {
    if (GameObject* o = ref.get()) o->SetActive(false);
  });
}

void GameController::OnCheckNotifyShop() {
  GameObject* badge = _notifyShop.get();
  if (!badge) return;
  bool show =
      UserData::_coin() >= 300 && UserData::Instance() && UserData::Instance()->IsCanUnlockCar();
  badge->SetActive(show);
}

void GameController::OnTestPlay() {
  if (!_levelInputField) return;
  int level = 0;
  if (!ReadDebugLevel(_levelInputField->text, level)) return;
  UserData::_currentLevel(level);
  OnClickReplay();
}

}  // namespace qm
