/*
 * Builds small levels in code and drives the whole game, headless, frame by frame for a test. The
 * map functions register builders under the path the game loads for a level, so they run later,
 * when that level is built, and must be registered before then. GameTest creates the runtime in
 * SetUp and drops it in TearDown; in between, time passes when a helper calls the runtime's Frame.
 * Pointer helpers turn world points into screen points and inject them as input. The manager
 * accessors dereference the current instance, so the scene that creates it has to be loaded first.
 */
#include "support/game_fixture.h"

#include <stdexcept>

#include "actors/car.h"
#include "ads/mediation_manager.h"
#include "app/game_setup.h"
#include "audio/sfx_manager.h"
#include "core/config.h"
#include "data/user_data.h"
#include "drawing/draw_utils.h"
#include "engine/audio/backend.h"
#include "engine/device/device_backend.h"
#include "level/game_controller.h"
#include "level/ground.h"
#include "level/map_info.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "services/desktop_mediation.h"
#include "ui/ui_manager.h"

namespace qm::test {

// The builder holds its own copy of `map` because it runs after this call has returned. Whatever
// `extra` captures by reference must therefore live until the level is built.
void RegisterFixtureMap(int mapIndex, FixtureMap map) {
  resources::RegisterPrefab(GameController::MapPath(mapIndex), [map](GameObject& root) {
    auto& info = root.AddComponent<MapInfo>();
    info._finishRequire = map.finishRequire;

    GameObject& field = CreateObject("Field");
    field.transform().SetParent(&root.transform(), false);
    field.transform().SetLocalPosition({0, 1, 0});
    auto& bound = field.AddComponent<ShapeRenderer>();
    // Centred at (0, 1), the box spans x from -7 to 7 and y from -6 to 8. The zero alpha below
    // keeps it invisible while it still gives the map its bounds.
    bound.SetBox({14, 14});
    bound.fillColor = {0, 0, 0, 0};
    info._bound = &bound;

    GameObject& start = CreateObject("Start");
    start.transform().SetParent(&root.transform(), false);
    start.transform().SetLocalPosition({-5.5f, 0, 0});
    info._startPos = &start;

    GameObject& ground = CreateObject("Ground");
    ground.transform().SetParent(&root.transform(), false);
    // A slab three units thick with its top at y = 0. With the default range the corners are (-8,
    // -3), (8, -3), (8, 0) and (-8, 0).
    ground.AddComponent<Ground>().points = {
        {map.groundFrom, -3}, {map.groundTo, -3}, {map.groundTo, 0}, {map.groundFrom, 0}};

    // Runs last, so `extra` finds the MapInfo, field, start and ground already in place and may
    // change them.
    if (map.extra) map.extra(root);
  });
}

void RegisterTestMapAsLevel(int mapIndex, const std::string& name) {
  resources::RegisterPrefab(GameController::MapPath(mapIndex), [name](GameObject& root) {
    GameObject& inner = AddPrefab(root, "Models/TestMaps/" + name, {0, 0});
    // When the prefab did not load, AddPrefab returned an empty object, so this lookup fails too
    // and the test reports both problems.
    MapInfo* source = inner.GetComponent<MapInfo>();
    if (!source) {
      ADD_FAILURE() << "test map " << name << " has no MapInfo";
      return;
    }
    auto& info = root.AddComponent<MapInfo>();
    // The copied references still point at objects inside `inner`, which therefore has to stay in
    // the tree.
    info._bound = source->_bound;
    info._startPos = source->_startPos;
    info._finishRequire = source->_finishRequire;
    info._listBlockDraw = source->_listBlockDraw;
    info._listCanon = source->_listCanon;
    info._tutorialPoint = source->_tutorialPoint;
    // Disabled after the copy, leaving the root's MapInfo as the enabled one of the two. Just the
    // component is switched off; the inner objects stay active.
    source->SetEnabled(false);
  });
}

GameObject& AddPrefab(GameObject& parent, const std::string& path, Vec2 at) {
  PrefabPtr prefab = resources::LoadPrefab(path);
  if (!prefab) {
    // A non-fatal failure plus an empty object lets the map builder finish with a valid reference.
    ADD_FAILURE() << "fixture prefab " << path << " did not load";
    GameObject& empty = CreateObject(path);
    empty.transform().SetParent(&parent.transform(), false);
    return empty;
  }
  GameObject& obj = prefab->Build(&parent.transform());
  obj.transform().SetLocalPosition({at.x, at.y, 0});
  return obj;
}

GameObject& AddWall(GameObject& parent, Vec2 at, Vec2 size) {
  GameObject& wall = CreateObject("Wall");
  wall.transform().SetParent(&parent.transform(), false);
  wall.transform().SetLocalPosition({at.x, at.y, 0});
  auto& box = wall.AddComponent<BoxCollider>();
  box.SetSize(size);
  // Smooth, so a car driving into it stops there: a rough face lets the driven front wheel
  // climb it and the car tip over backwards.
  box.SetFriction(0);
  return wall;
}

GameObject& AddCar(GameObject& parent, const std::string& tag, float x, bool turned, bool bot) {
  GameObject& car = AddPrefab(parent, "Models/Cars/Car0", {x, 0.5f});
  car.SetTag(tag);
  car.transform().SetLocalScale({Config::CAR_SCALE, Config::CAR_SCALE, Config::CAR_SCALE});
  if (turned) car.transform().SetLocalEulerAngles({0, 180, 0});
  // The check covers the empty object that AddPrefab returns when the car prefab is absent.
  if (Car* logic = car.GetComponent<Car>()) logic->_isBotCar = bot;
  return car;
}

void GameTest::SetUp() {
  // Has to be set before the runtime is created from these options.
  options_.dataDir = data_.path();
  runtime_ = CreateGameRuntime(options_);
}

// The pointer, the time scale and the advert flag are not members of the fixture, so they are put
// back here for the next test. The runtime goes last.
void GameTest::TearDown() {
  input::InjectPointerUp({0, 0});
  time::SetTimeScale(1);
  CONFIG::IS_HACK_ADS = false;
  runtime_.reset();
}

// Checks before each frame, so a level that is ready costs none; the limit of 300 frames is 5 s.
// FAIL returns from this helper alone, and the calling test carries on after it.
void GameTest::StartLevel(int level, bool waitForDraw) {
  UserData::_currentLevel(level);
  LoadScene("Main");
  if (!waitForDraw) return;
  for (int i = 0; i < 300; ++i) {
    if (DrawUtils* draw = DrawUtils::Instance(); draw && draw->_isAllowDraw) return;
    runtime_->Frame();
  }
  FAIL() << "drawing was never allowed on level " << level;
}

void GameTest::Frames(int n) {
  for (int i = 0; i < n; ++i) runtime_->Frame();
}

void GameTest::RunSeconds(double seconds) {
  // The small allowance absorbs rounding: without it, 30 frames that add up to a hair under 0.5 s
  // would be followed by a 31st. Real time is used so that a time scale of 0 cannot keep the loop
  // running.
  const double end = time::RealNow() + seconds - 1e-9;
  while (time::RealNow() < end) runtime_->Frame();
}

GameController& GameTest::Controller() { return *GameController::Instance(); }
DrawUtils& GameTest::Draw() { return *DrawUtils::Instance(); }
UIManager& GameTest::Ui() { return *UIManager::Instance(); }
MediationManager& GameTest::Ads() { return *MediationManager::Instance(); }
services::DesktopMediation& GameTest::Network() {
  services::DesktopMediation* network = services::InstalledDesktopMediation();
  // Throws because there is no object to return a reference to; the test framework reports the
  // exception as a failure.
  if (!network) throw std::logic_error("the game runtime has no desktop mediation stand-in");
  return *network;
}

void GameTest::StartMediation() {
  // What the consent flow's go-ahead does at start-up (the loading scene's advert gate).
  if (!Ads().IsInit) Ads().Init();
}

void GameTest::WaitForRewarded() {
  StartMediation();
  // At most 600 frames, which is 10 s at 1/60 s each.
  for (int i = 0; i < 600 && !Network().IsRewardedAvailable(); ++i) runtime_->Frame();
  EXPECT_TRUE(Network().IsRewardedAvailable()) << "no rewarded advert became available";
}

void GameTest::WaitForInterstitial() {
  StartMediation();
  for (int i = 0; i < 600 && !Network().IsInterstitialReady(); ++i) runtime_->Frame();
  EXPECT_TRUE(Network().IsInterstitialReady()) << "no interstitial was loaded";
}

void GameTest::WatchAdvert() {
  ASSERT_NE(Network().showing(), services::DesktopMediation::Showing::None) << "no advert shows";
  // The countdown must have run out before Close is expected to succeed.
  RunSeconds(Network().countdownLeft());
  EXPECT_TRUE(Network().Close());
  Frames(3);
}

SFXManager& GameTest::Sfx() { return *SFXManager::Instance(); }

audio::RecordingAudioBackend& GameTest::Audio() {
  audio::RecordingAudioBackend* backend = audio::HeadlessAudio();
  EXPECT_NE(backend, nullptr) << "the game runtime has no recording audio backend";
  return *backend;
}

device::DesktopDevice& GameTest::Device() {
  device::DesktopDevice* desktop = device::Desktop();
  EXPECT_NE(desktop, nullptr) << "the game runtime has no desktop device";
  return *desktop;
}

Car* GameTest::PlayerCar() {
  for (GameObject* o : Tagged("Player"))
    if (Car* car = o->GetComponent<Car>()) return car;
  return nullptr;
}

std::vector<GameObject*> GameTest::Tagged(const std::string& tag) {
  std::vector<GameObject*> out;
  for (GameObject* o : AllObjects())
    if (o->CompareTag(tag) && !o->IsDestroyPending()) out.push_back(o);
  return out;
}

int GameTest::LineCount() {
  GameObject* parent = Draw()._lineParent.get();
  if (!parent) return 0;
  int n = 0;
  for (Transform* child : parent->transform().children())
    if (!child->gameObject().IsDestroyPending()) ++n;
  return n;
}

// Without a main camera this records a failure and returns the point unconverted, so the caller
// can go on.
Vec2 GameTest::ToScreen(Vec2 world) {
  Camera* cam = Camera::Main();
  EXPECT_NE(cam, nullptr) << "no main camera";
  return cam ? cam->WorldToScreen(Vec3{world.x, world.y, 0}) : world;
}

void GameTest::Press(Vec2 world, int pointerId) {
  input::InjectPointerDown(ToScreen(world), pointerId);
}
void GameTest::MoveTo(Vec2 world, int pointerId) {
  input::InjectPointerMove(ToScreen(world), pointerId);
}
void GameTest::Release(Vec2 world, int pointerId) {
  input::InjectPointerUp(ToScreen(world), pointerId);
}

// A stroke of 8 points at one frame per point takes 8 frames: one after each of the 7 moves and
// one before the release. No frame follows the release, so a test that checks its effect runs
// another one first.
void GameTest::DrawStroke(const std::vector<Vec2>& points, int framesPerPoint) {
  if (points.empty()) return;
  Press(points.front());
  for (size_t i = 1; i < points.size(); ++i) {
    MoveTo(points[i]);
    Frames(framesPerPoint);
  }
  Frames(1);
  Release(points.back());
}

std::vector<Vec2> GameTest::Row(Vec2 from, int count, float step) {
  std::vector<Vec2> out;
  // Multiplies instead of adding up steps, so rounding does not build up: 8 points from -6.8 at
  // 0.15 end at -5.75.
  for (int i = 0; i < count; ++i) out.push_back({from.x + step * static_cast<float>(i), from.y});
  return out;
}

}  // namespace qm::test
