// The engine's own components as prefab files name them, with their loadable fields.
// docs/prefab-format.md lists them for level designers.
#include "engine/resources/engine_components.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/skeletal.h"
#include "platform/ui.h"

namespace qm {
namespace {

// Adds the fields shared by the four collider types. It is a template because each component has
// its own builder type, while the setters bound here all belong to the base class Collider.
template <class B>
void ColliderFields(ComponentTypeBuilder<B>& b) {
  // The type of b depends on B, so the word template is needed for the compiler to read the angle
  // bracket after Field as template arguments and not as a comparison.
  b.template Field<bool>("isTrigger", &Collider::SetTrigger)
      .template Field<Vec2>("offset", &Collider::SetOffset)
      .template Field<float>("friction", &Collider::SetFriction)
      .template Field<float>("bounciness", &Collider::SetBounciness)
      .template Field<float>("density", &Collider::SetDensity);
}

// The shared renderer fields are data members whose types are deduced from the member pointers.
// With no explicit template argument, the calls need no template keyword.
template <class B>
void RendererFields(ComponentTypeBuilder<B>& b) {
  b.Field("sortingOrder", &Renderer::sortingOrder).Field("color", &Renderer::color);
}

}  // namespace

// Each Register call makes a type under the name prefab files use, and the calls chained to it add
// the fields. A field is bound to a setter, with its value type written out, to a data member,
// whose type is deduced, or to a lambda where one value must be fitted into a larger setting. Run
// it once per registry, since names that are already registered are refused and logged.
void RegisterEngineComponents(ComponentRegistry& registry) {
  // The strings are what a file writes and EnumValue compares them exactly, so "dynamic" would not
  // be found.
  registry.RegisterEnum<BodyType>({{"Static", BodyType::Static},
                                   {"Kinematic", BodyType::Kinematic},
                                   {"Dynamic", BodyType::Dynamic}});
  registry.Register<Rigidbody>("Rigidbody")
      .Field<BodyType>("bodyType", &Rigidbody::SetBodyType)
      .Field<bool>("simulated", &Rigidbody::SetSimulated)
      .Field<float>("mass", &Rigidbody::SetMass)
      .Field<float>("gravityScale", &Rigidbody::SetGravityScale)
      .Field<float>("linearDamping", &Rigidbody::SetLinearDamping)
      .Field<float>("angularDamping", &Rigidbody::SetAngularDamping)
      .Field<bool>("fixedRotation", &Rigidbody::SetFixedRotation)
      .Field<Vec2>("velocity", &Rigidbody::SetVelocity)
      .Field<float>("angularVelocity", &Rigidbody::SetAngularVelocity);

  // The builder is kept in a variable so that ColliderFields can add the shared fields before the
  // type's own. A field below that repeated a shared name, such as "offset", would be refused by
  // AddField and the shared one kept.
  auto box = registry.Register<BoxCollider>("BoxCollider");
  ColliderFields(box);
  box.Field<Vec2>("size", &BoxCollider::SetSize)
      .Field<float>("edgeRadius", &BoxCollider::SetEdgeRadius);
  auto circle = registry.Register<CircleCollider>("CircleCollider");
  ColliderFields(circle);
  circle.Field<float>("radius", &CircleCollider::SetRadius);
  auto polygon = registry.Register<PolygonCollider>("PolygonCollider");
  ColliderFields(polygon);
  polygon.Field<std::vector<Vec2>>("points", &PolygonCollider::SetPoints);
  auto edge = registry.Register<EdgeCollider>("EdgeCollider");
  ColliderFields(edge);
  edge.Field<std::vector<Vec2>>("points", &EdgeCollider::SetPoints)
      .Field<float>("edgeRadius", &EdgeCollider::SetEdgeRadius);

  // connectedBody is loaded as a Ref, while the joint's setter takes what its get() returns, so a
  // lambda stands between them.
  registry.Register<WheelJoint>("WheelJoint")
      .Field<Ref<Rigidbody>>("connectedBody",
                             [](WheelJoint& j, Ref<Rigidbody> b) { j.SetConnectedBody(b.get()); })
      .Field<Vec2>("anchor", &WheelJoint::SetAnchor)
      .Field<Vec2>("connectedAnchor", &WheelJoint::SetConnectedAnchor)
      .Field<Vec2>("axis", &WheelJoint::SetAxis)
      .Field<float>("frequency",
                    [](WheelJoint& j, float f) {
                      // The joint takes its suspension as a whole, so the present one is read, one
                      // member changed and the result set again. From frequency 2 and damping
                      // ratio 0.7, a file that gives only frequency 4 ends with 4 and 0.7.
                      JointSuspension s = j.suspension();
                      s.frequency = f;
                      j.SetSuspension(s);
                    })
      .Field<float>("dampingRatio",
                    [](WheelJoint& j, float d) {
                      // Starting from the present suspension keeps a frequency that was loaded
                      // earlier; a fresh JointSuspension would reset it.
                      JointSuspension s = j.suspension();
                      s.dampingRatio = d;
                      j.SetSuspension(s);
                    })
      .Field<float>("motorSpeed",
                    [](WheelJoint& j, float v) {
                      // Speed and maxTorque share one JointMotor in the same way, so each field
                      // changes its own member and carries the other along.
                      JointMotor m = j.motor();
                      m.speed = v;
                      j.SetMotor(m);
                    })
      .Field<float>("maxTorque",
                    [](WheelJoint& j, float t) {
                      // The speed already in the motor is kept, so the two motor fields can be
                      // loaded in either order.
                      JointMotor m = j.motor();
                      m.maxTorque = t;
                      j.SetMotor(m);
                    })
      .Field<bool>("useMotor", &WheelJoint::SetUseMotor)
      .Field<bool>("enableCollision", &WheelJoint::SetEnableCollision);

  registry.Register<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor);
  registry.RegisterEnum<ShapePattern>(
      {{"None", ShapePattern::None}, {"HazardStripes", ShapePattern::HazardStripes}});
  auto shape = registry.Register<ShapeRenderer>("ShapeRenderer");
  RendererFields(shape);
  // Both box and cornerRadius go through SetBox, each passing the present value of the other. A
  // box of 2 by 1 followed by a radius of 0.2 calls SetBox with the size first and then with both.
  // Note that cornerRadius calls SetBox even when the file gives no box.
  shape.Field<std::vector<Vec2>>("polygon", &ShapeRenderer::SetPolygon)
      .Field<Vec2>("box", [](ShapeRenderer& s, Vec2 size) { s.SetBox(size, s.cornerRadius()); })
      .Field<float>("cornerRadius", [](ShapeRenderer& s, float r) { s.SetBox(s.size(), r); })
      .Field<float>("circle", &ShapeRenderer::SetCircle)
      .Field<Vec2>("capsule", &ShapeRenderer::SetCapsule)
      .Field<Vec2>("offset", &ShapeRenderer::SetOffset)
      .Field("fillColor", &ShapeRenderer::fillColor)
      .Field("useGradient", &ShapeRenderer::useGradient)
      .Field("topColor", &ShapeRenderer::topColor)
      .Field("bottomColor", &ShapeRenderer::bottomColor)
      .Field("outlineWidth", &ShapeRenderer::outlineWidth)
      .Field("outlineColor", &ShapeRenderer::outlineColor)
      .Field("pattern", &ShapeRenderer::pattern)
      .Field("patternColor", &ShapeRenderer::patternColor)
      .Field("stripeWidth", &ShapeRenderer::stripeWidth);
  auto line = registry.Register<LineRenderer>("LineRenderer");
  RendererFields(line);
  line.Field<float>("width", &LineRenderer::SetWidth)
      .Field<std::vector<Vec3>>("positions", &LineRenderer::SetPositions);
  auto trail = registry.Register<TrailRenderer>("TrailRenderer");
  RendererFields(trail);
  // The trail reads these members anew in each LateUpdate and Draw and works out width and colour
  // from a point's age, so a later change also affects points already recorded. startWidth and
  // startColor belong to the end at the object, endWidth and endColor to the oldest point.
  trail.Field("time", &TrailRenderer::time)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("useUnscaledTime", &TrailRenderer::useUnscaledTime);
  registry.RegisterEnum<ParticleStyle>(
      {{"Confetti", ParticleStyle::Confetti}, {"Explosion", ParticleStyle::Explosion}});
  auto particles = registry.Register<ParticleEffect>("ParticleEffect");
  RendererFields(particles);
  // count has a limited range, so it uses Custom: the first function stores the value and the
  // second returns an error text, or nullopt when the value is acceptable. The first reads an int
  // without a test of its own and relies on the check.
  particles.Field("style", &ParticleEffect::style)
      .Custom(
          "count", [](ParticleEffect& p, const nlohmann::json& v) { p.count = v.get<int>(); },
          [](const nlohmann::json& v) -> std::optional<std::string> {
            // The kind is tested first because get would throw on a string. Reading 64 bits lets a
            // number too large for int, such as 3000000000, be compared with the limit before it
            // is narrowed. A value written as 10.0 is refused, since the JSON library holds it as
            // a floating-point number.
            if (v.is_number_integer() && v.get<int64_t>() >= 0 &&
                v.get<int64_t>() <= ParticleEffect::kMaxCount)
              return std::nullopt;
            return "expected a whole number of particles from 0 to " +
                   std::to_string(ParticleEffect::kMaxCount) + ", got " + detail::Describe(v);
          })
      .Field("duration", &ParticleEffect::duration)
      .Field("speed", &ParticleEffect::speed)
      .Field("size", &ParticleEffect::size)
      .Field("gravity", &ParticleEffect::gravity)
      .Field("direction", &ParticleEffect::direction)
      .Field("spread", &ParticleEffect::spread)
      .Field("palette", &ParticleEffect::palette)
      .Field("playOnStart", &ParticleEffect::playOnStart)
      .Field("useUnscaledTime", &ParticleEffect::useUnscaledTime);

  // Registered without fields: the name alone lets a prefab add the component.
  registry.Register<SkeletalAnimation>("SkeletalAnimation");
  registry.Register<AudioPlayer>("AudioPlayer");
  // The rectangle is given by its centre, not a corner, in canvas units with y down. On the 1080
  // by 1920 canvas of the UI pass, a centre of 540, 960 is the middle.
  registry.Register<UIRect>("UIRect").Field("center", &UIRect::center).Field("size", &UIRect::size);
  // fontSize is in canvas units and DrawLabel scales it to the target: on a target 960 pixels high
  // the scale is 0.5, so size 40 is rendered at 20 pixels.
  registry.Register<TextLabel>("TextLabel")
      .Field<std::string>("text", &TextLabel::SetText)
      .Field("fontSize", &TextLabel::fontSize)
      .Field("color", &TextLabel::color);
  // DrawImage clamps fillAmount to 0 to 1 and keeps the left part: 0.25 of a panel 400 wide draws
  // its left 100 units.
  registry.Register<Image>("Image")
      .Field("color", &Image::color)
      .Field("fillAmount", &Image::fillAmount)
      .Field("cornerRadius", &Image::cornerRadius);
  registry.Register<Button>("Button").Field("interactable", &Button::interactable);
  registry.Register<Toggle>("Toggle").Field<bool>("isOn",
                                                  [](Toggle& t, bool on) { t.SetIsOn(on, false); });
  registry.Register<InputField>("InputField").Field("text", &InputField::text);
  // Group opacities multiply down the tree, so 0.5 inside 0.5 draws at 0.25. At 0 the UI pass
  // lists no parts for the object or anything below it.
  registry.Register<CanvasGroup>("CanvasGroup")
      .Field<float>("alpha", &CanvasGroup::SetAlpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  registry.Register<EventSystem>("EventSystem")
      .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  // "layer" names are physics layers.
  registry.SetLayerResolver([](std::string_view name) { return physics::LayerIndex(name); });
}

}  // namespace qm
