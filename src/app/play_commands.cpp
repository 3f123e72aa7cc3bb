#include "app/play_commands.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/level_session.h"
#include "app/popup_shots.h"
#include "app/screen_shots.h"
#include "core/config.h"
#include "platform/render.h"

namespace qm::app {
namespace {

struct SimOptions {
  int level = 1;
  std::string stroke;
  uint64_t seed = 1;
  double maxSeconds = 20;
  bool timings = false;
};

struct ShotOptions {
  int level = 1;
  std::string stroke;
  double at = 0;
  std::string out;
  int width = 1080;
  int height = 1920;
  std::string screen = "level";
};

// A command plays the level it was asked for or nothing: the game's fallback to another
// map would report that map's outcome as the level's.
bool MapLoaded(const char* command, LevelSession& session, int level) {
  session.WaitUntilDrawAllowed();  // the map is built in the game scene's first frames
  if (session.mapLoaded()) return true;
  std::cerr << "quillmarsh " << command << ": level " << level << ": the map "
            << session.levelMapPath() << " did not load (its errors are above)\n";
  return false;
}

// Reads a stroke file for a command; on failure says why on stderr.
std::optional<Stroke> ReadStroke(const char* command, const std::string& file) {
  std::string error;
  std::optional<Stroke> stroke = LoadStroke(file, error);
  if (!stroke) std::cerr << "quillmarsh " << command << ": " << error << "\n";
  return stroke;
}

// False, saying why on stderr, when the session could not open its data folder's store.
bool UsableStore(const char* command, const LevelSession& session) {
  if (session.storeError().empty()) return true;
  std::cerr << "quillmarsh " << command << ": " << session.storeError() << "\n";
  return false;
}

CLI::Validator LevelNumber() { return CLI::Range(1, 2147483647).description("level >= 1"); }

// Seconds from `low` (or just above it) to `high`. Written out because CLI11's ranges let
// NaN through, and a huge value would run frames for ever.
CLI::Validator Seconds(double low, double high, bool lowAllowed) {
  std::string range = (lowAllowed ? "" : "above ") + CLI::detail::to_string(low) + " to " +
                      CLI::detail::to_string(high);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double v = 0;
        if (!CLI::detail::lexical_cast(text, v)) return "not a number: " + text;
        const bool ok = (lowAllowed ? v >= low : v > low) && v <= high;
        return ok ? std::string() : "seconds run from " + range + ", got " + text;
      },
      "SECONDS in " + range);
}

}  // namespace

void AddSimCommand(CLI::App& app, const GlobalOptions& global, CommandRun& run) {
  auto opts = std::make_shared<SimOptions>();
  CLI::App* sim = app.add_subcommand("sim",
                                     "Play a level headless with a recorded stroke and "
                                     "print the outcome as one JSON line");
  sim->add_option("--level", opts->level, "Level number (1 and up)")
      ->required()
      ->check(LevelNumber());
  sim->add_option("--stroke", opts->stroke,
                  "Stroke file: {\"points\": [[x, y], ...]}, one point per frame")
      ->required();
  sim->add_option("--seed", opts->seed, "Seed of the game's randomness");
  sim->add_option("--max-seconds", opts->maxSeconds, "Give up after this much game time")
      ->check(Seconds(0, 3600, false));
  sim->add_flag("--timings", opts->timings,
                "Add what the run cost: frame work ms (p50, p95, max), the worst physics "
                "step, building and tearing down the session, the line's points and pieces");
  sim->callback([opts, &global, &run] {
    run = [opts, &global] {
      std::optional<Stroke> stroke = ReadStroke("sim", opts->stroke);
      if (!stroke) return kExitUsage;
      using Clock = std::chrono::steady_clock;  // measured for --timings only
      const auto t0 = Clock::now();
      auto session = std::make_unique<LevelSession>(opts->level, global.dataDir, opts->seed);
      const auto t1 = Clock::now();
      if (!UsableStore("sim", *session)) return kExitFailed;
      if (!MapLoaded("sim", *session, opts->level)) return kExitFailed;
      if (opts->timings) session->MeasureTimings();
      AttemptResult result = session->Play(*stroke, opts->maxSeconds);
      SessionTimings timings = session->timings();
      const auto t2 = Clock::now();
      session.reset();
      timings.buildSeconds = std::chrono::duration<double>(t1 - t0).count();
      timings.teardownSeconds = std::chrono::duration<double>(Clock::now() - t2).count();
      if (opts->timings) result.timings = std::move(timings);
      std::cout << result.ToJson() << "\n";
      return kExitOk;
    };
  });
}

void AddShotCommand(CLI::App& app, const GlobalOptions& global, CommandRun& run) {
  auto opts = std::make_shared<ShotOptions>();
  CLI::App* shot = app.add_subcommand("shot",
                                      "Render a level to a PNG, optionally with a stroke "
                                      "played up to a moment");
  shot->add_option("--level", opts->level, "Level number (1 and up)")->check(LevelNumber());
  shot->add_option(
          "--screen", opts->screen,
          "What to render: level (the default), loading (the loading screen, bar "
          "half full), network (the network dialog over level 1), advert (a house advert over "
          "level 1), banner (level 1 under the banner strip), win (the win "
          "screen mid-swing), shop-skins, shop-trails, shop-hint, settings, tutorial "
          "(the tutorial hand of --level 1, 7, 8 or 29), toast, racers, consent (the consent form "
          "of a first "
          "start), app-open (an app-open advert over the loading screen) or collapsible (level 1 "
          "under the folded collapsible banner)")
      ->check(CLI::IsMember({"level", "loading", "network", "advert", "banner", "win", "shop-skins",
                             "shop-trails", "shop-hint", "settings", "tutorial", "toast", "racers",
                             "consent", "app-open", "collapsible"}));
  shot->add_option("--stroke", opts->stroke, "Stroke file to draw first");
  shot->add_option("--at", opts->at, "Seconds of play after the stroke is released")
      ->check(Seconds(0, 600, true));
  shot->add_option("--out", opts->out, "PNG file to write")->required();
  shot->add_option("--width", opts->width, "Picture width in pixels")->check(CLI::Range(64, 4096));
  shot->add_option("--height", opts->height, "Picture height in pixels")
      ->check(CLI::Range(64, 8192));
  shot->callback([opts, &global, &run] {
    run = [opts, &global] {
      if (IsPopupScreen(opts->screen)) {
        if (!ShotOfPopupScreen(opts->screen, global.dataDir, opts->out, opts->width, opts->height,
                               opts->level))
          return kExitFailed;
        std::cout << opts->out << "\n";
        return kExitOk;
      }
      if (opts->screen != "level") {
        if (!ShotOfStartupScreen(opts->screen, global.dataDir, opts->out, opts->width,
                                 opts->height))
          return kExitFailed;
        std::cout << opts->out << "\n";
        return kExitOk;
      }
      std::optional<Stroke> stroke;
      if (!opts->stroke.empty()) {
        stroke = ReadStroke("shot", opts->stroke);
        if (!stroke) return kExitUsage;
      }
      LevelSession session(opts->level, global.dataDir);
      if (!UsableStore("shot", session)) return kExitFailed;
      if (!MapLoaded("shot", session, opts->level)) return kExitFailed;
      session.WaitUntilDrawAllowed();
      if (stroke) {
        session.Draw(*stroke);
        session.Advance(opts->at);
      }
      if (!RenderToPng(opts->out, opts->width, opts->height)) {
        std::cerr << "quillmarsh shot: could not write " << opts->out << "\n";
        return kExitFailed;
      }
      std::cout << opts->out << "\n";
      return kExitOk;
    };
  });
}

int RunHeadlessDemo() {
  for (int map = 0; map < Config::MAX_MAP_INDEX; ++map) {
    const std::filesystem::path file = SolutionFile(map);
    if (!std::filesystem::exists(file)) break;
    std::optional<Stroke> stroke = ReadStroke("demo", file.string());
    if (!stroke) return kExitFailed;
    // A private data folder: the demo never changes the player's progress.
    LevelSession session(map + 1);
    if (!UsableStore("demo", session)) return kExitFailed;
    std::cout << session.Play(*stroke).ToJson() << "\n";
  }
  return kExitOk;
}

}  // namespace qm::app
