// The engine's components load from prefab files with the fields docs/prefab-format.md lists.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/resources/engine_components.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "prefab_fixture.h"

namespace qm::test {
namespace {

// Writes prefab text to a file, loads it, instantiates it and reads the values back through the
// components' own getters and fields. The fixture adds physics and the engine's component types to
// the basic prefab setup, without which the type names in the texts could not be resolved. One
// test covers physics, where the loaded car is also run for some frames to show that its bodies
// live in the simulation, and one covers drawing and UI. The last test takes the failing path: a
// reference to an object that lacks the needed component yields a null prefab and a logged
// message.
class EngineComponentsTest : public PrefabTest {
 protected:
  // The base goes first because runtime_ is dereferenced right after it. Both installations must
  // precede the first load of a test.
  void SetUp() override {
    PrefabTest::SetUp();
    InstallPhysics(*runtime_);
    RegisterEngineComponents(Components());
  }
};

// The joint names "#wheel" before the child with that id appears in the text, so references have
// to be resolved after the objects are known. The body type is given once by name and once as a
// number, and both forms must load.
constexpr const char* kCar = R"({"name": "Car", "tag": "Player", "layer": "Car",
  "components": [
    {"type": "Rigidbody", "mass": 3, "gravityScale": 0.5, "angularDamping": 0.2,
     "fixedRotation": false, "bodyType": "Dynamic"},
    {"type": "BoxCollider", "size": [2, 0.5], "edgeRadius": 0.05, "friction": 0.9,
     "offset": [0, 0.25], "density": 2},
    {"type": "PolygonCollider", "points": [[-1, 0], [1, 0], [0, 1]], "isTrigger": true},
    {"type": "WheelJoint", "connectedBody": "#wheel", "anchor": [0.8, -0.3],
     "frequency": 4, "dampingRatio": 0.5, "motorSpeed": 720, "maxTorque": 50,
     "useMotor": true}],
  "children": [{"id": "wheel", "name": "Wheel", "position": [0.8, -0.3], "components": [
    {"type": "Rigidbody", "bodyType": 2}, {"type": "CircleCollider", "radius": 0.3, "bounciness": 0.1},
    {"type": "EdgeCollider", "points": [[0, 0], [1, 1], [2, 0]], "edgeRadius": 0.1}]}]})";

TEST_F(EngineComponentsTest, PhysicsComponentsLoadTheirFields) {
  Write("Cars/Car0", kCar);
  GameObject& car = Load("Cars/Car0")->Instantiate({0, 5, 0});
  EXPECT_EQ(car.layer(), physics::LayerIndex("Car")) << "layer names are physics layers";
  // Guards the check above, which would also hold if both sides were 0.
  EXPECT_NE(car.layer(), 0);
  Rigidbody* body = car.GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->bodyType(), BodyType::Dynamic);
  EXPECT_FLOAT_EQ(body->mass(), 3);
  EXPECT_FLOAT_EQ(body->gravityScale(), 0.5f);
  EXPECT_FLOAT_EQ(body->angularDamping(), 0.2f);
  BoxCollider* box = car.GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size(), (Vec2{2, 0.5f}));
  EXPECT_FLOAT_EQ(box->edgeRadius(), 0.05f);
  EXPECT_FLOAT_EQ(box->friction(), 0.9f);
  EXPECT_EQ(box->offset(), (Vec2{0, 0.25f}));
  EXPECT_FLOAT_EQ(box->density(), 2);
  PolygonCollider* poly = car.GetComponent<PolygonCollider>();
  EXPECT_TRUE(poly->isTrigger());
  EXPECT_EQ(poly->points().size(), 3u);
  WheelJoint* joint = car.GetComponent<WheelJoint>();
  GameObject& wheel = car.transform().GetChild(0)->gameObject();
  // Compares addresses: the reference must lead to the body of this instance's own wheel.
  EXPECT_EQ(joint->connectedBody(), wheel.GetComponent<Rigidbody>());
  EXPECT_EQ(joint->anchor(), (Vec2{0.8f, -0.3f}));
  EXPECT_FLOAT_EQ(joint->suspension().frequency, 4);
  EXPECT_FLOAT_EQ(joint->suspension().dampingRatio, 0.5f);
  EXPECT_FLOAT_EQ(joint->motor().speed, 720);
  EXPECT_FLOAT_EQ(joint->motor().maxTorque, 50);
  EXPECT_TRUE(joint->useMotor());
  EXPECT_FLOAT_EQ(wheel.GetComponent<CircleCollider>()->radius(), 0.3f);
  EXPECT_FLOAT_EQ(wheel.GetComponent<CircleCollider>()->bounciness(), 0.1f);
  EXPECT_FLOAT_EQ(wheel.GetComponent<EdgeCollider>()->edgeRadius(), 0.1f);
  EXPECT_EQ(wheel.GetComponent<EdgeCollider>()->pointCount(), 3);
  // The loaded car is simulated: it falls.
  Frames(30);
  // It starts at y = 5 with a gravity scale of 0.5, which slows the fall but does not stop it. Any
  // drop passes, so the test does not depend on exact integration.
  EXPECT_LT(car.transform().position().y, 5);
}

TEST_F(EngineComponentsTest, RenderAndUiComponentsLoadTheirFields) {
  // Neither the root nor the children have a name, and the prefab must load all the same. Colours
  // appear as hex text and as a list, and positions with two and with three numbers.
  Write("Views/v", R"({"components": [
    {"type": "ShapeRenderer", "cornerRadius": 0.2, "box": [2, 1], "fillColor": "#ff0000",
     "pattern": "HazardStripes", "sortingOrder": 3, "outlineWidth": 0.1},
    {"type": "ParticleEffect", "style": "Explosion", "count": 12, "palette": ["#ffffff", [0, 0, 1]]},
    {"type": "LineRenderer", "positions": [[0, 0], [1, 2, 0]], "width": 0.4},
    {"type": "Camera", "orthographicSize": 8},
    {"type": "TextLabel", "text": "Level 3", "fontSize": 80},
    {"type": "Toggle", "isOn": true}, {"type": "CanvasGroup", "alpha": 0.5}],
   "children": [{"components": [{"type": "ShapeRenderer", "circle": 0.7}]},
                {"components": [{"type": "ShapeRenderer", "box": [3, 4]}]}]})");
  GameObject& v = Load("Views/v")->Instantiate();
  ShapeRenderer* s = v.GetComponent<ShapeRenderer>();
  // The kind is not a field in the text: "box" sets kind and size together, as "circle" sets kind
  // and radius for the first child.
  EXPECT_EQ(s->kind(), ShapeKind::Box);
  EXPECT_EQ(s->size(), (Vec2{2, 1}));
  EXPECT_FLOAT_EQ(s->cornerRadius(), 0.2f);
  EXPECT_EQ(s->fillColor, (Color{1, 0, 0, 1}));
  EXPECT_EQ(s->pattern, ShapePattern::HazardStripes);
  EXPECT_EQ(s->sortingOrder, 3);
  ParticleEffect* p = v.GetComponent<ParticleEffect>();
  EXPECT_EQ(p->style, ParticleStyle::Explosion);
  EXPECT_EQ(p->count, 12);
  // A list of three channels gets alpha 1, as does the six-digit hex form.
  EXPECT_EQ(p->palette, (std::vector<Color>{{1, 1, 1, 1}, {0, 0, 1, 1}}));
  EXPECT_EQ(v.GetComponent<LineRenderer>()->positions(), (std::vector<Vec3>{{0, 0, 0}, {1, 2, 0}}));
  EXPECT_FLOAT_EQ(v.GetComponent<LineRenderer>()->width(), 0.4f);
  EXPECT_FLOAT_EQ(v.GetComponent<Camera>()->orthographicSize, 8);
  EXPECT_EQ(v.GetComponent<TextLabel>()->text(), "Level 3");
  EXPECT_TRUE(v.GetComponent<Toggle>()->isOn());
  EXPECT_FLOAT_EQ(v.GetComponent<CanvasGroup>()->alpha(), 0.5f);
  ShapeRenderer* circle = v.transform().GetChild(0)->gameObject().GetComponent<ShapeRenderer>();
  EXPECT_EQ(circle->kind(), ShapeKind::Circle);
  EXPECT_FLOAT_EQ(circle->radius(), 0.7f);
  EXPECT_EQ(v.transform().GetChild(1)->gameObject().GetComponent<ShapeRenderer>()->size(),
            (Vec2{3, 4}));
}

TEST_F(EngineComponentsTest, AWheelJointNeedsABodyToConnect) {
  Write("Cars/bad", R"({"name": "Car", "components": [
    {"type": "WheelJoint", "connectedBody": "#w"}], "children": [{"id": "w"}]})");
  LogCapture log;
  EXPECT_EQ(resources::LoadPrefab("Cars/bad"), nullptr);
  // The child has an id but no name, so its path in the message is built from the id: "Car/w". The
  // id itself is found; what fails is the search for a Rigidbody on that object.
  EXPECT_TRUE(log.Contains("field \"connectedBody\": \"#w\" (object \"Car/w\") has no Rigidbody"));
}

}  // namespace
}  // namespace qm::test
