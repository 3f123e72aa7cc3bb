#pragma once
// A fresh game per test: the whole game on a headless runtime with a temporary data folder,
// the "Main" scene loaded at a chosen level, and helpers to draw strokes, run game or real
// time, and reach the managers and the recording services. Small maps built by code
// (FixtureMap) stand in for shipped maps where a test needs a known layout.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording_backend.h"
#include "engine/core/runtime.h"
#include "engine/device/desktop_device.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "support/runtime_fixture.h"

namespace qm {
class Car;
class DrawUtils;
class GameController;
class MediationManager;
class SFXManager;
class UIManager;
namespace services {
class DesktopMediation;
}
}  // namespace qm

namespace qm::test {

/// A small level built by code: flat ground from `groundFrom` to `groundTo` at y = 0, a
/// 14 x 14 field centred at (0, 1) for the camera, the start at (-5.5, 0), and whatever
/// `extra` adds under the map's root. Register it before the scene's first frame.
struct FixtureMap {
  float groundFrom = -8;
  float groundTo = 8;
  int finishRequire = 1;
  std::function<void(GameObject& root)> extra;
};
/// Registers `map` as "Models/Maps_New/<name of mapIndex>" (a prefab built by code wins
/// over the file of the same path).
void RegisterFixtureMap(int mapIndex, FixtureMap map);

/// Registers the test map "Models/TestMaps/<name>" as the level map of `mapIndex`: its tree is
/// built under a root that carries a copy of its MapInfo.
void RegisterTestMapAsLevel(int mapIndex, const std::string& name);
/// Builds a prefab's tree under `parent` at a local position (inside a map builder).
GameObject& AddPrefab(GameObject& parent, const std::string& path, Vec2 at);
/// A smooth static wall (a frictionless box collider on the default layer) centred at `at`.
GameObject& AddWall(GameObject& parent, Vec2 at, Vec2 size);
/// A car of skin 0 with the given tag, standing on the ground at x, at the game's car scale;
/// `turned` places it turned about the vertical axis (it then drives towards -x).
GameObject& AddCar(GameObject& parent, const std::string& tag, float x, bool turned, bool bot);

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Stores the level number and the given values, then loads "Main". With waitForDraw, runs
  /// frames until drawing is allowed (failing the test when it never is).
  void StartLevel(int level, bool waitForDraw = true);
  /// Runs n frames of 1/60 s.
  void Frames(int n);
  /// Runs frames until `seconds` of real time have passed.
  void RunSeconds(double seconds);

  GameController& Controller();
  DrawUtils& Draw();
  UIManager& Ui();
  MediationManager& Ads();
  /// The mediation network's desktop stand-in.
  services::DesktopMediation& Network();
  /// Starts mediation as consent's go-ahead does at start-up (once).
  void StartMediation();
  /// Starts mediation and runs frames until the network has a rewarded advert, or an interstitial,
  /// ready (failing the test when none comes within 10 s).
  void WaitForRewarded();
  void WaitForInterstitial();
  /// Runs the full-screen advert on screen to the end of its countdown, closes it and runs
  /// the frames its notices take.
  void WatchAdvert();
  SFXManager& Sfx();
  audio::RecordingAudioBackend& Audio();
  device::DesktopDevice& Device();
  /// The player's car of the current map (nullptr when there is none).
  Car* PlayerCar();
  /// Objects of the loaded scenes with this tag (destroy-pending ones left out).
  std::vector<GameObject*> Tagged(const std::string& tag);
  /// How many drawn lines exist under the drawing's line parent.
  int LineCount();

  Vec2 ToScreen(Vec2 world);
  void Press(Vec2 world, int pointerId = 0);
  void MoveTo(Vec2 world, int pointerId = 0);
  void Release(Vec2 world, int pointerId = 0);
  /// Draws a stroke as a finger would: press at the first point, then for every next point a
  /// move and `framesPerPoint` frames, then a frame, then the release.
  void DrawStroke(const std::vector<Vec2>& points, int framesPerPoint = 3);
  /// `count` points from `from`, `step` apart along x.
  static std::vector<Vec2> Row(Vec2 from, int count, float step = 0.2f);

  TempDir data_;
  std::unique_ptr<Runtime> runtime_;
  RuntimeOptions options_;
};

}  // namespace qm::test
