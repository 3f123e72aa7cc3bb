// `quillmarsh timedemo`: opens the window, goes through the loading screen to a level, feeds
// a recorded stroke as mouse events through SDL's event queue (one point per frame, as a
// hand would), runs to the outcome and prints one JSON line of frame figures.
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/game_window.h"
#include "app/level_session.h"
#include "app/play_commands.h"
#include "app/pointer_events.h"
#include "app/redraw_gate.h"
#include "app/window_commands.h"
#include "data/user_data.h"
#include "drawing/draw_utils.h"
#include "engine/render/stage.h"
#include "level/game_controller.h"
#include "platform/render.h"
#include "platform/time.h"
#include "startup/loading_view.h"

namespace qm::app {
namespace {

// A usable stroke decides the kind of run: with one, maxSeconds limits the wait for an outcome and
// idleSeconds is ignored; without one, only idleSeconds counts.
struct TimedemoOptions {
  int level = 1;
  std::string stroke;
  double idleSeconds = 0;
  double maxSeconds = 20;
  bool touch = false;
  bool everyFrame = false;
  int width = 0, height = 0;
  std::string frameLog;  // one JSON line per frame goes there when set
};

// Seconds since this process was started by exec (the kernel's start time, in clock ticks).
double SecondsSinceExec() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field, the program name in parentheses, may itself hold spaces or brackets, so
  // counting starts after the last bracket. What follows begins at field 3, and field 22 is the
  // start time in ticks.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) startTicks = std::stoull(field);
  // The start time counts from boot and includes time spent suspended, so the clock it is compared
  // with must do the same. At 100 ticks a second, 12345 ticks is 123.45 s after boot.
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  const double now = static_cast<double>(boot.tv_sec) + boot.tv_nsec * 1e-9;
  return now - static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// User plus system time of the whole process, all threads together, so it can grow faster than
// wall time.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Linux reports this figure in kilobytes, hence the single division.
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Nearest-rank percentile, with p above 0 and at most 1. Five values at p 0.5 give ceil(2.5) - 1 =
// index 2, the middle one; p 1.0 gives the largest. The list is taken by value so that sorting
// leaves the caller's frame order alone.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
  return values[std::min(i, values.size() - 1)];
}

double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// Without a main camera the point passes through unconverted.
Vec2 WorldToCanvas(Vec2 world) {
  Camera* cam = Camera::Main();
  return cam ? cam->WorldToScreen(Vec3{world.x, world.y, 0}) : world;
}

// Two things must hold: drawing is allowed, and the loading view has finished or does not exist.
// Exists() is asked first so that Instance() is not called when there is no view.
bool LevelReady() {
  auto* draw = FindFirstActive<DrawUtils>();
  if (!draw || !draw->_isAllowDraw) return false;
  LoadingView* view = LoadingView::Exists() ? LoadingView::Instance() : nullptr;
  return !view || view->_isDoneLoading;
}

// Checks the input files, opens the window, loads the level, then either feeds the stroke and
// waits for an outcome or leaves the level idle. Bad input files and a window that fails to open
// have their own exit codes; how the level went is told only by the JSON.
int RunTimedemo(const TimedemoOptions& opts, const GlobalOptions& global) {
  std::optional<Stroke> stroke;
  if (!opts.stroke.empty()) {
    std::string error;
    // Read before the window opens, so an unreadable stroke ends the run at once.
    stroke = LoadStroke(opts.stroke, error);
    if (!stroke) {
      std::cerr << "quillmarsh timedemo: " << error << "\n";
      return kExitUsage;
    }
  }
  std::ofstream frameLog;
  if (!opts.frameLog.empty()) {
    frameLog.open(opts.frameLog);
    if (!frameLog) {
      std::cerr << "quillmarsh timedemo: cannot write the frame log " << opts.frameLog << "\n";
      return kExitUsage;
    }
  }
  // A private data folder unless one is given, as for sim and shot.
  std::filesystem::path tempDir;
  WindowOptions wo;
  wo.dataDir = global.dataDir;
  wo.software = global.software;
  wo.offline = global.offline;
  wo.width = opts.width;
  wo.height = opts.height;
  // tempDir stays empty when the user names a folder. The removals below test it, so they delete
  // only a folder made here.
  if (wo.dataDir.empty()) {
    tempDir = MakePrivateDataDir();
    wo.dataDir = tempDir;
  }
  std::string error;
  // This value stands when the window is closed during loading, since neither branch after the
  // loading loop then runs.
  std::string outcome = "closed";
  nlohmann::json j;
  {
    // The window lives in this inner block so that it is destroyed before the temporary data
    // folder is removed; the report is kept outside the block to survive it.
    std::unique_ptr<GameWindow> window = GameWindow::Open(wo, error);
    if (!window) {
      std::cerr << "quillmarsh: " << error << "\n";
      if (!tempDir.empty()) std::filesystem::remove_all(tempDir);
      return kExitFailed;
    }
    // Set before Start(), so the level is in place when the game begins. It goes through the
    // stored player data, so a folder given by the user keeps the new level.
    UserData::_currentLevel(opts.level);
    window->redrawGate().SetEnabled(!opts.everyFrame);
    window->Start();
    // A value of -1 means the moment was never reached, and it is reported as such.
    double firstFrame = -1, drawAllowed = -1, levelDrawable = -1;
    // Taken once the window is open, so cpu_s leaves out the cost of opening it.
    const double startCpu = CpuSeconds();
    double idleCpuFrom = -1, idleWallFrom = -1;
    int idleDrawnFrom = 0, idleFramesFrom = 0;
    bool running = true;
    // What each frame did, for finding the slow ones: the part of the run it belongs to, its
    // work, how that split, and what it drew or made anew.
    const char* phase = "loading";
    render::RenderStage& stage = window->renderStage();
    int textsBefore = stage.text().made();
    int logged = 0;
    // Every frame of the run goes through here, so that first-frame timing and the log miss none.
    // It returns whether the window is still running and so serves as a loop condition.
    auto frame = [&] {
      running = window->RunFrame();
      if (firstFrame < 0) firstFrame = SecondsSinceExec();
      // A frame that found the window closed did no work and is not a frame.
      if (frameLog.is_open() && window->frames() > logged) {
        logged = window->frames();
        const bool drawn = window->redrawGate().lastDrawn();
        const int texts = stage.text().made();
        // The frame counter already includes this frame, so one is taken off to number frames from
        // 0. The text counter is a running total, so the difference from the last logged frame
        // gives this frame's share.
        nlohmann::json f = {{"frame", window->frames() - 1},
                            {"phase", phase},
                            {"work_ms", Round3(window->frameWorkMs().back())},
                            {"drawn", drawn},
                            {"probe_ms", Round3(window->redrawGate().lastProbeMs())},
                            {"texts_made", texts - textsBefore}};
        // On a frame that was not drawn these figures would still be those of an earlier one, so
        // they are left out.
        if (drawn) {
          f["draw_ms"] = Round3(stage.lastDrawMs());
          f["present_ms"] = Round3(stage.lastPresentMs());
          f["triangles"] = stage.lastTriangles();
          f["layers_built"] = stage.layers().lastBuilt();
          f["layers_copied"] = stage.layers().lastCopied();
          f["popup_layers_built"] = stage.layers().ui().lastBuilt();
          f["popup_layers_copied"] = stage.layers().ui().lastCopied();
        }
        textsBefore = texts;
        frameLog << f.dump() << "\n";
      }
      return running;
    };
    // Through the loading screen to the level.
    while (frame() && !LevelReady()) {
      // Drawing opens under the loading view's closing animation; the panel takes every
      // press until the animation is over.
      if (levelDrawable < 0)
        if (auto* draw = FindFirstActive<DrawUtils>(); draw && draw->_isAllowDraw)
          levelDrawable = SecondsSinceExec();
      if (time::RealNow() > 30) {
        outcome = "not_ready";
        running = false;
      }
    }
    if (running) drawAllowed = SecondsSinceExec();
    phase = "level";
    GameController* gc = FindFirstActive<GameController>();
    // The counts before the stroke are the baseline: only a start, win or loss added after this
    // point is put down to the stroke.
    GameController::AttemptLog before = gc ? gc->attemptLog() : GameController::AttemptLog{};
    // A stroke file with no points is treated like no stroke and leads to the idle branch.
    if (running && stroke && !stroke->points.empty()) {
      const auto& pts = stroke->points;
      phase = "stroke";
      // No frame runs between the press and the first move, so both wait in the queue for the same
      // frame. A stroke of 20 points takes 19 frames here and one more before the release.
      PushPointer(*window, SDL_MOUSEBUTTONDOWN, WorldToCanvas(pts.front()), opts.touch);
      for (size_t i = 1; i < pts.size() && running; ++i) {
        PushPointer(*window, SDL_MOUSEMOTION, WorldToCanvas(pts[i]), opts.touch);
        frame();
      }
      if (running) frame();  // the last position reaches the line a frame later
      PushPointer(*window, SDL_MOUSEBUTTONUP, WorldToCanvas(pts.back()), opts.touch);
      // Holds unless the loop below finds something else, as when maxSeconds runs out.
      outcome = "timeout";
      phase = "drive";
      const double start = time::Now();
      while (running && frame()) {
        // Looked up again on every frame, because the controller may have gone or been replaced
        // since the last one.
        gc = FindFirstActive<GameController>();
        if (!gc) break;
        const auto& log = gc->attemptLog();
        // Wins are tested first, so a frame that raises both counts is reported as a win.
        if (log.wins > before.wins) {
          outcome = "win";
          break;
        }
        if (log.losses > before.losses) {
          outcome = "lose";
          break;
        }
        if (log.starts == before.starts && time::Now() - start > 2) {
          outcome = "idle";  // the stroke did not start the level
          break;
        }
        if (time::Now() - start > opts.maxSeconds) break;
      }
    } else if (running) {
      // Left idle in the level.
      outcome = "idle";
      phase = "idle";
      idleCpuFrom = CpuSeconds();
      idleWallFrom = time::RealNow();
      idleDrawnFrom = window->redrawGate().framesDrawn();
      idleFramesFrom = window->frames();
      // The frame runs before the time is tested, so even with 0 idle seconds one idle frame is
      // made.
      while (frame() && time::RealNow() - idleWallFrom < opts.idleSeconds) {
      }
    }
    // These figures cover the whole run, loading included; the idle figures further down are taken
    // apart from it.
    const auto& work = window->frameWorkMs();
    const double seconds = time::RealNow();
    j = {{"level", opts.level},
         {"frames", window->frames()},
         {"frames_drawn", window->redrawGate().framesDrawn()},
         {"seconds", Round3(seconds)},
         {"frame_work_ms",
          {{"p50", Round3(Percentile(work, 0.5))},
           {"p95", Round3(Percentile(work, 0.95))},
           {"max", Round3(Percentile(work, 1.0))}}},
         {"fps", Round3(seconds > 0 ? window->frames() / seconds : 0)},
         {"peak_rss_mb", Round3(PeakRssMb())},
         {"renderer", window->rendererName()},
         {"triangles", window->renderStage().lastTriangles()},
         {"layers_copied", window->renderStage().layers().lastCopied()},
         {"first_frame_s", Round3(firstFrame)},
         {"level_drawable_s", Round3(levelDrawable)},
         {"draw_allowed_s", Round3(drawAllowed)},
         {"cpu_s", Round3(CpuSeconds() - startCpu)},
         {"outcome", outcome},
         {"stored_level", UserData::_currentLevel()}};
    // Set only in the idle branch, so the idle fields are missing from a stroke run. Half a CPU
    // second over 10 s of wall time gives 5 percent.
    if (idleCpuFrom >= 0) {
      const double wall = time::RealNow() - idleWallFrom;
      j["idle_cpu_percent"] = Round3(wall > 0 ? 100.0 * (CpuSeconds() - idleCpuFrom) / wall : 0);
      // The idle part alone (the loading screen before it draws most of its frames).
      j["idle_frames"] = window->frames() - idleFramesFrom;
      j["idle_frames_drawn"] = window->redrawGate().framesDrawn() - idleDrawnFrom;
    }
  }
  std::cout << j.dump() << "\n";
  if (!tempDir.empty()) {
    std::error_code ec;
    // With an error code passed in, a failed removal neither throws nor changes the exit code
    // after the report is out.
    std::filesystem::remove_all(tempDir, ec);
  }
  return kExitOk;
}

}  // namespace

// Options are bound by reference and filled during parsing, after this function has returned, so
// they live in a shared pointer that the callback also holds. The global options and run belong to
// the caller and must outlive parsing.
void AddTimedemoCommand(CLI::App& app, GlobalOptions& global, CommandRun& run) {
  auto opts = std::make_shared<TimedemoOptions>();
  CLI::App* cmd = app.add_subcommand(
      "timedemo",
      "Open the window, play a level with a recorded stroke fed as pointer events in real "
      "time, and print frame figures as one JSON line");
  cmd->add_option("--level", opts->level, "Level number (1 and up)")
      ->required()
      ->check(CLI::Range(1, 2147483647).description("level >= 1"));
  cmd->add_option("--stroke", opts->stroke,
                  "Stroke file ({\"points\": [[x, y], ...]}, one point per frame); without "
                  "one the level is left idle for --idle seconds");
  cmd->add_option("--idle", opts->idleSeconds, "Seconds to leave the level idle (no stroke)")
      ->check(CLI::NonNegativeNumber);
  cmd->add_option("--max-seconds", opts->maxSeconds, "Give up after this much game time")
      ->check(CLI::PositiveNumber);
  cmd->add_flag("--touch", opts->touch, "Feed the stroke as finger events instead of the mouse");
  cmd->add_flag("--every-frame", opts->everyFrame,
                "Draw and show every frame, also those that look like the one before");
  cmd->add_flag("--software", global.software, "Draw with the software renderer");
  cmd->add_option("--frame-log", opts->frameLog,
                  "Write one JSON line per frame to this file: its work and what it drew");
  cmd->add_option("--width", opts->width, "Window width in pixels (default: fit the desktop)")
      ->check(CLI::Range(90, 8192));
  cmd->add_option("--height", opts->height, "Window height in pixels")
      ->check(CLI::Range(160, 8192));
  // Parsing only stores the work in run; nothing is opened here. The stored function keeps its own
  // share of the options.
  cmd->callback(
      [opts, &global, &run] { run = [opts, &global] { return RunTimedemo(*opts, global); }; });
}

void AddDemoCommand(CLI::App& app, CommandRun& run) {
  CLI::App* cmd = app.add_subcommand(
      "demo",
      "Play the opening levels headless with their recorded strokes and print each outcome");
  cmd->callback([&run] { run = [] { return RunHeadlessDemo(); }; });
}

}  // namespace qm::app
