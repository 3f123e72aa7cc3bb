// Field values: every value type, setters, custom fields, after-load hooks and what Awake sees.
#include <gtest/gtest.h>

#include "prefab_fixture.h"

namespace qm::test {
namespace {

// Two tests share this text: one checks the values, the other what Awake saw. The "size" key goes
// through a setter and "shape" through a custom reader, the rest straight into members. The "//
// note" key matches no registered field, yet the prefab must load, so such keys are skipped.
constexpr const char* kProbe = R"({"name": "P", "components": [{"type": "Probe",
  "flag": true, "count": -42, "small": 200, "speed": 2.5, "precise": 0.1, "label": "saw",
  "offset": [1, -2], "where": [3, 4, 5], "tint": "#ff8000", "mode": "Fly",
  "points": [[0, 0], [1, 0], [1, 1]], "numbers": [3, 1, 2], "size": [2, 3], "shape": "box",
  "// note": "comments are keys starting with //"}]})";

TEST_F(PrefabTest, EveryValueTypeReachesItsField) {
  Write("Things/probe", kProbe);
  PrefabPtr prefab = Load("Things/probe");
  ASSERT_NE(prefab, nullptr);
  Probe* p = prefab->Instantiate().GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, -42);
  EXPECT_EQ(p->small, 200);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_DOUBLE_EQ(p->precise, 0.1);
  EXPECT_EQ(p->label, "saw");
  EXPECT_EQ(p->offset, (Vec2{1, -2}));
  EXPECT_EQ(p->where, (Vec3{3, 4, 5}));
  // Hex digits are read in pairs: ff is 255 and gives 1, 80 is 128 and gives 128 / 255, about
  // 0.502. Six digits carry no alpha, which then becomes 1.
  EXPECT_EQ(p->tint, (Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(p->mode, Mode::Fly);
  EXPECT_EQ(p->points, (std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(p->numbers, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(p->size, (Vec2{2, 3}));
  EXPECT_EQ(p->sizeCalls, 1) << "a setter is called once per instance";
  EXPECT_EQ(p->shape, "box");
}

// With "count" as the one field in the file, sizeCalls at 0 shows that a missing key skips the
// setter altogether, rather than calling it with a default.
TEST_F(PrefabTest, FieldsLeftOutKeepTheirDefaults) {
  Write("Things/bare", R"({"components": [{"type": "Probe", "count": 7}]})");
  Probe* p = Load("Things/bare")->Instantiate().GetComponent<Probe>();
  EXPECT_EQ(p->count, 7);
  EXPECT_EQ(p->speed, 0);
  EXPECT_EQ(p->sizeCalls, 0);
  EXPECT_EQ(p->tint, Color{});
}

// One row of the table below: the field to set, its JSON value and the check on the built
// component. The value is pasted into the file as it stands, so JSON strings need their own
// quotes.
struct ValueForm {
  const char* field;
  const char* json;
  std::function<void(const Probe&)> check;
};

TEST_F(PrefabTest, AlternativeValueForms) {
  const ValueForm forms[] = {
      {"tint", R"("#00000080")",
       [](const Probe& p) {
         // Eight digits add alpha as the last pair: 80 is 128, so alpha is 128 / 255.
         EXPECT_EQ(p.tint, (Color{0, 0, 0, 128 / 255.0f}));
       }},
      {"tint", R"("#FFfFff")",
       [](const Probe& p) {
         EXPECT_EQ(p.tint, (Color{1, 1, 1, 1}));
       }},
      {"tint", "[0.5, 0.25, 1]",
       [](const Probe& p) {
         EXPECT_EQ(p.tint, (Color{0.5f, 0.25f, 1, 1}));
       }},
      {"tint", "[0, 0, 0, 0.5]",
       [](const Probe& p) {
         EXPECT_EQ(p.tint, (Color{0, 0, 0, 0.5f}));
       }},
      {"where", "[1, 2]",
       [](const Probe& p) {
         // Two numbers are enough for a Vec3; z stays 0.
         EXPECT_EQ(p.where, (Vec3{1, 2, 0}));
       }},
      {"mode", "1", [](const Probe& p) { EXPECT_EQ(p.mode, Mode::Drive); }},
      {"count", "3.0", [](const Probe& p) { EXPECT_EQ(p.count, 3); }},
      {"speed", "4", [](const Probe& p) { EXPECT_EQ(p.speed, 4.0f); }},
      {"numbers", "[]", [](const Probe& p) { EXPECT_TRUE(p.numbers.empty()); }},
  };
  for (const ValueForm& f : forms) {
    // The checks sit in lambdas shared by no loop index, so this trace tells which row failed. It
    // lasts until the end of the iteration.
    SCOPED_TRACE(std::string(f.field) + " = " + f.json);
    // Each row reuses the path "Things/form". Without clearing the cache, Load would hand back the
    // prefab of the first row and the later rows would check stale values.
    resources::ClearCache();
    // The row {"count", "3.0"} becomes {"components": [{"type": "Probe", "count": 3.0}]}, which
    // must still load into an int.
    Write("Things/form", std::string(R"({"components": [{"type": "Probe", ")") + f.field +
                             "\": " + f.json + "}]}");
    PrefabPtr prefab = Load("Things/form");
    ASSERT_NE(prefab, nullptr);
    f.check(*prefab->Instantiate().GetComponent<Probe>());
  }
}

TEST_F(PrefabTest, AwakeSeesFieldsAndAfterLoadHooksRanFirst) {
  Write("Things/probe", kProbe);
  Probe* p = Load("Things/probe")->Instantiate().GetComponent<Probe>();
  EXPECT_TRUE(p->awoken);
  // speedAtAwake starts at -1 and speed at 0, so 2.5 here means that Awake ran and that the field
  // had been set by then.
  EXPECT_FLOAT_EQ(p->speedAtAwake, 2.5f);
  EXPECT_EQ(p->afterLoadCalls, 1);
  EXPECT_TRUE(p->afterLoadRanBeforeAwake);
  EXPECT_EQ(p->enabledCalls, 1);
}

TEST_F(PrefabTest, AwakeSeesTheFieldsOfOtherObjectsItRefersTo) {
  // The holder comes first in the tree, so its Awake would run before the wheel's fields
  // were set if the tree were awoken while being built.
  Write("Cars/c", R"({"components": [{"type": "Holder", "wheel": "#w"}],
    "children": [{"id": "w", "components": [{"type": "Wheel", "radius": 0.75}]}]})");
  Holder* h = Load("Cars/c")->Instantiate().GetComponent<Holder>();
  // The value tells what went wrong: -2 means Awake did not run, -1 that the reference was still
  // empty, 0 that the wheel was there but its radius not yet loaded.
  EXPECT_FLOAT_EQ(h->wheelRadiusAtAwake, 0.75f);
  EXPECT_FLOAT_EQ(h->wheelRadiusAfterLoad, 0.75f);
}

// Two different rules: a disabled component on an active object is still awoken but gets no
// OnEnable, while a component on an inactive object is not awoken until the object is activated.
TEST_F(PrefabTest, InactiveObjectsAndDisabledComponentsStaySo) {
  Write("Things/p", R"({"components": [{"type": "Probe", "enabled": false}],
    "children": [{"name": "Off", "active": false, "components": [{"type": "Probe"}]}]})");
  GameObject& root = Load("Things/p")->Instantiate();
  Probe* disabled = root.GetComponent<Probe>();
  EXPECT_FALSE(disabled->enabled());
  EXPECT_TRUE(disabled->awoken);
  EXPECT_EQ(disabled->enabledCalls, 0);
  GameObject& off = root.transform().GetChild(0)->gameObject();
  EXPECT_FALSE(off.activeSelf());
  EXPECT_FALSE(off.GetComponent<Probe>()->awoken);
  // Activation makes up for the Awake that was held back when the instance was built.
  off.SetActive(true);
  EXPECT_TRUE(off.GetComponent<Probe>()->awoken);
}

TEST_F(PrefabTest, CustomFieldProblemsAtBuildAreLoggedWithTheirPlace) {
  // Without a third argument to check the value, as "shape" has in the fixture, the bad value
  // passes loading and the reader throws while the instance is built. The type must be registered
  // before Load, which rejects unknown type names.
  Components().Register<Base>("Fragile").Custom("code", [](Base&, const nlohmann::json& v) {
    throw std::runtime_error("code " + v.dump() + " is not known");
  });
  Write("Things/f", R"({"name": "F", "components": [{"type": "Fragile", "code": 7}]})");
  LogCapture log;
  GameObject& root = Load("Things/f")->Instantiate();
  // The exception does not reach the caller of Instantiate: the component stays on the object and
  // the problem goes to the log.
  EXPECT_NE(root.GetComponent<Base>(), nullptr);
  // The place is given from the outside in: file, object, component, field, then the text of the
  // exception. Here v.dump() turns the JSON number into "7".
  EXPECT_TRUE(log.Contains(File("Things/f").string() +
                           ": object \"F\": component \"Fragile\": field \"code\": code 7 is not "
                           "known"));
}

}  // namespace
}  // namespace qm::test
