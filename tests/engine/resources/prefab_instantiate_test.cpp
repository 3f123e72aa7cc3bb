// Placing instances, typed instantiation, prefabs built by code and the registry's rules.
#include <gtest/gtest.h>

#include "prefab_fixture.h"

namespace qm::test {
namespace {

// Positions that went through sines and cosines in float are not exact, so each axis gets a
// tolerance.
void ExpectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
}

// Position and turn differ from what the tests pass to Instantiate, so a root that kept the file's
// placement would show. The scale of 2 is what must survive.
constexpr const char* kArm = R"({"name": "Arm", "position": [100, 100], "rotation": 45,
  "scale": 2, "components": [{"type": "Wheel", "radius": 1}],
  "children": [{"name": "Tip", "position": [1, 0]}]})";

TEST_F(PrefabTest, InstantiatePlacesTheRootInTheWorldUnderAParent) {
  Write("Things/arm", kArm);
  GameObject& parent = CreateObject("Parent");
  // The parent is moved, turned and scaled so that any influence on the arm would be visible: were
  // the arguments taken as local, the arm would not end up at (3, 4) with a turn of 30.
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  parent.transform().SetLocalScale({3, 3, 1});
  GameObject& arm = Load("Things/arm")->Instantiate({3, 4, 0}, 30, &parent.transform());
  EXPECT_EQ(arm.transform().parent(), &parent.transform());
  ExpectNear(arm.transform().position().xy(), {3, 4});
  EXPECT_NEAR(arm.transform().rotationZ(), 30, 1e-3f);
  // The file's scale holds in the world as well: 2, not 2 * 3 = 6 from the parent.
  ExpectNear(arm.transform().lossyScale(), {2, 2});
  // The child keeps its local placement: one unit along the root's turned, scaled x axis.
  GameObject& tip = arm.transform().GetChild(0)->gameObject();
  // With cos 30 about 0.866 and sin 30 = 0.5, the tip lies at about (3 + 1.732, 4 + 1) = (4.732,
  // 5).
  float c = std::cos(30 * kDegToRad), s = std::sin(30 * kDegToRad);
  ExpectNear(tip.transform().position().xy(), {3 + 2 * c, 4 + 2 * s});
}

TEST_F(PrefabTest, InstantiateWithoutParentIsTopLevelAtTheGivenPlace) {
  Write("Things/arm", kArm);
  GameObject& arm = Load("Things/arm")->Instantiate({-1, 2, 0.5f});
  EXPECT_EQ(arm.transform().parent(), nullptr);
  EXPECT_EQ(arm.transform().localPosition(), (Vec3{-1, 2, 0.5f}));
  // Leaving out the angle means 0, not the 45 of the file.
  EXPECT_EQ(arm.transform().localEulerAngles(), (Vec3{0, 0, 0}));
  // A single number for "scale" sets all three axes.
  EXPECT_EQ(arm.transform().localScale(), (Vec3{2, 2, 2}));
}

// The angle argument replaces the turn about z and nothing else: [0, 180, 10] with 20 becomes (0,
// 180, 20). Losing the 180 would undo the mirroring of the object.
TEST_F(PrefabTest, InstantiateKeepsTheRootsTurnAboutTheVerticalAxis) {
  Write("Cars/mirrored", R"({"rotation": [0, 180, 10]})");
  GameObject& car = Load("Cars/mirrored")->Instantiate({}, 20);
  EXPECT_EQ(car.transform().localEulerAngles(), (Vec3{0, 180, 20}));
}

TEST_F(PrefabTest, ObjectPropertiesComeFromTheFile) {
  // A layer given as text goes through the resolver, which knows one name here. A number such as
  // the child's 3 is taken as it is. The resolver is set before the prefab is loaded.
  Components().SetLayerResolver([](std::string_view name) { return name == "Line" ? 5 : -1; });
  Write("Things/t", R"({"name": "Root", "tag": "Finish", "layer": "Line",
    "children": [{"name": "C", "layer": 3}]})");
  GameObject& root = Load("Things/t")->Instantiate();
  EXPECT_EQ(root.name(), "Root");
  EXPECT_EQ(root.tag(), "Finish");
  EXPECT_EQ(root.layer(), 5);
  EXPECT_EQ(root.transform().GetChild(0)->gameObject().layer(), 3);
}

TEST_F(PrefabTest, TheRootIsNamedAfterTheAssetWhenTheFileGivesNoName) {
  // An empty JSON object is a valid prefab. The name is the last part of the path.
  Write("Maps_New/07", "{}");
  EXPECT_EQ(Load("Maps_New/07")->Instantiate().name(), "07");
}

TEST_F(PrefabTest, InstantiateAsReturnsTheRootComponentOrNothing) {
  Write("Things/arm", kArm);
  PrefabPtr arm = Load("Things/arm");
  Wheel* w = arm->InstantiateAs<Wheel>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->gameObject().name(), "Arm");
  // Counted while the first arm exists, so an equal count later proves that the failed call left
  // no half-wanted instance behind.
  size_t before = AllObjects().size();
  LogCapture log;
  EXPECT_EQ(arm->InstantiateAs<Probe>(), nullptr);
  EXPECT_EQ(AllObjects().size(), before);
  EXPECT_TRUE(log.Contains("the root has no Probe"));
}

TEST_F(PrefabTest, APrefabBuiltByCodeIsAwokenAfterItsBuilderRan) {
  resources::RegisterPrefab("Cars/Code", [](GameObject& root) {
    // The component is added first and its field set afterwards. If Awake ran inside AddComponent,
    // speedAtAwake would be 0, the default speed, and not 3.
    root.AddComponent<Probe>().speed = 3;
    CreateObject("Part").transform().SetParent(&root.transform(), false);
  });
  // A file at the same path makes the test decisive: had it been used, the root would be named
  // "From file".
  Write("Cars/Code", R"({"name": "From file"})");
  PrefabPtr p = Load("Cars/Code");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->file().empty()) << "code comes before the file";
  GameObject& root = p->Instantiate({1, 1, 0});
  EXPECT_EQ(root.name(), "Code");
  EXPECT_EQ(root.transform().childCount(), 1);
  EXPECT_FLOAT_EQ(root.GetComponent<Probe>()->speedAtAwake, 3);
  EXPECT_NE(p->InstantiateAs<Probe>(), nullptr);
}

// What a builder adds is unknown until it runs, so a reference to an object without the wanted
// component can't be refused at load. It is logged when the map is built, the field stays empty
// and the other reference still resolves.
TEST_F(PrefabTest, ReferencesIntoACodePrefabAreCheckedWhenBuilt) {
  resources::RegisterPrefab("Cars/Code", [](GameObject& root) { root.AddComponent<Wheel>(); });
  Write("Maps/m", R"({"name": "Map",
    "components": [{"type": "Holder", "wheel": "#car", "peer": "#car"}],
    "children": [{"id": "car", "prefab": "Cars/Code"}]})");
  PrefabPtr map = Load("Maps/m");
  ASSERT_NE(map, nullptr);
  // Capturing starts after Load, so the message must come from building.
  LogCapture log;
  Holder* h = map->InstantiateAs<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h->wheel, nullptr);
  EXPECT_EQ(h->peer, nullptr);
  EXPECT_TRUE(
      log.Contains("component \"Holder\": field \"peer\": object \"Map/Code\" has no Holder"));
}

// The exception is logged with the prefab's name and passed on to the caller, after the root and
// the part already hung on it have been destroyed.
TEST_F(PrefabTest, ABuilderThatThrowsLeavesNothingBehind) {
  resources::RegisterPrefab("Cars/Bad", [](GameObject& root) {
    CreateObject("Part").transform().SetParent(&root.transform(), false);
    throw std::runtime_error("no wheels");
  });
  PrefabPtr p = Load("Cars/Bad");
  LogCapture log;
  EXPECT_THROW(p->Instantiate(), std::runtime_error);
  EXPECT_TRUE(AllObjects().empty());
  EXPECT_TRUE(log.Contains("prefab \"Cars/Bad\" (built by code): building failed: no wheels"));
}

TEST_F(PrefabTest, RegisteringANameTwiceKeepsTheFirst) {
  LogCapture log;
  // "Wheel" was registered by the fixture. The returned registration can still be chained, though
  // it does not replace the first one.
  Components().Register<Probe>("Wheel").Field("speed", &Probe::speed);
  EXPECT_TRUE(log.Contains("component type \"Wheel\" is registered twice"));
  Components().Register<Probe>("Twice").Field("x", &Probe::speed).Field("x", &Probe::count);
  EXPECT_TRUE(log.Contains("component \"Twice\": field \"x\" is declared twice"));
  resources::RegisterPrefab("Cars/Code", [](GameObject&) {});
  // The second builder would rename the root, so the name "Code" at the end shows that the first
  // one ran.
  resources::RegisterPrefab("Cars/Code", [](GameObject& r) { r.SetName("second"); });
  EXPECT_TRUE(log.Contains("prefab \"Cars/Code\" is registered by code twice"));

  // The "radius" key exists on Wheel and not on the Probe registered second, so this file loads
  // only if the first registration still holds.
  Write("Things/w", R"({"components": [{"type": "Wheel", "radius": 1}]})");
  PrefabPtr w = Load("Things/w");
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w->Instantiate().GetComponent<Wheel>(), nullptr);
  EXPECT_EQ(Load("Cars/Code")->Instantiate().name(), "Code");
}

TEST_F(PrefabTest, EachRuntimeHasItsOwnRegistryAndCache) {
  Write("Things/w", R"({"components": [{"type": "Wheel"}]})");
  PrefabPtr first = Load("Things/w");
  // Destroying the old runtime first keeps the two from existing at once; plain assignment would
  // build the new one before dropping the old.
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>(options_);
  LogCapture log;
  // The file is still on disk and loaded a moment ago. A shared cache would return it, and a
  // shared registry would know its type.
  EXPECT_EQ(resources::LoadPrefab("Things/w"), nullptr) << "Wheel is not registered here";
  EXPECT_TRUE(log.Contains("component \"Wheel\": unknown component type"));
  RegisterTestComponents(Components());
  PrefabPtr second = Load("Things/w");
  EXPECT_NE(second, first);
}

}  // namespace
}  // namespace qm::test
