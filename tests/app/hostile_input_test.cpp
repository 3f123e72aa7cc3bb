// Hostile input through the real binary: broken maps in an asset folder given with --assets,
// broken stroke files, out-of-range options and unwritable outputs. Each case must give its
// clear line on stderr and its exit status, and leave every file it could reach as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test::ReadWholeFile;

// Runs the built program against a table of bad inputs and checks how it fails. For each row the
// fixture copies the shipped assets into a fresh temporary folder, the row's prepare step damages
// that copy or writes a stroke file, and placeholders in the arguments become real paths. The
// program then runs, and its exit status and stderr are compared with the row. Files are recorded
// after the prepare step and again after the run, so the damage done on purpose belongs to the
// starting state and a later difference fails the test.
void Spit(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A test's folder: a copy of the shipped assets to break, a stroke file, a data folder.
struct Workspace {
  fs::path root;
  fs::path assets() const { return root / "assets"; }
  fs::path map() const { return assets() / "Models" / "Maps_New" / "01.json"; }
  fs::path stroke() const { return root / "stroke.json"; }
  fs::path out() const { return root / "out"; }

  // Rewrites map 01 (level 2): `edit` changes the parsed map; every "@name@" string value
  // is then replaced by raw text that JSON values cannot hold (1e400, deep nesting...).
  void EditMap(const std::function<void(json&)>& edit,
               const std::map<std::string, std::string>& raw = {}) const {
    json m = json::parse(ReadWholeFile(map()));
    edit(m);
    std::string text = m.dump();
    for (const auto& [name, value] : raw) {
      const std::string marker = "\"@" + name + "@\"";
      // The marker includes the quotes around the string, so the text goes in bare: [0,"@n@"]
      // becomes [0,1e400]. Only the first match is replaced, so a marker must stand in the map
      // once. If it is missing, the assertion leaves EditMap before the map is written; the test
      // is marked failed, but its body goes on.
      auto at = text.find(marker);
      ASSERT_NE(at, std::string::npos) << marker;
      text.replace(at, marker.size(), value);
    }
    Spit(map(), text);
  }
  void AddToMap(json object, const std::map<std::string, std::string>& raw = {}) const {
    // The object becomes the last child of the root, so messages place it as the root's name, a
    // slash and its own name. A plain string such as "@deep@" may be passed too: it holds a
    // child's place until the raw text replaces it.
    EditMap([&](json& m) { m["children"].push_back(object); }, raw);
  }
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  // n must not be negative: multiplied with a size_t it would wrap round to an enormous size.
  out.reserve(s.size() * n);
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Objects nested `depth` deep under one another: {"name":"D","children":[{...}]}.
std::string NestedChildren(int depth) {
  // Each step opens an object and an array, and an empty object sits at the core, so depth n gives
  // n + 1 objects and 2n + 1 levels of JSON.
  return Repeat(R"({"name":"D","children":[)", depth) + "{}" + Repeat("]}", depth);
}

struct HostileCase {
  const char* name;
  // May be empty, for cases that need no file prepared.
  std::function<void(const Workspace&)> prepare;
  // Arguments; {assets}, {stroke}, {map stroke}, {out} stand for the workspace's paths.
  std::vector<std::string> args;
  // In this table 1 goes with a map that does not load or a picture that cannot be written, 2 with
  // a bad stroke file, option or asset folder.
  int exit;
  std::vector<std::string> messages;  // each must appear on stderr
  // Takes the same placeholders as the arguments. Left empty, the variable is removed from the
  // program's environment.
  std::string assetsVariable = {};    // QUILLMARSH_ASSETS, when set
};

// GoogleTest finds this function by its name and shows the case's name in reports instead of the
// raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

void StrokeText(const Workspace& w, const std::string& text) { Spit(w.stroke(), text); }

// The stroke is a shipped one and level 2 is the level whose map the cases break, so the map is
// the only bad input.
const std::vector<std::string> kSimBrokenMap = {"--assets", "{assets}", "sim",         "--level",
                                                "2",        "--stroke", "{map stroke}"};
const std::string kMapNotLoaded =
    "quillmarsh sim: level 2: the map Models/Maps_New/01 did not load";

// The rows copy kSimBrokenMap and kMapNotLoaded while the table is built at startup. Both must
// stay above it, since such globals of one file are set up in the order they are written.
const HostileCase kCases[] = {
    // Maps: every broken map names its file and the place; the command does not play another
    // map in its stead.
    {"MapNumberBeyondDouble",
     [](const Workspace& w) {
       w.AddToMap({{"name", "Far"}, {"position", {0, "@n@"}}}, {{"n", "1e400"}});
     },
     kSimBrokenMap,
     1,
     {"01.json: bad JSON: parse error at line 1, column", "the number 1e400 is out of range",
      kMapNotLoaded}},
    {"MapPositionBeyondFloat",
     [](const Workspace& w) {
       // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the JSON
       // parses and the field's own check must refuse it.
       w.AddToMap({{"name", "Far"}, {"position", {0, 1e39}}});
     },
     kSimBrokenMap,
     1,
     {"01.json: object \"Map 01 Wider Gap/Far\": field \"position\": coordinates run from -100000 "
      "to 100000, got [0,1e+39]",
      kMapNotLoaded}},
    {"MapRotationBeyondFloat",
     [](const Workspace& w) {
       w.AddToMap({{"name", "Turned"}, {"rotation", 1e39}});
     },
     kSimBrokenMap,
     1,
     {"object \"Map 01 Wider Gap/Turned\": field \"rotation\": the number 1e+39 is too large",
      kMapNotLoaded}},
    {"MapScaleOutOfRange",
     [](const Workspace& w) {
       // 1e30 would still fit a float, so here it is the permitted range that refuses the value.
       w.AddToMap({{"name", "Big"}, {"scale", 1e30}});
     },
     kSimBrokenMap,
     1,
     {"field \"scale\": expected a number from -100000 to 100000, got 1e+30", kMapNotLoaded}},
    {"GroundSpikeBeyondInt",
     [](const Workspace& w) {
       // The extra braces make "components" an array holding one object. Items are counted from 0,
       // so the third point, with 3e9 above the 32-bit limit of 2147483647, is item 2.
       w.AddToMap(
           {{"name", "Spike"},
            {"components", {{{"type", "Ground"}, {"points", {{-2, -3}, {2, -3}, {0, 3e9}}}}}}});
     },
     kSimBrokenMap,
     1,
     {"object \"Map 01 Wider Gap/Spike\": component \"Ground\": field \"points\": item 2: "
      "coordinates run from -100000 to 100000",
      kMapNotLoaded}},
    {"ParticleCountHuge",
     [](const Workspace& w) {
       // Two thousand million still fits a 32-bit int, so only the limit of 2000 stands in its
       // way.
       w.AddToMap({{"name", "Burst"},
                   {"components", {{{"type", "ParticleEffect"}, {"count", 2000000000}}}}});
     },
     kSimBrokenMap,
     1,
     {"component \"ParticleEffect\": field \"count\": expected a whole number of particles from 0 "
      "to 2000, got 2000000000",
      kMapNotLoaded}},
    {"ChildrenTwentyThousandDeep",
     [](const Workspace& w) {
       // This text is 40001 levels deep. It is spliced in as a string, so the test itself never
       // builds or dumps such a tree.
       w.AddToMap("@deep@", {{"deep", NestedChildren(20000)}});
     },
     kSimBrokenMap,
     1,
     {"01.json: arrays and objects nest deeper than 64 levels", kMapNotLoaded}},
    {"ChildrenBeyondObjectDepth",
     [](const Workspace& w) {
       // Depth 26 gives 53 levels of JSON, and the root object and its children array make 55.
       // That stays under the limit of 64, so the limit of 24 on nested objects is the one
       // reached.
       w.AddToMap("@deep@", {{"deep", NestedChildren(26)}});
     },
     kSimBrokenMap,
     1,
     {"field \"children\": objects nest at most 24 deep", kMapNotLoaded}},
    {"FieldValueNestedDeep",
     [](const Workspace& w) {
       w.AddToMap(
           {{"name", "Deep"}, {"components", {{{"type", "ShapeRenderer"}, {"box", "@deep@"}}}}},
           {{"deep", Repeat("[", 100000) + Repeat("]", 100000)}});
     },
     kSimBrokenMap,
     1,
     {"01.json: arrays and objects nest deeper than 64 levels", kMapNotLoaded}},
    {"MapKeyTwice",
     [](const Workspace& w) {
       // A json object holds a key once, so the raw value carries the second one along:
       // "tag":"Player", "tag": "Line".
       w.AddToMap({{"name", "Twice"}, {"tag", "@tag@"}}, {{"tag", R"("Player", "tag": "Line")"}});
     },
     kSimBrokenMap,
     1,
     {"01.json: the key \"tag\" appears twice in one object", kMapNotLoaded}},
    {"MapTrailingText",
     [](const Workspace& w) { Spit(w.map(), ReadWholeFile(w.map()) + "\n{}"); },
     kSimBrokenMap,
     1,
     {"01.json: bad JSON: parse error at line", "expected end of input", kMapNotLoaded}},
    {"ShotOfBrokenMap",
     [](const Workspace& w) {
       w.AddToMap({{"name", "Far"}, {"position", {1e39, 0}}});
     },
     {"--assets", "{assets}", "shot", "--level", "2", "--out", "{out}/level.png"},
     1,
     {"field \"position\": coordinates run from", "quillmarsh shot: level 2: the map"}},

    // Stroke files: the file and the point.
    {"StrokeTrailingText",
     [](const Workspace& w) { StrokeText(w, R"({"points": [[0, 0], [0.1, 0], [0.2, 0]]} x)"); },
     {"sim", "--level", "1", "--stroke", "{stroke}"},
     2,
     {"stroke.json: bad JSON: parse error at line 1, column"}},
    {"StrokePointsTwice",
     [](const Workspace& w) {
       StrokeText(w, R"({"points": [[0, 0]], "points": [[0, 0], [0.1, 0], [0.2, 0]]})");
     },
     {"sim", "--level", "1", "--stroke", "{stroke}"},
     2,
     {"stroke.json: the key \"points\" appears twice in one object"}},
    {"StrokeCoordinateBeyondFloat",
     [](const Workspace& w) { StrokeText(w, R"({"points": [[0, 0], [0.1, 1e39], [0.2, 0]]})"); },
     {"sim", "--level", "1", "--stroke", "{stroke}"},
     2,
     {"stroke.json: points[1]: the coordinate 1e+39 is too large"}},
    {"StrokeNumberBeyondDouble",
     [](const Workspace& w) { StrokeText(w, "{\"points\": [[0, 0],\n [1e400, 0]]}"); },
     {"shot", "--level", "1", "--stroke", "{stroke}", "--out", "{out}/x.png"},
     2,
     {"stroke.json: bad JSON: parse error at line 2, column 3: the number 1e400 is out of range"}},
    {"StrokeNestedDeep",
     [](const Workspace& w) { StrokeText(w, Repeat("[", 100000) + Repeat("]", 100000)); },
     {"sim", "--level", "1", "--stroke", "{stroke}"},
     2,
     {"stroke.json: arrays and objects nest deeper than 64 levels"}},

    // Options: the option and its range.
    {"ShotAtHuge",
     {},
     {"shot", "--level", "1", "--at", "1e308", "--out", "{out}/x.png"},
     2,
     {"--at: seconds run from 0 to 600, got 1e308"}},
    {"ShotAtNan",
     {},
     {"shot", "--level", "1", "--at", "nan", "--out", "{out}/x.png"},
     2,
     {"--at: seconds run from 0 to 600, got nan"}},
    {"SimMaxSecondsNan",
     {},
     {"sim", "--level", "1", "--stroke", "{map stroke}", "--max-seconds", "nan"},
     2,
     {"--max-seconds: seconds run from above 0 to 3600, got nan"}},
    {"SimMaxSecondsZero",
     {},
     {"sim", "--level", "1", "--stroke", "{map stroke}", "--max-seconds", "0"},
     2,
     {"--max-seconds: seconds run from above 0 to 3600, got 0"}},
    {"ShotToFullDevice",
     {},
     {"shot", "--level", "1", "--out", "/dev/full"},
     1,
     {"render: cannot write /dev/full: No space left on device",
      "quillmarsh shot: could not write /dev/full"}},
    {"ShotOverAFolder",
     [](const Workspace& w) { fs::create_directories(w.out() / "taken.png"); },
     {"shot", "--level", "1", "--out", "{out}/taken.png"},
     1,
     {"render: cannot write", "taken.png"}},
    {"AssetsFolderMissing",
     {},
     {"--assets", "{out}/none", "sim", "--level", "1", "--stroke", "{map stroke}"},
     2,
     {"quillmarsh: --assets: no asset folder", "/out/none"}},
    {"AssetsVariableMissing",
     {},
     {"sim", "--level", "1", "--stroke", "{map stroke}"},
     2,
     {"quillmarsh: QUILLMARSH_ASSETS: no asset folder", "/out/none"},
     "{out}/none"},
};

class HostileInputTest : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    // The other workspace paths derive from root, so it must be set first.
    ws_.root = dir_.path() / "ws";
    fs::create_directories(ws_.out());
    fs::copy(QM_SOURCE_DIR "/assets", ws_.assets(), fs::copy_options::recursive);
    // Must exist before the first Snapshot, as iterating over a missing folder throws.
    fs::create_directories(dir_.path() / "xdg");
  }

  std::string Expand(std::string arg) const {
    const std::pair<std::string, std::string> names[] = {
        {"{assets}", ws_.assets().string()},
        {"{stroke}", ws_.stroke().string()},
        {"{map stroke}", (ws_.assets() / "solutions" / "01.json").string()},
        {"{out}", ws_.out().string()}};
    // Replaces the first match of each name. The opening brace is part of the name, so {stroke}
    // does not match inside {map stroke}.
    for (const auto& [name, value] : names)
      if (auto at = arg.find(name); at != std::string::npos) arg.replace(at, name.size(), value);
    return arg;
  }

  // Every file under the workspace and the player data home, with its content.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const fs::path& top : {ws_.root, dir_.path() / "xdg"})
      for (const auto& e : fs::recursive_directory_iterator(top))
        files[e.path().string()] = e.is_regular_file() ? ReadWholeFile(e.path()) : "(folder)";
    return files;
  }

  int Run(const HostileCase& c, std::string& err) const {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(Expand(a));
    const std::string variable = Expand(c.assetsVariable);
    test::BinaryEnv env;
    // Points the player's data into the test's folder, where Snapshot sees what the program writes
    // there.
    env.set = {{"XDG_DATA_HOME", (dir_.path() / "xdg").string()}};
    // Without the unset, a value from the developer's own shell could reach the program and change
    // which assets it uses.
    if (variable.empty())
      env.unset = {"QUILLMARSH_ASSETS"};
    else
      env.set.push_back({"QUILLMARSH_ASSETS", variable});
    const test::BinaryRun r = test::RunBinary(dir_.path(), args, env);
    err = r.err;
    return r.status;
  }

  test::TempDir dir_;
  Workspace ws_;
};

TEST_P(HostileInputTest, SaysWhatIsWrongExitsAndChangesNothing) {
  const HostileCase& c = GetParam();
  // Calling an empty std::function throws, hence the check.
  if (c.prepare) c.prepare(ws_);
  const auto before = Snapshot();
  std::string err;
  const int code = Run(c, err);
  EXPECT_EQ(code, c.exit) << err;
  for (const std::string& m : c.messages)
    EXPECT_NE(err.find(m), std::string::npos) << "wanted: " << m << "\non stderr:\n" << err;
  const auto after = Snapshot();
  // Equal sizes alone would miss one file swapped for another; the loop below catches that,
  // because the old path is then gone.
  EXPECT_EQ(before.size(), after.size()) << "files were added or removed";
  for (const auto& [file, content] : before) {
    auto it = after.find(file);
    ASSERT_NE(it, after.end()) << file << " was removed";
    // Compared inside EXPECT_TRUE so that a failure prints the path and not two whole files, some
    // of which may be large.
    EXPECT_TRUE(it->second == content) << file << " changed";
  }
}

// The names become part of the test names, so they must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Table, HostileInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
