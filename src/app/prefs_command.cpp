#include "app/prefs_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"
#include "engine/store/key_value_store.h"
#include "platform/store.h"

namespace qm::app {

namespace {

struct PrefsArgs {
  std::string key;
  std::string value;
  bool asString = false;
};

// Opens the store the way the game does: a runtime over the data folder, the store registered.
std::unique_ptr<Runtime> OpenStore(const GlobalOptions& global) {
  RuntimeOptions options;
  options.dataDir = global.dataDir;
  auto runtime = std::make_unique<Runtime>(options);
  AddStoreService(*runtime);
  return runtime;
}

// False (with a message) when the store has no file behind it: its answers would be empty.
bool Usable(const Runtime& runtime, std::string_view command) {
  const KeyValueStore& kv = *runtime.Service<KeyValueStore>();
  if (kv.isBacked()) return true;
  std::cerr << "quillmarsh: prefs " << command << ": cannot use the store file "
            << kv.file().string() << " (see the log above)\n";
  return false;
}

// One list line per entry, so tabs, line breaks and backslashes in keys and values are escaped.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool LooksDecimal(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

int RunList(const GlobalOptions& global) {
  auto runtime = OpenStore(global);
  if (!Usable(*runtime, "list")) return kExitFailed;
  for (const store::Entry& e : store::List()) {
    const bool isInt = e.type == store::Entry::Type::Int;
    std::cout << Escape(e.key) << '\t' << (isInt ? "int" : "string") << '\t'
              << (isInt ? std::to_string(e.intValue) : Escape(e.stringValue)) << '\n';
  }
  return kExitOk;
}

int RunGet(const GlobalOptions& global, const PrefsArgs& args) {
  auto runtime = OpenStore(global);
  if (!Usable(*runtime, "get")) return kExitFailed;
  for (const store::Entry& e : store::List()) {
    if (e.key != args.key) continue;
    std::cout << (e.type == store::Entry::Type::Int ? std::to_string(e.intValue) : e.stringValue)
              << '\n';
    return kExitOk;
  }
  std::cerr << "quillmarsh: prefs get: no key '" << args.key << "' in "
            << runtime->Service<KeyValueStore>()->file().string() << '\n';
  return kExitFailed;
}

int RunSet(const GlobalOptions& global, const PrefsArgs& args) {
  int intValue = 0;
  const bool isInt = !args.asString && LooksDecimal(args.value);
  if (isInt) {
    std::string_view digits = args.value;
    if (digits[0] == '+') digits.remove_prefix(1);  // from_chars takes no plus sign
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), intValue);
    if (ec != std::errc() || end != digits.data() + digits.size()) {
      std::cerr << "quillmarsh: prefs set: value '" << args.value
                << "' does not fit a 32-bit integer (add --string to save it as text)\n";
      return kExitUsage;
    }
  }
  auto runtime = OpenStore(global);
  auto& kv = *runtime->Service<KeyValueStore>();
  const bool saved = isInt ? kv.SetInt(args.key, intValue) : kv.SetString(args.key, args.value);
  if (!saved) {
    std::cerr << "quillmarsh: prefs set: could not save key '" << args.key << "' to "
              << kv.file().string() << " (see the log above)\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

void AddPrefsCommand(CLI::App& app, const GlobalOptions& global, CommandRun& run) {
  auto args = std::make_shared<PrefsArgs>();
  CLI::App* prefs = app.add_subcommand("prefs", "Read and edit the saved values");
  // A word after `prefs` that is not one of its commands is reported here, naming the
  // commands, rather than as a generic "subcommand required".
  prefs->allow_extras();
  prefs->callback([prefs] {
    const auto extra = prefs->remaining();
    const bool chosen = !prefs->get_subcommands().empty();
    if (extra.empty() && chosen) return;
    std::string message = "prefs needs a command: list, get or set";
    if (!extra.empty())
      message = chosen ? "unexpected argument '" + extra.front() + "' for prefs"
                       : "unknown prefs command '" + extra.front() +
                             "' (the commands are list, get and set)";
    throw CLI::ParseError(message, CLI::ExitCodes::ExtrasError);
  });

  CLI::App* list = prefs->add_subcommand(
      "list",
      "Print every saved value, one per line: key, type (int or string), value; "
      "tab separated, sorted by key (tabs, line breaks and backslashes escaped)");
  list->callback([&global, &run] { run = [&global] { return RunList(global); }; });

  CLI::App* get = prefs->add_subcommand("get", "Print the value saved under KEY");
  get->add_option("KEY", args->key, "The key")->required();
  get->callback([&global, &run, args] { run = [&global, args] { return RunGet(global, *args); }; });

  CLI::App* set = prefs->add_subcommand(
      "set", "Save VALUE under KEY: an integer when VALUE is a 32-bit decimal integer, else text");
  set->add_option("KEY", args->key, "The key")->required();
  set->add_option("VALUE", args->value, "The value")->required();
  set->add_flag("--string", args->asString, "Save VALUE as text even when it looks like a number");
  set->callback([&global, &run, args] { run = [&global, args] { return RunSet(global, *args); }; });

  // The commands themselves take no stray arguments (they would inherit prefs' leniency).
  for (CLI::App* command : {list, get, set}) command->allow_extras(false);
}

}  // namespace qm::app
