// Overrides: a prefab that nests another sets fields of components inside that instance.
#include <gtest/gtest.h>

#include "prefab_fixture.h"

namespace qm::test {
namespace {

// A car-like prefab: a Probe and two Wheels on the root, a Probe on a grandchild.
constexpr const char* kCart = R"({"name": "Cart",
  "components": [{"type": "Probe", "speed": 5, "label": "stock"},
                 {"type": "Wheel", "radius": 1}, {"type": "Wheel", "radius": 2}],
  "children": [{"name": "Body", "children": [
    {"name": "Seat", "components": [{"type": "Probe", "count": 1}]}]}]})";

// Puts the cart file in place for every test, so that each test need only supply the overrides of
// the map that nests it.
class PrefabOverrideTest : public PrefabTest {
 protected:
  void SetUp() override {
    PrefabTest::SetUp();
    Write("Things/cart", kCart);
  }
  // Loads a map that nests the cart with these overrides; nullptr when it does not load.
  PrefabPtr MapWith(const std::string& overrides) {
    // The overrides are pasted in as raw JSON, so a test can also pass something that is not a
    // list.
    Write("Maps/m", R"({"name": "Map", "children": [
      {"id": "cart", "prefab": "Things/cart", "overrides": )" +
                        overrides + R"(},
      {"id": "other", "name": "Other", "components": [{"type": "Wheel", "radius": 9}]}]})");
    // Calls the loader directly because some tests expect a null result, which the fixture's Load
    // would report as a failure.
    return resources::LoadPrefab("Maps/m");
  }
  // Relies on MapWith writing the nested cart as the first child.
  GameObject& Cart(GameObject& map) { return map.transform().GetChild(0)->gameObject(); }
};

TEST_F(PrefabOverrideTest, FieldsOfTheNestedRootAreSetBeforeAwake) {
  PrefabPtr map = MapWith(R"([{"type": "Probe", "speed": 7}])");
  ASSERT_NE(map, nullptr);
  GameObject& root = map->Instantiate();
  Probe* probe = Cart(root).GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->speed, 7);
  // Awake copied the speed it saw: 5 would mean the override came after Awake, 7 that it came
  // before.
  EXPECT_EQ(probe->speedAtAwake, 7) << "Awake sees the map's value";
  EXPECT_EQ(probe->label, "stock") << "fields not overridden keep the nested prefab's value";
  EXPECT_TRUE(probe->afterLoadRanBeforeAwake);
  // The cart's root has one Probe and two Wheels, and the override changes that Probe instead of
  // adding a second.
  EXPECT_EQ(Cart(root).components().size(), 3u) << "an override adds no component";

  // The nested prefab itself is untouched: a plain instance keeps its own values.
  GameObject& plain = Load("Things/cart")->Instantiate();
  // The cached cart prefab is shared by the map and this instance, so an override written into it
  // would show here as 7.
  EXPECT_EQ(plain.GetComponent<Probe>()->speed, 5);
}

// The index counts components of the named type, from 0: the Wheel with index 1 is the root's
// third component but its second Wheel. The object path starts below the nested root, so
// "Body/Seat" leaves out "Cart".
TEST_F(PrefabOverrideTest, ObjectPathAndIndexPickTheComponent) {
  PrefabPtr map = MapWith(R"([{"type": "Wheel", "index": 1, "radius": 4},
                              {"type": "Probe", "object": "Body/Seat", "count": 3},
                              {"type": "Holder"}])");
  // Holder is not on the nested root: an error of the map file.
  EXPECT_EQ(map, nullptr);

  // The same path can be loaded again without clearing the cache, as the failed load left nothing
  // there to return.
  map = MapWith(R"([{"type": "Wheel", "index": 1, "radius": 4},
                    {"type": "Probe", "object": "Body/Seat", "count": 3}])");
  ASSERT_NE(map, nullptr);
  GameObject& cart = Cart(map->Instantiate());
  // All the root's wheels are gathered in order, to show that the first kept its 1 while the
  // second went from 2 to 4.
  std::vector<float> radii;
  for (auto& c : cart.components())
    if (auto* w = dynamic_cast<Wheel*>(c.get())) radii.push_back(w->radius);
  EXPECT_EQ(radii, (std::vector<float>{1, 4}));
  Transform* seat = cart.transform().Find("Body")->Find("Seat");
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(seat->gameObject().GetComponent<Probe>()->count, 3);
  EXPECT_EQ(cart.GetComponent<Probe>()->count, 0) << "the root's Probe is not the seat's";
}

// An id in an override is looked up in the file that contains the override. The nested holder file
// has no ids at all, so "#other" can be found only in the map.
TEST_F(PrefabOverrideTest, ReferencesInAnOverrideNameObjectsOfTheMap) {
  Write("Things/holder", R"({"components": [{"type": "Holder"}]})");
  Write("Maps/h", R"({"children": [
    {"prefab": "Things/holder", "overrides": [{"type": "Holder", "target": "#other",
                                               "wheel": "#other"}]},
    {"id": "other", "name": "Other", "components": [{"type": "Wheel", "radius": 9}]}]})");
  PrefabPtr map = Load("Maps/h");
  ASSERT_NE(map, nullptr);
  GameObject& root = map->Instantiate();
  Holder* holder = root.transform().GetChild(0)->gameObject().GetComponent<Holder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->target.get(), &root.transform().GetChild(1)->gameObject());
  ASSERT_TRUE(holder->wheel);
  EXPECT_EQ(holder->wheel->radius, 9);
  // The wheel's object comes after the holder in the tree, yet its radius is already loaded when
  // the holder awakes.
  EXPECT_EQ(holder->wheelRadiusAtAwake, 9);
}

// One faulty "overrides" value and a part of the log line it must cause. The message needn't be
// the whole line, so the file path can be left out.
struct BadOverride {
  const char* overrides;
  const char* message;
};
// GoogleTest finds this through the type's namespace and prints a failing case as its JSON, not as
// the raw bytes of two pointers.
void PrintTo(const BadOverride& c, std::ostream* os) { *os << c.overrides; }

// Adds the parameter through WithParamInterface because the fixture is already a test class;
// TestWithParam would bring in a second test base.
class BadOverrides : public PrefabOverrideTest,
                     public ::testing::WithParamInterface<BadOverride> {};

TEST_P(BadOverrides, AreErrorsOfTheMapNamingThePlace) {
  LogCapture log;
  EXPECT_EQ(MapWith(GetParam().overrides), nullptr);
  // The lambda after << runs only when the check fails, and then shows every captured line.
  EXPECT_TRUE(log.Contains(GetParam().message)) << [&] {
    std::string all;
    for (const auto& l : log.lines()) all += l + "\n";
    return all;
  }();
}

// Items are counted from 0, so "item 1" is the second override. The wheel message counts from 1:
// index 2 asks for a third Wheel where the cart has two, hence "has 2 Wheel, not 3".
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOverrides,
    ::testing::Values(
        BadOverride{R"({"type": "Probe"})", R"(field "overrides": expected a list of overrides)"},
        BadOverride{R"([{"speed": 1}])", R"(overrides item 0: an override needs the "type")"},
        BadOverride{R"([{"type": "Probe"}, {"type": "Nope"}])",
                    R"(overrides item 1: unknown component type "Nope")"},
        BadOverride{R"([{"type": "Probe", "sped": 1}])",
                    R"(overrides item 0: component "Probe": field "sped": unknown field)"},
        BadOverride{R"([{"type": "Probe", "speed": "fast"}])",
                    R"(component "Probe": field "speed": expected a number)"},
        BadOverride{R"([{"type": "Wheel", "index": 2, "radius": 1}])",
                    R"(the root of prefab "Things/cart" has 2 Wheel, not 3)"},
        BadOverride{R"([{"type": "Holder"}])", R"(the root of prefab "Things/cart" has no Holder)"},
        BadOverride{R"([{"type": "Wheel", "index": -1}])", "expected a component index from 0"}));

// The override itself names a known type. What fails the load is that the object nests no prefab
// to apply it to.
TEST_F(PrefabOverrideTest, OverridesNeedANestedPrefab) {
  LogCapture log;
  Write("Maps/plain", R"({"children": [{"name": "Lone", "overrides": [{"type": "Probe"}]}]})");
  EXPECT_EQ(resources::LoadPrefab("Maps/plain"), nullptr);
  EXPECT_TRUE(log.Contains("the object needs a \"prefab\""));
}

// Unlike a component missing on the nested root, which fails the load, a path that leads nowhere
// inside the instance is found at build. That override is dropped and the next one still sets the
// speed to 8.
TEST_F(PrefabOverrideTest, AMissingObjectInsideIsLoggedWhenBuiltAndTheRestApplies) {
  PrefabPtr map = MapWith(R"([{"type": "Probe", "object": "Body/Bench", "count": 3},
                              {"type": "Probe", "speed": 8}])");
  ASSERT_NE(map, nullptr);
  // Starts after the map has loaded, so the message can only come from Instantiate.
  LogCapture log;
  GameObject& cart = Cart(map->Instantiate());
  EXPECT_TRUE(log.Contains("the nested prefab has no object \"Body/Bench\""));
  EXPECT_EQ(cart.GetComponent<Probe>()->speed, 8);
}

}  // namespace
}  // namespace qm::test
