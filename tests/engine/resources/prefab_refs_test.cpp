// References by id inside one prefab, nested prefabs and prefab-valued fields.
#include <gtest/gtest.h>

#include "prefab_fixture.h"

namespace qm::test {
namespace {

// An id names an object and the type of the field decides what is taken from it: "#front" gives
// its Wheel for "wheel" and its Transform for "anchor". A number in brackets picks among several
// components of that type, counted from 0. A null in a list stands for an empty entry.
constexpr const char* kCar = R"({"name": "Car", "id": "car",
  "components": [{"type": "Holder", "wheel": "#front", "second": "#body[1]",
                  "wheels": ["#front", "#back", null], "target": "#back", "anchor": "#front",
                  "base": "#derived", "peer": "#car"}],
  "children": [
    {"id": "front", "name": "Front", "components": [{"type": "Wheel", "radius": 0.5}]},
    {"id": "back", "name": "Back", "components": [{"type": "Wheel", "radius": 0.7}]},
    {"id": "body", "components": [{"type": "Wheel", "radius": 1}, {"type": "Wheel", "radius": 2}]},
    {"id": "derived", "components": [{"type": "Derived"}]}]})";

// Looks a direct child up by name, not by id. The check is not fatal because a function that
// returns a reference can't use ASSERT.
GameObject& Child(GameObject& o, const char* name) {
  Transform* t = o.transform().Find(name);
  EXPECT_NE(t, nullptr) << name;
  return t->gameObject();
}

TEST_F(PrefabTest, ReferencesResolveToTheObjectsOfTheSameInstance) {
  Write("Cars/Car", kCar);
  PrefabPtr car = Load("Cars/Car");
  ASSERT_NE(car, nullptr);
  // Two instances of one prefab, so a reference that leaked from one into the other would fail the
  // address checks for one of them.
  GameObject& a = car->Instantiate();
  GameObject& b = car->Instantiate();
  for (GameObject* root : {&a, &b}) {
    Holder* h = root->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    GameObject& front = Child(*root, "Front");
    GameObject& back = Child(*root, "Back");
    EXPECT_EQ(h->wheel.get(), front.GetComponent<Wheel>());
    EXPECT_EQ(h->target.get(), &back);
    EXPECT_EQ(h->anchor, &front.transform());
    EXPECT_EQ(h->peer.get(), h) << "a reference to the object itself";
    // The null entry keeps its place, so the list has three entries and the positions match the
    // file.
    ASSERT_EQ(h->wheels.size(), 3u);
    EXPECT_EQ(h->wheels[0].get(), front.GetComponent<Wheel>());
    EXPECT_EQ(h->wheels[1].get(), back.GetComponent<Wheel>());
    EXPECT_EQ(h->wheels[2], nullptr);
    ASSERT_NE(h->second, nullptr);
    EXPECT_FLOAT_EQ(h->second->radius, 2) << "#body[1] is the second Wheel on body";
    EXPECT_NE(h->base, nullptr) << "a Ref<Base> accepts a registered derived type";
    EXPECT_EQ(&h->base->gameObject(), &Child(*root, "derived")) << "unnamed objects take their id";
  }
}

// The references follow the life of the target, and a list keeps its length: the first entry
// becomes empty while the second, to the back wheel, still holds.
TEST_F(PrefabTest, AReferenceTurnsToNoneWhenItsTargetIsDestroyed) {
  Write("Cars/Car", kCar);
  GameObject& car = Load("Cars/Car")->Instantiate();
  Holder* h = car.GetComponent<Holder>();
  DestroyImmediate(Child(car, "Front"));
  EXPECT_EQ(h->wheel, nullptr);
  EXPECT_EQ(h->wheels[0], nullptr);
  EXPECT_NE(h->wheels[1], nullptr);
}

// One car is nested almost bare and the other with changes, so the test can tell what comes from
// the nested file and what from the map. Keys beside "prefab" replace the root's own values, while
// "components" adds to what the root already has.
TEST_F(PrefabTest, NestedPrefabsAreWholeInstancesWithOverrides) {
  Write("Cars/Car", kCar);
  Write("Maps/m", R"({"name": "Map", "components": [{"type": "Holder", "peer": "#b",
      "target": "#a", "wheel": "#b"}],
    "children": [
      {"id": "a", "prefab": "Cars/Car", "position": [3, 1]},
      {"id": "b", "prefab": "Cars/Car", "name": "Car B", "position": [-3, 1, 2], "scale": 0.5,
       "rotation": [0, 180, 0], "tag": "Player", "components": [{"type": "Wheel", "radius": 9}]}]})");
  GameObject& map = Load("Maps/m")->Instantiate();
  ASSERT_EQ(map.transform().childCount(), 2);
  GameObject& a = map.transform().GetChild(0)->gameObject();
  GameObject& b = map.transform().GetChild(1)->gameObject();
  EXPECT_EQ(a.name(), "Car") << "the nested root keeps its own name";
  EXPECT_EQ(b.name(), "Car B");
  EXPECT_EQ(b.tag(), "Player");
  EXPECT_EQ(a.tag(), "Untagged");
  // Two numbers leave z at 0.
  EXPECT_EQ(a.transform().localPosition(), (Vec3{3, 1, 0}));
  EXPECT_EQ(b.transform().localPosition(), (Vec3{-3, 1, 2}));
  EXPECT_EQ(b.transform().localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(b.transform().IsTurnedAboutVertical());
  // Each car's own references stay inside that car.
  for (GameObject* car : {&a, &b}) {
    Holder* h = car->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    // Both cars come from the same file and use the same ids, so each must resolve "#front" and
    // "#car" within its own instance.
    EXPECT_EQ(h->wheel.get(), Child(*car, "Front").GetComponent<Wheel>());
    EXPECT_EQ(h->peer.get(), h);
  }
  // The map's references find the nested roots, their components and the added ones.
  Holder* m = map.GetComponent<Holder>();
  EXPECT_EQ(m->target.get(), &a);
  // The id "#b" is used twice with different results: "peer" finds the Holder that came from the
  // car's file, "wheel" the Wheel that the map added.
  EXPECT_EQ(m->peer.get(), b.GetComponent<Holder>());
  ASSERT_NE(m->wheel, nullptr);
  // The radius of 9 belongs to the added Wheel on the root. The car's own wheels sit on children
  // and are not taken for it.
  EXPECT_FLOAT_EQ(m->wheel->radius, 9);
  // The Wheel added to b must not end up in the shared car prefab, or a would have one as well.
  EXPECT_EQ(a.GetComponent<Wheel>(), nullptr);
}

// Such a field holds the prefab and not an instance, so nothing is placed until Instantiate is
// called on it. Comparing with a fresh LoadPrefab shows that fields and callers share one cached
// prefab.
TEST_F(PrefabTest, PrefabFieldsHoldTheCachedPrefabs) {
  Write("Fx/Spark", R"({"components": [{"type": "Wheel"}]})");
  Write("Fx/Smoke", R"({})");
  Write("Cars/c", R"({"components": [{"type": "Holder", "spawn": "Fx/Spark",
    "spawns": ["Fx/Smoke", "Fx/Spark"]}]})");
  Holder* h = Load("Cars/c")->Instantiate().GetComponent<Holder>();
  ASSERT_NE(h->spawn, nullptr);
  EXPECT_EQ(h->spawn, resources::LoadPrefab("Fx/Spark"));
  ASSERT_EQ(h->spawns.size(), 2u);
  // The list keeps the order of the file, with no sorting.
  EXPECT_EQ(h->spawns[0]->path(), "Fx/Smoke");
  EXPECT_EQ(h->spawns[1], h->spawn);
  EXPECT_NE(h->spawn->Instantiate().GetComponent<Wheel>(), nullptr);
}

// Fx/Spark is used three times, by a field and by two children, yet never leads back to Cars/c.
// Cycle detection must look at the chain of prefabs being loaded; one that remembered every prefab
// met so far would refuse the second use.
TEST_F(PrefabTest, APrefabMayBeReferencedFromTwoPlacesWithoutACycle) {
  Write("Fx/Spark", R"({})");
  Write("Cars/c", R"({"components": [{"type": "Holder", "spawn": "Fx/Spark"}],
    "children": [{"prefab": "Fx/Spark"}, {"prefab": "Fx/Spark"}]})");
  EXPECT_NE(resources::LoadPrefab("Cars/c"), nullptr);
}

}  // namespace
}  // namespace qm::test
