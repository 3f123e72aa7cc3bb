#include "app/prefs_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/store_keys.h"
#include "engine/store/key_value_store.h"
#include "platform/store.h"

namespace qm::app {

namespace {

struct PrefsArgs {
  std::string key;
  std::string value;
  bool asString = false;
};

// Opens the store file of the data folder as the game would find it.
std::unique_ptr<KeyValueStore> OpenStore(const GlobalOptions& global, StoreAccess access) {
  return KeyValueStore::Open(StoreFileIn(DataDirOrDefault(global.dataDir)), access);
}

// False (with the reason) when the store could not use its file: its answers would be empty.
bool Usable(const KeyValueStore& kv, std::string_view command) {
  if (kv.openError().empty()) return true;
  std::cerr << "quillmarsh: prefs " << command << ": " << kv.openError() << "\n";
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

// The value as a 32-bit integer, when it is one written in decimal.
std::optional<int> ParseInt(std::string_view text) {
  if (!LooksDecimal(text)) return std::nullopt;
  if (text[0] == '+') text.remove_prefix(1);  // from_chars takes no plus sign
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int RunList(const GlobalOptions& global) {
  auto kv = OpenStore(global, StoreAccess::ReadOnly);
  if (!Usable(*kv, "list")) return kExitFailed;
  for (const store::Entry& e : kv->List()) {
    const bool isInt = e.type == store::Entry::Type::Int;
    std::cout << Escape(e.key) << '\t' << (isInt ? "int" : "string") << '\t'
              << (isInt ? std::to_string(e.intValue) : Escape(e.stringValue)) << '\n';
  }
  return kExitOk;
}

int RunGet(const GlobalOptions& global, const PrefsArgs& args) {
  auto kv = OpenStore(global, StoreAccess::ReadOnly);
  if (!Usable(*kv, "get")) return kExitFailed;
  for (const store::Entry& e : kv->List()) {
    if (e.key != args.key) continue;
    std::cout << (e.type == store::Entry::Type::Int ? std::to_string(e.intValue) : e.stringValue)
              << '\n';
    return kExitOk;
  }
  std::cerr << "quillmarsh: prefs get: no key '" << args.key << "' in " << kv->file().string()
            << '\n';
  return kExitFailed;
}

// What to store for `prefs set`, or why the value is refused.
struct SetValue {
  std::optional<int> intValue;  // empty: store the text
  std::string refusal;
};

// The game's own keys are written in the type the game reads them as; other keys get an
// integer when the value is a decimal 32-bit integer (unless --string), else text.
SetValue ChooseValue(const PrefsArgs& args) {
  const StoreKey* known = FindStoreKey(args.key);
  const std::optional<int> asInt = ParseInt(args.value);
  if (!known) {
    if (args.asString || !LooksDecimal(args.value)) return {};
    if (!asInt)
      return {std::nullopt,
              "value '" + args.value +
                  "' does not fit a 32-bit integer (add --string to save it as text)"};
    return {asInt, {}};
  }
  const std::string holds =
      "'" + args.key + "' holds " + std::string(DescribeStoreKeyType(known->type)) + " in the game";
  if (known->type == StoreKeyType::Text) return {};
  if (args.asString) return {std::nullopt, holds + ", so --string does not apply"};
  if (!asInt) return {std::nullopt, holds + "; '" + args.value + "' is not a 32-bit integer"};
  if (known->type == StoreKeyType::YesNo && *asInt != 0 && *asInt != 1)
    return {std::nullopt, holds + "; '" + args.value + "' is neither 0 nor 1"};
  return {asInt, {}};
}

int RunSet(const GlobalOptions& global, const PrefsArgs& args) {
  const SetValue value = ChooseValue(args);
  if (!value.refusal.empty()) {
    std::cerr << "quillmarsh: prefs set: " << value.refusal << "\n";
    return kExitUsage;
  }
  auto kv = OpenStore(global, StoreAccess::Durable);
  if (!Usable(*kv, "set")) return kExitFailed;
  const bool saved =
      value.intValue ? kv->SetInt(args.key, *value.intValue) : kv->SetString(args.key, args.value);
  if (!saved) {
    std::cerr << "quillmarsh: prefs set: could not save key '" << args.key << "' to "
              << kv->file().string() << " (see the log above)\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

void AddPrefsCommand(CLI::App& app, const GlobalOptions& global, CommandRun& run) {
  auto args = std::make_shared<PrefsArgs>();
  CLI::App* prefs = app.add_subcommand("prefs", "Read and edit the saved values");
  prefs->footer(
      "The game reads the saved values once when it starts and keeps its own copy: an edit\n"
      "made while it runs is not seen, and its next save of that key overwrites the edit.\n"
      "Quit the game before editing. list and get only read: they create no file or folder.");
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
      "set",
      "Save VALUE under KEY. The game's own keys (coin, current_Level, is_Sound, "
      "car_Skin_Data, ...) are saved in the type the game reads, and a value that does not "
      "fit is refused; any other key gets an integer when VALUE is a 32-bit decimal integer, "
      "else text");
  set->add_option("KEY", args->key, "The key")->required();
  set->add_option("VALUE", args->value, "The value")->required();
  set->add_flag("--string", args->asString,
                "Save VALUE as text even when it looks like a number (keys the game does not "
                "define)");
  set->callback([&global, &run, args] { run = [&global, args] { return RunSet(global, *args); }; });

  // The commands themselves take no stray arguments (they would inherit prefs' leniency).
  for (CLI::App* command : {list, get, set}) command->allow_extras(false);
}

}  // namespace qm::app
