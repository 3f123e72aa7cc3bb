// Broken prefabs do not load, and each error names the file, the object, the component and
// the field.
#include <gtest/gtest.h>

#include "prefab_fixture.h"

namespace qm::test {
namespace {

// Feeds the loader broken prefabs and checks that no prefab comes back, that the log holds the
// expected words and that the scene stays empty. A table drives one parametrized test: a row's
// text is written as Maps/m, its second file, if there is one, as Maps/b, and the file tags in its
// message are replaced by real paths before the captured log is searched. The files must be
// written before the load, and the capture must be alive during it. Two plain tests cover several
// errors in one file and a second load after the file was corrected.
struct BadPrefab {
  // Becomes the last part of the test's name, so it must be unique in the table and consist of
  // letters, digits or underscores.
  const char* name;
  const char* json;  // written as Maps/m
  // Expected in one log line; "{m}" stands for the file Maps/m.json and "{b}" for Maps/b.json.
  const char* message;
  // Null when the row needs one file; Maps/b is then not written.
  const char* other = nullptr;  // another file: written as Maps/b
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name and not
// its JSON.
std::ostream& operator<<(std::ostream& os, const BadPrefab& c) { return os << c.name; }

// A message is a piece of a log line, so a row may leave out the beginning and check the end
// alone. Items count from 0: in [[0, 0], "x", [1, 1]] the bad one is item 1. "#body[1]" likewise
// asks for the second Wheel, hence "has 1 Wheel, not 2". The second of two siblings called Saw is
// reported as "Saw (2)", which keeps paths distinct. In the cycle row Maps/m nests Maps/b, which
// nests Maps/m again, and the message lists the whole round.
const BadPrefab kBadPrefabs[] = {
    {"BadJson", R"({"name": "Root",})", "{m}: bad JSON: parse error at line 1"},
    {"KeyTwice", R"({"name": "Root", "name": "Again"})",
     "{m}: the key \"name\" appears twice in one object"},
    {"RootNotObject", R"([1, 2])", "{m}: the root must be an object, got [1,2]"},
    {"UnknownComponent", R"({"name": "Root", "components": [{"type": "Nope"}]})",
     "{m}: object \"Root\": component \"Nope\": unknown component type"},
    {"ComponentWithoutType", R"({"name": "Root", "components": [{"radius": 1}]})",
     "{m}: object \"Root\": field \"components\": item 0: a component needs a \"type\" name"},
    {"UnknownField", R"({"name": "Root", "components": [{"type": "Wheel", "radus": 1}]})",
     "{m}: object \"Root\": component \"Wheel\": field \"radus\": unknown field (known: radius)"},
    {"TextForNumber",
     R"({"name": "Root", "children": [{"name": "Saw 1", "components": [{"type": "Probe", "speed": "big"}]}]})",
     "{m}: object \"Root/Saw 1\": component \"Probe\": field \"speed\": expected a number, got "
     "\"big\""},
    {"FractionForInteger", R"({"name": "Root", "components": [{"type": "Probe", "count": 2.5}]})",
     "component \"Probe\": field \"count\": expected an integer, got 2.5"},
    {"IntegerOutOfRange", R"({"name": "Root", "components": [{"type": "Probe", "small": 300}]})",
     "field \"small\": the integer 300 is out of range"},
    {"NumberForBool", R"({"name": "Root", "components": [{"type": "Probe", "flag": 1}]})",
     "field \"flag\": expected true or false, got 1"},
    {"ShortVector", R"({"name": "Root", "components": [{"type": "Probe", "offset": [1]}]})",
     "field \"offset\": expected [x, y], got [1]"},
    {"BadHexColour", R"({"name": "Root", "components": [{"type": "Probe", "tint": "#12345"}]})",
     "field \"tint\": expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)], got "
     "\"#12345\""},
    {"ColourChannelAboveOne",
     R"({"name": "Root", "components": [{"type": "Probe", "tint": [2, 0, 0]}]})",
     "field \"tint\": colour channels run from 0 to 1, got [2,0,0]"},
    {"UnknownEnumName", R"({"name": "Root", "components": [{"type": "Probe", "mode": "Warp"}]})",
     "field \"mode\": unknown value \"Warp\" of qm::test::Mode (known: Idle, Drive, Fly)"},
    {"BadListItem",
     R"({"name": "Root", "components": [{"type": "Probe", "points": [[0, 0], "x", [1, 1]]}]})",
     "component \"Probe\": field \"points\": item 1: expected [x, y], got \"x\""},
    {"NotAList", R"({"name": "Root", "components": [{"type": "Probe", "numbers": 3}]})",
     "field \"numbers\": expected a list, got 3"},
    {"CustomCheck", R"({"name": "Root", "components": [{"type": "Probe", "shape": "star"}]})",
     "field \"shape\": the shape must be \"box\" or \"circle\""},
    {"DanglingReference",
     R"({"name": "Root", "components": [{"type": "Holder", "wheel": "#ghost"}]})",
     "{m}: object \"Root\": component \"Holder\": field \"wheel\": unknown object id "
     "\"#ghost\""},
    {"ReferenceWithoutHash",
     R"({"name": "Root", "id": "r", "components": [{"type": "Holder", "target": "r"}]})",
     "field \"target\": expected an object reference \"#id\" (or null), got \"r\""},
    {"ReferenceToObjectWithoutComponent",
     R"({"name": "Root", "components": [{"type": "Holder", "wheel": "#body"}],
         "children": [{"id": "body", "name": "Body"}]})",
     "field \"wheel\": \"#body\" (object \"Root/Body\") has no Wheel"},
    {"ComponentIndexOutOfRange",
     R"({"name": "Root", "components": [{"type": "Holder", "second": "#body[1]"}],
         "children": [{"id": "body", "name": "Body", "components": [{"type": "Wheel"}]}]})",
     "field \"second\": \"#body\" (object \"Root/Body\") has 1 Wheel, not 2"},
    {"ReferenceListItem",
     R"({"name": "Root", "components": [{"type": "Holder", "wheels": [null, "#nope"]}]})",
     "field \"wheels\": item 1: unknown object id \"#nope\""},
    {"DuplicateId",
     R"({"name": "Root", "children": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
     "{m}: object \"Root/B\": field \"id\": duplicate id \"x\" (also on object \"Root/A\")"},
    {"SameNamedSiblings",
     R"({"name": "Root", "children": [{"name": "Saw"}, {"name": "Saw", "tag": 5}]})",
     "{m}: object \"Root/Saw (2)\": field \"tag\": expected a string, got 5"},
    {"UnknownObjectField", R"({"name": "Root", "children": [{"name": "C", "positon": [1, 2]}]})",
     "{m}: object \"Root/C\": field \"positon\": unknown field"},
    {"BadPosition", R"({"name": "Root", "position": "here"})",
     "object \"Root\": field \"position\": expected [x, y] or [x, y, z], got \"here\""},
    {"BadRotation", R"({"name": "Root", "rotation": [1, 2]})",
     "field \"rotation\": expected degrees about z or [x, y, z], got [1,2]"},
    {"UnknownLayer", R"({"name": "Root", "layer": "Water"})",
     "object \"Root\": field \"layer\": unknown layer \"Water\""},
    {"ChildrenNotAList", R"({"name": "Root", "children": {"name": "C"}})",
     "object \"Root\": field \"children\": expected a list of objects"},
    {"EnabledNotBool", R"({"name": "Root", "components": [{"type": "Wheel", "enabled": "no"}]})",
     "component \"Wheel\": field \"enabled\": expected true or false, got \"no\""},
    {"MissingNestedPrefab",
     R"({"name": "Root", "children": [{"name": "Car", "prefab": "Cars/None"}]})",
     "{m}: object \"Root/Car\": field \"prefab\": prefab \"Cars/None\" not found: no prefab "
     "registered by code and no file"},
    {"NestingCycle", R"({"name": "Root", "children": [{"prefab": "Maps/b"}]})",
     "prefab \"Maps/m\" is part of a cycle: Maps/m -> Maps/b -> Maps/m",
     R"({"name": "B", "children": [{"prefab": "Maps/m"}]})"},
    {"BrokenNestedPrefab", R"({"name": "Root", "children": [{"name": "Car", "prefab": "Maps/b"}]})",
     "{m}: object \"Root/Car\": field \"prefab\": prefab \"Maps/b\" did not load ({b} has errors)",
     R"({"name": "B", "scale": "big"})"},
    {"MissingPrefabField",
     R"({"name": "Root", "components": [{"type": "Holder", "spawn": "Fx/None"}]})",
     "component \"Holder\": field \"spawn\": prefab \"Fx/None\" not found"},
};

// A class of its own, so that the table's parameter stays out of the plain PrefabTest cases
// further down.
class BadPrefabTest : public PrefabTest, public ::testing::WithParamInterface<BadPrefab> {};

TEST_P(BadPrefabTest, DoesNotLoadAndNamesThePlace) {
  const BadPrefab& c = GetParam();
  Write("Maps/m", c.json);
  if (c.other) Write("Maps/b", c.other);
  std::string expected = c.message;
  // Each tag is 3 characters long, which is the 3 in the replacement, and occurs at most once in a
  // message, so a single find is enough. "{m}: bad JSON" turns into the path of Maps/m, then ":
  // bad JSON". A message without a tag is left as it is.
  for (auto [key, path] : {std::pair{"{m}", "Maps/m"}, std::pair{"{b}", "Maps/b"}})
    if (auto at = expected.find(key); at != std::string::npos)
      expected.replace(at, 3, File(path).string());

  // Starts after the files are written and before the load, so the lines searched below include
  // those the load logs.
  LogCapture log;
  EXPECT_EQ(resources::LoadPrefab("Maps/m"), nullptr);
  // On a mismatch the whole captured log is printed next to the wanted text, which shows at once
  // whether the wording or the place differs.
  EXPECT_TRUE(log.Contains(expected)) << "wanted: " << expected << "\nlogged:\n"
                                      << ::testing::PrintToString(log.lines());
  // A separate check, because many rows expect a piece of text that does not mention the asset.
  EXPECT_TRUE(log.Contains("prefab \"Maps/m\"")) << "the final line names the asset";
  // Matters most for rows whose mistake sits deep in the tree, where the objects above it are
  // valid by themselves.
  EXPECT_TRUE(AllObjects().empty()) << "nothing of a failed load stays in the scene";
}

// The generator replaces GoogleTest's running numbers with the rows' names, so a single row can be
// picked by a filter and adding a row does not rename the others. The rows are copied, which is
// fine since their pointers lead to string literals.
INSTANTIATE_TEST_SUITE_P(Table, BadPrefabTest, ::testing::ValuesIn(kBadPrefabs),
                         [](const auto& info) { return std::string(info.param.name); });

// Four mistakes in three places: a field of the root, two fields of one component and an unknown
// component on the child. Reading must go on after each of them, within a component as well as
// across objects.
TEST_F(PrefabTest, EveryErrorOfAFileIsReported) {
  Write("Maps/m", R"({"name": "Root", "tag": 1,
    "components": [{"type": "Probe", "speed": "fast", "count": "many"}],
    "children": [{"name": "C", "components": [{"type": "Nope"}]}]})");
  LogCapture log;
  EXPECT_EQ(resources::LoadPrefab("Maps/m"), nullptr);
  const std::string file = File("Maps/m").string();
  // Each message is looked up on its own, with the file's path in front, so the order in which
  // they are logged is left open.
  for (const char* what : {": object \"Root\": field \"tag\": expected a string",
                           ": object \"Root\": component \"Probe\": field \"speed\": expected",
                           ": object \"Root\": component \"Probe\": field \"count\": expected",
                           ": object \"Root/C\": component \"Nope\": unknown component type"})
    EXPECT_TRUE(log.Contains(file + what)) << what;
}

// Both loads use the same asset name. If the null result of the first were kept under that name,
// the second would return it without reading the new text.
TEST_F(PrefabTest, AFailedLoadIsNotCachedSoAFixedFileLoads) {
  Write("Maps/m", R"({"name": "Root", "components": [{"type": "Wheel", "radius": "x"}]})");
  {
    // The block limits the capture to the load that is meant to fail.
    LogCapture quiet;
    EXPECT_EQ(resources::LoadPrefab("Maps/m"), nullptr);
  }
  Write("Maps/m", R"({"name": "Root", "components": [{"type": "Wheel", "radius": 2}]})");
  PrefabPtr p = Load("Maps/m");
  // Stops here on null, since the next line dereferences the prefab.
  ASSERT_NE(p, nullptr);
  // The value 2 exists in the second text alone, so it shows that the file was read again.
  EXPECT_EQ(p->Instantiate().GetComponent<Wheel>()->radius, 2);
}

}  // namespace
}  // namespace qm::test
