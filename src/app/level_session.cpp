#include "app/level_session.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "actors/car.h"
#include "actors/person.h"
#include "app/game_setup.h"
#include "data/user_data.h"
#include "drawing/draw_utils.h"
#include "drawing/line.h"
#include "engine/physics/physics_world.h"
#include "engine/store/key_value_store.h"
#include "level/game_controller.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/time.h"

namespace qm {

std::optional<Stroke> LoadStroke(const std::filesystem::path& file, std::string& error) {
  std::error_code sizeError;
  const uintmax_t bytes = std::filesystem::file_size(file, sizeError);
  if (!sizeError && bytes > kMaxStrokeFileBytes) {
    error = file.string() + ": " + std::to_string(bytes) +
            " bytes; a stroke file may take at most " + std::to_string(kMaxStrokeFileBytes) +
            " bytes (" + std::to_string(kMaxStrokeFilePoints) + " points)";
    return std::nullopt;
  }
  // The strict asset reader: trailing text, a key twice ("points" given twice would keep
  // only one) and numbers beyond a double are refused with their place.
  std::optional<nlohmann::json> j = resources::ReadJsonFile(file, error);
  if (!j) return std::nullopt;
  if (!j->is_object() || !j->contains("points") || !(*j)["points"].is_array()) {
    error = file.string() + ": expected an object with a \"points\" array";
    return std::nullopt;
  }
  Stroke stroke;
  const auto& points = (*j)["points"];
  if (points.size() > kMaxStrokeFilePoints) {
    error = file.string() + ": " + std::to_string(points.size()) +
            " points; a stroke file may hold at most " + std::to_string(kMaxStrokeFilePoints);
    return std::nullopt;
  }
  stroke.points.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const auto& p = points[i];
    const std::string where = file.string() + ": points[" + std::to_string(i) + "]: ";
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      error = where + "expected [x, y] numbers";
      return std::nullopt;
    }
    const double x = p[0].get<double>(), y = p[1].get<double>();
    // A float cannot hold it: the point would become infinity, and a saved stroke could not
    // be read back.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (!(std::fabs(x) <= kFloatMax && std::fabs(y) <= kFloatMax)) {
      error = where + "the coordinate " + (std::fabs(x) <= kFloatMax ? p[1] : p[0]).dump() +
              " is too large";
      return std::nullopt;
    }
    stroke.points.push_back({static_cast<float>(x), static_cast<float>(y)});
  }
  return stroke;
}

std::string StrokeToJson(const Stroke& stroke) {
  nlohmann::json points = nlohmann::json::array();
  for (Vec2 p : stroke.points) {
    // Three decimals are a hundredth of the point spacing: plenty, and readable.
    auto round3 = [](float v) { return std::round(v * 1000.0) / 1000.0; };
    points.push_back({round3(p.x), round3(p.y)});
  }
  return nlohmann::json{{"points", points}}.dump();
}

bool SaveStroke(const std::filesystem::path& file, const Stroke& stroke, std::string& error) {
  std::ofstream out(file);
  if (!out) {
    error = file.string() + ": cannot write the stroke file";
    return false;
  }
  out << StrokeToJson(stroke) << "\n";
  out.close();
  if (!out) {
    error = file.string() + ": writing the stroke file failed";
    return false;
  }
  return true;
}

std::filesystem::path SolutionFile(int mapIndex, const std::filesystem::path& assets) {
  return (assets.empty() ? DefaultAssetDir() : assets) / "solutions" /
         (GameController::MapName(mapIndex) + ".json");
}

std::string AttemptResult::ToJson() const {
  nlohmann::json j{{"level", level},
                   {"map", map},
                   {"outcome", outcome},
                   {"seconds", std::round(seconds * 1000.0) / 1000.0},
                   {"points", points},
                   {"car", {{"x", carPosition.x}, {"y", carPosition.y}, {"alive", carAlive}}}};
  if (timings) {
    std::vector<double> frames = timings->frameSeconds;
    std::sort(frames.begin(), frames.end());
    // Nearest-rank percentile of the frame times.
    auto percentile = [&](double p) {
      if (frames.empty()) return 0.0;
      const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(frames.size())));
      return frames[std::clamp<size_t>(rank, 1, frames.size()) - 1];
    };
    auto ms = [](double seconds) { return std::round(seconds * 1e6) / 1e3; };
    j["timings"] = {{"frames", frames.size()},
                    {"frame_ms",
                     {{"p50", ms(percentile(0.50))},
                      {"p95", ms(percentile(0.95))},
                      {"max", ms(percentile(1.0))}}},
                    {"worst_step_ms", ms(timings->worstStepSeconds)},
                    {"build_ms", ms(timings->buildSeconds)},
                    {"teardown_ms", ms(timings->teardownSeconds)},
                    {"line_points", timings->linePoints},
                    {"line_fixtures", timings->lineFixtures}};
  }
  return j.dump();
}

namespace {
// Where throwaway session folders go: the system's memory-backed folder when it has one and
// TMPDIR names no other place. Making and removing a folder on a busy disk costs
// milliseconds, more than a whole session.
std::filesystem::path ScratchParent() {
  std::error_code ec;
  if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", ec) &&
      ::access("/dev/shm", W_OK | X_OK) == 0)
    return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace

std::filesystem::path MakePrivateDataDir() {
  std::string pattern = (ScratchParent() / "quillmarsh-session-XXXXXX");
  if (!::mkdtemp(pattern.data()))
    throw std::filesystem::filesystem_error("cannot create a private data folder", pattern,
                                            std::error_code(errno, std::generic_category()));
  return pattern;
}

LevelSession::LevelSession(int level, std::filesystem::path dataDir, uint64_t seed,
                           std::filesystem::path assetDir)
    : level_(level) {
  if (dataDir.empty()) {
    tempDir_ = MakePrivateDataDir();
    dataDir = tempDir_;
  }
  RuntimeOptions options;
  options.dataDir = dataDir;
  options.scratchDataDir = !tempDir_.empty();
  options.seed = seed;
  options.assetDir = std::move(assetDir);
  runtime_ = CreateGameRuntime(options);
  // A folder that was asked for but cannot be used is the caller's to report; nothing plays.
  if (const KeyValueStore* store = runtime_->Service<KeyValueStore>())
    storeError_ = store->openError();
  if (!storeError_.empty()) return;
  UserData::_currentLevel(level);
  LoadScene("Main");
}

LevelSession::~LevelSession() {
  runtime_.reset();
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

std::string LevelSession::levelMapPath() const {
  return GameController::MapPath(GameController::MapIndexForLevel(level_));
}

bool LevelSession::mapLoaded() const {
  GameController* gc = GameController::Instance();
  return gc && gc->currentMapPath() == levelMapPath();
}

void LevelSession::TrackCar() {
  // The car is looked up again only when the one found before is gone (a rebuilt level):
  // the one the controller placed, without a walk through every object; only without a
  // controller are the objects searched.
  if (car_ == nullptr) {
    auto isPlayersCar = [](GameObject* o) {
      return o && o->CompareTag("Player") && o->GetComponent<Car>();
    };
    if (GameController* gc = GameController::Instance()) {
      if (isPlayersCar(gc->placedCar())) car_ = gc->placedCar();
    } else {
      for (GameObject* o : AllObjects())
        if (isPlayersCar(o)) {
          car_ = o;
          break;
        }
    }
  }
  if (GameObject* car = car_.get()) {
    lastCarPosition_ = car->transform().position().xy();
    carAlive_ = !car->IsDestroyPending();
    return;
  }
  carAlive_ = false;
}

void LevelSession::MeasureTimings() {
  measuring_ = true;
  if (PhysicsWorld* world = runtime_->Service<PhysicsWorld>()) world->MeasureSteps(true);
}

void LevelSession::RunFrame() {
  if (!measuring_) {
    runtime_->Frame();
    return;
  }
  const auto t0 = std::chrono::steady_clock::now();  // measured for timings() only
  runtime_->Frame();
  frameSeconds_.push_back(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

void LevelSession::NoteLine() {
  GameObject* line = line_.get();
  if (!line) return;
  PhysicsWorld* world = PhysicsWorld::Current();
  auto* body = line->GetComponent<Rigidbody>();
  if (world && body && !line->IsDestroyPending()) lineFixtures_ = world->FixtureCount(*body);
}

SessionTimings LevelSession::timings() const {
  SessionTimings t;
  t.frameSeconds = frameSeconds_;
  if (PhysicsWorld* world = PhysicsWorld::Current())
    t.worstStepSeconds = world->stats().worstStepSeconds;
  t.linePoints = acceptedPoints_;
  t.lineFixtures = lineFixtures_;
  return t;
}

bool LevelSession::WaitUntilDrawAllowed() {
  for (int i = 0; i < 300; ++i) {
    DrawUtils* draw = DrawUtils::Instance();
    if (draw && draw->_isAllowDraw) return true;
    RunFrame();
  }
  return false;
}

Vec2 LevelSession::ToScreen(Vec2 world) const {
  Camera* cam = Camera::Main();
  return cam ? cam->WorldToScreen(Vec3{world.x, world.y, 0}) : world;
}

bool LevelSession::Draw(const Stroke& stroke) {
  acceptedPoints_ = 0;
  if (stroke.points.empty()) return false;
  GameController* gc = GameController::Instance();
  if (gc) logAtPress_ = gc->attemptLog();
  pressedAt_ = time::Now();
  pressed_ = true;
  const int startsBefore = logAtPress_.starts;
  input::InjectPointerDown(ToScreen(stroke.points.front()));
  DrawUtils* draw = DrawUtils::Instance();
  auto count = [&] {
    if (draw && draw->_currentLine) {
      acceptedPoints_ = static_cast<int>(draw->_currentLine->_points.size());
      line_ = &draw->_currentLine->gameObject();
    }
  };
  count();
  for (size_t i = 1; i < stroke.points.size(); ++i) {
    input::InjectPointerMove(ToScreen(stroke.points[i]));
    RunFrame();
    count();
  }
  // The last position reaches the line one frame later, as a finger held still would.
  RunFrame();
  count();
  input::InjectPointerUp(ToScreen(stroke.points.back()));
  return gc && gc->attemptLog().starts > startsBefore;
}

void LevelSession::Advance(double seconds) {
  double end = time::RealNow() + seconds - 1e-9;
  while (time::RealNow() < end) {
    RunFrame();
    TrackCar();
  }
}

AttemptResult LevelSession::Result(const std::string& outcome, double seconds) const {
  AttemptResult r;
  r.level = level_;
  GameController* gc = GameController::Instance();
  r.map = gc ? gc->currentMapPath() : "";
  r.outcome = outcome;
  r.seconds = seconds;
  r.points = acceptedPoints_;
  r.carPosition = lastCarPosition_;
  r.carAlive = carAlive_;
  return r;
}

std::optional<AttemptResult> LevelSession::OutcomeSince(const GameController::AttemptLog& before,
                                                        double start) const {
  const auto& log = GameController::Instance()->attemptLog();
  if (log.wins > before.wins) return Result("win", log.lastEnd - start);
  if (log.losses > before.losses) return Result("lose", log.lastEnd - start);
  if (log.timeouts > before.timeouts) return Result("timeout", log.lastEnd - start);
  return std::nullopt;
}

AttemptResult LevelSession::RunToOutcome(double maxSeconds, const std::function<bool()>& giveUp) {
  GameController* gc = GameController::Instance();
  if (!gc) return Result("idle", 0);
  // The attempt began at the press of the stroke drawn through this session (the pen can
  // lose it before the level starts); without one, now.
  const bool pressed = std::exchange(pressed_, false);
  const auto before = pressed ? logAtPress_ : gc->attemptLog();
  const bool started = gc->attemptLog().starts > before.starts;
  const double start = started ? gc->attemptLog().lastStart : pressed ? pressedAt_ : time::Now();
  TrackCar();
  if (auto outcome = OutcomeSince(before, start)) return *outcome;
  while (time::Now() - start < maxSeconds) {
    RunFrame();
    if (lineFixtures_ == 0) NoteLine();  // built by the first step after the release
    if (auto outcome = OutcomeSince(before, start)) return *outcome;
    TrackCar();
    if (giveUp && giveUp()) return Result("still", time::Now() - start);
  }
  return Result("timeout", time::Now() - start);
}

AttemptResult LevelSession::Play(const Stroke& stroke, double maxSeconds,
                                 const std::function<bool()>& giveUp) {
  WaitUntilDrawAllowed();
  if (Draw(stroke)) return RunToOutcome(maxSeconds, giveUp);
  pressed_ = false;
  RunFrame();
  TrackCar();
  GameController* gc = GameController::Instance();
  if (!gc) return Result("idle", 0);
  // A stroke that did not start the level can still have lost the attempt: the pen felled
  // the person (the loss is counted 0.45 s after the touch, and locks drawing, so the
  // release is refused). A person who has fallen means that loss is on its way.
  auto personFallen = [] {
    for (GameObject* o : AllObjects())
      if (auto* person = o->GetComponent<Person>(); person && person->_isFallen) return true;
    return false;
  };
  const double until = time::Now() + 1.0;
  while (!OutcomeSince(logAtPress_, pressedAt_) && personFallen() && time::Now() < until) {
    RunFrame();
    TrackCar();
  }
  if (auto outcome = OutcomeSince(logAtPress_, pressedAt_)) return *outcome;
  return Result("idle", 0);
}

}  // namespace qm
