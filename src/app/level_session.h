#pragma once
// Plays one level headless as the game does: builds the game scene for a level number, feeds
// a recorded stroke as pointer down, one position per frame and up, and runs until the
// attempt ends. Used by the `sim` and `shot` commands, the scenario tests and benchmarks.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "level/game_controller.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace qm {

/// A recorded stroke: world points, one per frame.
/// A new data folder only this user can enter, under a name nobody could have prepared (the
/// system's memory-backed folder when there is one); the caller removes it. Throws when none
/// can be made.
std::filesystem::path MakePrivateDataDir();

struct Stroke {
  std::vector<Vec2> points;
};

/// The most points a stroke file may hold: over 27 minutes of drawing at 60 frames a second
/// (a line keeps far fewer: Line::kMaxPoints), and the largest such file in bytes.
constexpr size_t kMaxStrokeFilePoints = 100000;
constexpr uintmax_t kMaxStrokeFileBytes = 8u << 20;

/// Reads a stroke file ({"points": [[x, y], ...]}); nullopt and an error naming the file
/// and the bad entry otherwise.
std::optional<Stroke> LoadStroke(const std::filesystem::path& file, std::string& error);
bool SaveStroke(const std::filesystem::path& file, const Stroke& stroke, std::string& error);
/// The stroke file's text on one line (points rounded to the millimetre).
std::string StrokeToJson(const Stroke& stroke);
/// The recorded winning stroke of a map: <assets>/solutions/<map name>.json ("00.json"...);
/// assets empty: DefaultAssetDir().
std::filesystem::path SolutionFile(int mapIndex, const std::filesystem::path& assets = {});

/// Costs of a session, for `sim --timings`: wall-clock measurements the game never reads.
struct SessionTimings {
  std::vector<double> frameSeconds;  // each frame run through the session
  double worstStepSeconds = 0;       // the longest physics step
  double buildSeconds = 0, teardownSeconds = 0;
  int linePoints = 0;    // the drawn line's accepted points
  int lineFixtures = 0;  // its collision pieces once physical
};

struct AttemptResult {
  int level = 0;
  std::string map;      // asset path of the map built
  std::string outcome;  // "win", "lose", "timeout" or "idle"
  double seconds = 0;   // game time from the level start to the outcome
  int points = 0;       // accepted points of the stroke
  Vec2 carPosition;     // the player's car, at the outcome or when it was destroyed
  bool carAlive = false;
  std::optional<SessionTimings> timings;  // reported when set
  std::string ToJson() const;
};

class LevelSession {
 public:
  /// dataDir empty: a private temporary folder, removed afterwards (the player's progress
  /// is never touched by a tool run unless a folder is given). assetDir empty:
  /// DefaultAssetDir() (engine/core/runtime.h).
  LevelSession(int level, std::filesystem::path dataDir = {}, uint64_t seed = 1,
               std::filesystem::path assetDir = {});
  ~LevelSession();

  Runtime& runtime() { return *runtime_; }
  /// Whether the level's own map was built (false when it could not be loaded and the game
  /// fell back to another map, after logging why).
  bool mapLoaded() const;
  /// The asset path of the level's own map ("Models/Maps_New/01").
  std::string levelMapPath() const;
  /// Why the data folder's store could not be used (naming the file and the cause); empty
  /// when it opened. A session with a store error builds no level: check before playing.
  const std::string& storeError() const { return storeError_; }
  /// Runs frames until drawing is allowed (false if it never is within 5 s).
  bool WaitUntilDrawAllowed();
  /// Draws the stroke (down, one point per frame, up). Returns whether it started the level.
  bool Draw(const Stroke& stroke);
  /// Runs until the attempt ends or maxSeconds of game time pass after the start. The
  /// attempt includes the stroke drawn last through Draw: an end while drawing counts.
  /// `giveUp`, asked after every frame, may end it early as "still".
  AttemptResult RunToOutcome(double maxSeconds = 20, const std::function<bool()>& giveUp = {});
  /// Draw + RunToOutcome. A stroke that was not accepted gives "idle", unless the attempt
  /// was lost while drawing (the pen felled the person): then "lose", its seconds counted
  /// from the press.
  AttemptResult Play(const Stroke& stroke, double maxSeconds = 20,
                     const std::function<bool()>& giveUp = {});
  /// Runs this many seconds of frames.
  void Advance(double seconds);
  /// Pixel position of a world point on the game camera.
  Vec2 ToScreen(Vec2 world) const;
  int acceptedPoints() const { return acceptedPoints_; }
  /// Whether the player's car still exists (as of the last frame run through this session).
  bool carAlive() const { return carAlive_; }
  /// Starts timing frames and physics steps (for timings(); off by default, so that a run
  /// that does not report them does not pay for reading the clock).
  void MeasureTimings();
  /// Frame costs since MeasureTimings, the worst physics step and the drawn line's counts.
  SessionTimings timings() const;

 private:
  void TrackCar();
  void RunFrame();  // one frame, timed
  void NoteLine();  // remembers the drawn line's counts while it lives
  AttemptResult Result(const std::string& outcome, double seconds) const;
  std::optional<AttemptResult> OutcomeSince(const GameController::AttemptLog& before,
                                            double start) const;
  std::filesystem::path tempDir_;
  std::string storeError_;
  std::unique_ptr<Runtime> runtime_;
  int level_;
  int acceptedPoints_ = 0;
  GameController::AttemptLog logAtPress_;  // the controller's log just before the last press
  double pressedAt_ = 0;
  bool pressed_ = false;
  Ref<GameObject> car_;
  Vec2 lastCarPosition_;
  bool carAlive_ = false;
  bool measuring_ = false;
  std::vector<double> frameSeconds_;
  Ref<GameObject> line_;
  int lineFixtures_ = 0;
};

}  // namespace qm
