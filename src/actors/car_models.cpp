// The seven car skins and six on-car trails, built by code under "Models/Cars" and
// "Models/TrailsOnCar". Every skin shares one physical footprint (chassis, wheels, joints,
// masses), so a skin is purely a look and a recorded stroke plays the same with any car.
#include "actors/car_models.h"

#include "actors/car.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"

namespace qm {
namespace {

// Car-local sizes; a placed car is scaled by Config::CAR_SCALE (0.4).
constexpr float kWheelRadius = 0.55f;
// Distance of each wheel centre from the car's middle: the rear wheel sits at -1.12, the front one
// at 1.12. The drawn wheel, its collider and the joint anchor all use it, so a change alters how
// every skin drives.
constexpr float kWheelX = 1.12f;
// With the wheel radius of 0.55 this puts the bottom of the tyres, kLowerY, at -1.17, which is
// 0.468 below the car's origin once scaled by 0.4.
constexpr float kWheelY = -0.62f;
constexpr float kLowerY = kWheelY - kWheelRadius;

// Splits 0xRRGGBB into channels from 0 to 1: 0xff5a5f gives 255, 90 and 95, so about 1.0, 0.35 and
// 0.37. Alpha is passed separately and is opaque by default.
Color Hex(uint32_t rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, a};
}

// One row of the skin table. It holds looks only; anything that affects driving belongs in
// BuildCar, where all skins share it.
struct CarStyle {
  const char* name;
  Color body;
  Color bodyDark;
  Color accent;
  std::vector<Vec2> silhouette;  // drawn body outline, car-local
  std::vector<Vec2> window;      // glass, car-local
  enum class Detail { None, Stripe, TaxiSign, Siren, Spoiler, RoofRack, Flame } detail;
};

// The position is relative to the parent, and the child takes over the parent's layer. A child
// that needs another layer must set it afterwards, as BlockDraw does.
GameObject& Child(GameObject& parent, const std::string& name, Vec2 at) {
  GameObject& obj = CreateObject(name);
  obj.transform().SetParent(&parent.transform(), false);
  obj.transform().SetLocalPosition({at.x, at.y, 0});
  obj.SetLayer(parent.layer());
  return obj;
}

// Car art is outlined in the same dark ink throughout.
ShapeRenderer& Outlined(ShapeRenderer& s) {
  s.outlineWidth = 0.09f;
  s.outlineColor = Hex(0x1d1b2a);
  return s;
}

// Draws on the object itself, while Part draws on a new child. Both apply the standard outline
// first, so a caller that wants a thinner one sets outlineWidth on the returned shape.
ShapeRenderer& Shape(GameObject& obj, int order) {
  auto& s = obj.AddComponent<ShapeRenderer>();
  s.sortingOrder = order;
  return Outlined(s);
}

ShapeRenderer& Part(GameObject& parent, const char* name, Vec2 at, int order) {
  return Outlined(AddShapeChild(parent, name, at, order));
}

// The drawn tyre, hub and spoke of a wheel.
void AddWheelLook(GameObject& wheel) {
  // Orders 12 to 14 put the wheel in front of the shell at 10 and the body parts at 11.
  ShapeRenderer& tire = Shape(wheel, 12);
  tire.SetCircle(kWheelRadius);
  tire.fillColor = Hex(0x2b2d42);
  ShapeRenderer& hubShape = Part(wheel, "Hub", {0, 0}, 13);
  hubShape.SetCircle(kWheelRadius * 0.48f);
  hubShape.fillColor = Hex(0xd9dde8);
  hubShape.outlineWidth = 0.05f;
  // The tyre and hub are plain circles that look the same at any angle, so the spoke is what shows
  // the wheel turning. It is 0.44 long and stays within the hub, whose radius is 0.264.
  ShapeRenderer& spokeShape = Part(wheel, "Spoke", {0, 0}, 14);
  spokeShape.SetBox({kWheelRadius * 0.8f, 0.12f}, 0.05f);
  spokeShape.fillColor = Hex(0x8d93a5);
  spokeShape.outlineWidth = 0;
}

// Makes one wheel as a child with its own body and ties it to the chassis through the given joint.
// The joint and the Car component must already exist on the car.
void AddWheel(GameObject& car, const std::string& name, float x, Car& logic, WheelJoint& joint) {
  GameObject& wheel = Child(car, name, {x, kWheelY});
  wheel.SetTag("Wheel");
  auto& body = wheel.AddComponent<Rigidbody>();
  body.SetMass(0.25f);
  auto& circle = wheel.AddComponent<CircleCollider>();
  circle.SetRadius(kWheelRadius);
  circle.SetFriction(1.6f);
  AddWheelLook(wheel);
  joint.SetConnectedBody(&body);
  // The joint holds the wheel's own centre to this point of the chassis. It equals the position
  // the wheel was created at, so the suspension is not pulled sideways at the start.
  joint.SetAnchor({x, kWheelY});
  joint.SetConnectedAnchor({0, 0});
  joint.SetSuspension({5.0f, 0.8f});
  // Listed here, the wheel is held static by Car::SetInfoCar and set free by Car::RunTheCar.
  logic._listKinematic.emplace_back(&body);
}

// The painted body: shell, window, headlight and the model's detail.
void AddBodyLook(GameObject& root, const CarStyle& style) {
  ShapeRenderer& shell = Shape(root, 10);
  shell.SetPolygon(style.silhouette);
  shell.useGradient = true;
  shell.topColor = style.body;
  shell.bottomColor = style.bodyDark;
  ShapeRenderer& glassShape = Part(root, "Window", {0, 0}, 11);
  glassShape.SetPolygon(style.window);
  glassShape.useGradient = true;
  glassShape.topColor = Hex(0xe8f6ff);
  glassShape.bottomColor = Hex(0x9fd3f2);
  glassShape.outlineWidth = 0.06f;
  // The nose points towards +x, so the lamp is at the right end; a car placed turned is mirrored
  // as a whole and the lamp goes with it.
  ShapeRenderer& lampShape = Part(root, "Headlight", {1.5f, -0.1f}, 11);
  lampShape.SetCircle(0.14f);
  lampShape.fillColor = Hex(0xfff3b0);
  lampShape.outlineWidth = 0.04f;

  using Detail = CarStyle::Detail;
  // Details are rounded boxes at the same order as the window and lamp, above the shell and below
  // the wheels.
  auto detail = [&](const char* name, Vec2 at, Vec2 size, Color c, float corner) {
    ShapeRenderer& s = Part(root, name, at, 11);
    s.SetBox(size, corner);
    s.fillColor = c;
    s.outlineWidth = 0.05f;
  };
  switch (style.detail) {
    case Detail::Stripe:
      detail("Stripe", {0.0f, -0.12f}, {3.0f, 0.16f}, style.accent, 0.05f);
      break;
    case Detail::TaxiSign:
      detail("Sign", {-0.15f, 1.0f}, {0.8f, 0.28f}, style.accent, 0.08f);
      break;
    case Detail::Siren:
      detail("SirenRed", {-0.4f, 1.0f}, {0.34f, 0.26f}, Hex(0xff3b3b), 0.08f);
      detail("SirenBlue", {0.05f, 1.0f}, {0.34f, 0.26f}, Hex(0x3b7bff), 0.08f);
      break;
    case Detail::Spoiler:
      detail("Spoiler", {-1.35f, 0.62f}, {0.55f, 0.14f}, style.accent, 0.04f);
      break;
    case Detail::RoofRack:
      detail("Rack", {-0.15f, 1.0f}, {1.3f, 0.14f}, style.accent, 0.04f);
      break;
    case Detail::Flame:
      detail("Flame", {0.6f, -0.05f}, {0.9f, 0.2f}, style.accent, 0.1f);
      break;
    case Detail::None:
      break;
  }
}

void BuildCar(GameObject& root, const CarStyle& style) {
  root.SetName(style.name);
  // Car reads this tag for its mass and to decide whether an explosion resets the game. An
  // instance that is to be a bot or the second car needs its tag changed.
  root.SetTag("Player");
  auto& body = root.AddComponent<Rigidbody>();
  body.SetAngularDamping(0.5f);
  // The chassis collider is the same for every skin: a low, rounded slab.
  auto& chassis = root.AddComponent<PolygonCollider>();
  chassis.SetPoints({{-1.55f, -0.45f},
                     {1.6f, -0.45f},
                     {1.62f, 0.05f},
                     {1.0f, 0.3f},
                     {0.55f, 0.85f},
                     {-0.9f, 0.85f},
                     {-1.5f, 0.3f}});
  // Far less grip than the 1.6 of the wheels, so a chassis that touches the ground slides rather
  // than holds.
  chassis.SetFriction(0.3f);
  auto& rear = root.AddComponent<WheelJoint>();
  auto& front = root.AddComponent<WheelJoint>();
  // Added before the wheels because AddWheel appends each wheel body to its list.
  Car& logic = root.AddComponent<Car>();

  AddBodyLook(root, style);
  AddWheel(root, "WheelRear", -kWheelX, logic, rear);
  AddWheel(root, "WheelFront", kWheelX, logic, front);
  // The front wheel drives: a lifted nose lifts the driven wheel, so the car cannot wheelie
  // itself over.
  logic._wheelEngine = &front;
  // Sits at the tail, where Car::CreateTrail attaches the trail. As a child it changes sides with
  // the car when the car is mirrored.
  GameObject& trailSlot = Child(root, "TrailSlot", {-1.55f, -0.15f});
  logic._trailSlot = &trailSlot;
  GameObject& lower = Child(root, "Lower", {0, kLowerY});
  logic._lower = &lower;
  // The box spans x from -1.95 to 1.95 and y from -1.35 to 1.55, enough to enclose every outline
  // and the tyre bottoms at -1.17. Car::RunTheCar switches it off when the level starts.
  GameObject& block = Child(root, "BlockDraw", {0, 0.1f});
  block.SetLayer(physics::LayerIndex("BlockDraw"));
  auto& blockBox = block.AddComponent<BoxCollider>();
  blockBox.SetSize({3.9f, 2.9f});
  logic._blockDraw = &block;
}

// The position of a row is its skin number, used both in the prefab path and by BuildCarLook, so
// inserting or reordering rows changes which car a number means. Outlines may be shared: skins 0
// and 3 use the hatch, 4 and 6 the sport shape.
std::vector<CarStyle> Styles() {
  using D = CarStyle::Detail;
  const std::vector<Vec2> hatch = {{-1.6f, -0.5f}, {1.65f, -0.5f}, {1.7f, 0.1f},   {1.05f, 0.35f},
                                   {0.6f, 0.9f},   {-0.95f, 0.9f}, {-1.55f, 0.35f}};
  const std::vector<Vec2> hatchGlass = {
      {0.75f, 0.32f}, {0.45f, 0.72f}, {-0.8f, 0.72f}, {-1.25f, 0.32f}};
  const std::vector<Vec2> pickup = {{-1.65f, -0.5f}, {1.65f, -0.5f}, {1.7f, 0.15f}, {0.9f, 0.3f},
                                    {0.7f, 0.95f},   {-0.2f, 0.95f}, {-0.3f, 0.3f}, {-1.65f, 0.3f}};
  const std::vector<Vec2> pickupGlass = {
      {0.6f, 0.32f}, {0.5f, 0.78f}, {-0.1f, 0.78f}, {-0.15f, 0.32f}};
  const std::vector<Vec2> jeep = {{-1.6f, -0.5f}, {1.65f, -0.5f}, {1.65f, 0.3f}, {1.0f, 0.4f},
                                  {0.8f, 1.0f},   {-1.5f, 1.0f},  {-1.6f, 0.35f}};
  const std::vector<Vec2> jeepGlass = {
      {0.65f, 0.42f}, {0.5f, 0.85f}, {-0.4f, 0.85f}, {-0.4f, 0.42f}};
  const std::vector<Vec2> sport = {{-1.65f, -0.5f}, {1.75f, -0.5f}, {1.8f, -0.05f}, {0.9f, 0.25f},
                                   {0.3f, 0.7f},    {-0.8f, 0.7f},  {-1.6f, 0.25f}};
  const std::vector<Vec2> sportGlass = {
      {0.55f, 0.27f}, {0.2f, 0.58f}, {-0.7f, 0.58f}, {-1.15f, 0.27f}};
  const std::vector<Vec2> van = {{-1.6f, -0.5f}, {1.65f, -0.5f}, {1.7f, 0.2f},
                                 {1.2f, 0.45f},  {0.9f, 1.05f},  {-1.6f, 1.05f}};
  const std::vector<Vec2> vanGlass = {{1.0f, 0.45f}, {0.8f, 0.9f}, {0.3f, 0.9f}, {0.3f, 0.45f}};
  return {
      {"Car0 Cherry", Hex(0xff5a5f), Hex(0xc81d25), Hex(0xffffff), hatch, hatchGlass, D::Stripe},
      {"Car1 Lagoon", Hex(0x4cc9f0), Hex(0x1f7ab8), Hex(0xf1faee), pickup, pickupGlass,
       D::RoofRack},
      {"Car2 Moss", Hex(0x8ac926), Hex(0x4f7a12), Hex(0x3d3d3d), jeep, jeepGlass, D::RoofRack},
      {"Car3 Cab", Hex(0xffd23f), Hex(0xe0a100), Hex(0x1d1b2a), hatch, hatchGlass, D::TaxiSign},
      {"Car4 Viper", Hex(0xb388eb), Hex(0x6a3fb5), Hex(0xffd23f), sport, sportGlass, D::Spoiler},
      {"Car5 Ember", Hex(0xff9f1c), Hex(0xd35400), Hex(0xffe066), van, vanGlass, D::Flame},
      {"Car6 Patrol", Hex(0xf8f9fa), Hex(0xadb5bd), Hex(0x1d3557), sport, sportGlass, D::Siren},
  };
}

// Width is that of the trail's start; the far end narrows to 0.02 for all trails.
struct TrailStyle {
  const char* name;
  Color start, end;
  float width, time;
};

}  // namespace

bool BuildCarLook(GameObject& root, int skin) {
  static const std::vector<CarStyle> styles = Styles();
  // Checked before anything is added, so a bad number leaves root untouched. With the seven rows
  // of the table, 0 to 6 are accepted.
  if (skin < 0 || static_cast<size_t>(skin) >= styles.size()) return false;
  AddBodyLook(root, styles[static_cast<size_t>(skin)]);
  for (float x : {-kWheelX, kWheelX}) AddWheelLook(Child(root, "Wheel", {x, kWheelY}));
  return true;
}

void RegisterCarPrefabs() {
  std::vector<CarStyle> styles = Styles();
  for (size_t i = 0; i < styles.size(); ++i) {
    // Each builder captures its own copy, because the local table is gone once this function
    // returns.
    CarStyle style = styles[i];
    resources::RegisterPrefab("Models/Cars/Car" + std::to_string(i),
                              [style](GameObject& root) { BuildCar(root, style); });
  }
  const std::vector<TrailStyle> trails = {
      {"Trail0 Ember", Hex(0xffb703), Hex(0xfb5607, 0), 0.5f, 0.45f},
      {"Trail1 Frost", Hex(0xa2d2ff), Hex(0xcdb4db, 0), 0.45f, 0.5f},
      {"Trail2 Smoke", Hex(0xadb5bd, 0.9f), Hex(0x6c757d, 0), 0.7f, 0.6f},
      {"Trail3 Lime", Hex(0xb5e48c), Hex(0x52b69a, 0), 0.4f, 0.45f},
      {"Trail4 Candy", Hex(0xff70a6), Hex(0xff9770, 0), 0.5f, 0.5f},
      {"Trail5 Gold", Hex(0xffe066), Hex(0xf4a261, 0), 0.35f, 0.7f},
  };
  for (size_t i = 0; i < trails.size(); ++i) {
    TrailStyle t = trails[i];
    resources::RegisterPrefab("Models/TrailsOnCar/Trail" + std::to_string(i),
                              [t](GameObject& root) {
                                root.SetName(t.name);
                                auto& trail = root.AddComponent<TrailRenderer>();
                                trail.sortingOrder = 5;
                                trail.startColor = t.start;
                                // The end colours in the table have alpha 0, so a trail fades out
                                // as well as narrowing.
                                trail.endColor = t.end;
                                trail.startWidth = t.width;
                                trail.endWidth = 0.02f;
                                trail.time = t.time;
                              });
  }
}

}  // namespace qm
