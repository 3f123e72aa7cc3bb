// quillmarsh: the game's entry point. Builds the command line, then runs the chosen command.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/asset_dir.h"
#include "app/check_command.h"
#include "app/command.h"
#include "app/events_command.h"
#include "app/game_window.h"
#include "app/level_session.h"
#include "app/play_commands.h"
#include "app/prefs_command.h"
#include "app/solve_command.h"
#include "app/window_commands.h"
#include "services/service_settings.h"

// Options are bound by address to the locals here, so parsing fills them in. Everything that reads
// them, such as the asset folder choice, the service overrides and the command itself, has to come
// after the parse.
int main(int argc, char** argv) {
  using namespace qm::app;
  CLI::App app{"Quillmarsh: draw one stroke, carry the cars past the flags.", "quillmarsh"};
  app.set_version_flag("--version", "quillmarsh " QM_VERSION);
  // CLI11 calls this for parse errors, not for help or version requests, and app.exit prints the
  // text it returns.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "quillmarsh: " + std::string(e.what()) + "\nRun with --help for more information.\n";
  });
  // Holds its defaults until app.parse runs. The Add functions below receive it earlier, so values
  // the user typed cannot be read while commands are being registered.
  GlobalOptions global;
  app.add_option("--data-dir", global.dataDir,
                 "Player data folder (default: $XDG_DATA_HOME/quillmarsh, else "
                 "~/.local/share/quillmarsh)")
      ->type_name("DIR")
      // An empty value (an unset variable in a script) must not mean the real save.
      ->check([](const std::string& value) {
        // In a CLI11 check an empty return value means accepted, and any other text becomes the
        // error message.
        return value.empty() ? std::string(
                                   "the data folder must not be empty (leave the "
                                   "option out to use the player's own folder)")
                             : std::string();
      });
  std::filesystem::path assets;
  app.add_option("--assets", assets,
                 "Asset folder: maps, prefabs, sounds (default: $QUILLMARSH_ASSETS, else the "
                 "installed game's, else the build tree's)")
      ->type_name("DIR");
  app.add_flag("--offline", global.offline,
               "Play as if the network were gone (the game shows its network dialog)");
  app.add_flag("--software", global.software, "Draw the window with the software renderer");
  qm::services::ServiceOverrides services;
  app.add_option("--ads-fill", services.adsFill,
                 "Share of advert loads the stand-in networks fill, 0 to 1 (default: "
                 "services.json)")
      ->type_name("RATE")
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--ads-latency", services.adsLatency,
                 "Seconds the stand-in networks take to answer a load")
      ->type_name("SECONDS")
      ->check(CLI::Range(0.0, 600.0));
  // Kept as text so that an empty string can mean the option was not given. IsMember limits it to
  // four words before ParseConsentOutcome sees it.
  std::string consent;
  app.add_option("--consent", consent, "What the consent stand-in answers")
      ->type_name("required|not-required|error|no-form")
      ->check(CLI::IsMember({"required", "not-required", "error", "no-form"}));
  app.add_option("--remote-config", services.remoteConfig,
                 "Remote configuration from this JSON file or http(s) URL")
      ->type_name("FILE_OR_URL");
  app.add_flag("--no-ads", services.noAds, "Play without adverts");

  // Still empty after the parse when no command was named, which is how the window case is told
  // apart below.
  CommandRun run;
  AddPrefsCommand(app, global, run);
  AddSimCommand(app, global, run);
  AddShotCommand(app, global, run);
  AddCheckCommand(app, global, run);
  AddTimedemoCommand(app, global, run);
  AddDemoCommand(app, run);
  AddSolveCommand(app, global, run);
  AddEventsCommand(app, global, run);

  // CLI11 throws even for --help and --version, so the catch is also the normal way out for them.
  // They return before an asset folder is looked for and work without one.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 prints help and version requests (status 0) and errors; every error exits 2.
    return app.exit(e) == 0 ? kExitOk : kExitUsage;
  }
  std::string error;
  std::optional<std::filesystem::path> assetDir = ChooseAssetDir(assets, error);
  if (!assetDir) {
    std::cerr << "quillmarsh: " << error << "\n";
    return kExitUsage;
  }
  // Must be set before a window or command runs: sessions and solution lookups given no folder of
  // their own fall back to this default.
  qm::SetDefaultAssetDir(*assetDir);
  // Parsed only when given, and before the overrides are handed over on the next line.
  if (!consent.empty()) services.consent = qm::services::ParseConsentOutcome(consent);
  qm::services::SetCommandLineOverrides(services);
  if (!run) {
    // No command: open the game window.
    WindowOptions window;
    window.dataDir = global.dataDir;
    window.offline = global.offline;
    window.software = global.software;
    return RunWindow(window);
  }
  // What the command returns becomes the exit status of the process.
  return run();
}
