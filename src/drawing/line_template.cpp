/*
 * Builds in code the two objects that drawing needs: the line prefab, registered as a function
 * that fills in a root object, and the pen. Both are on the "Line" layer, which
 * Line::CheckValidPos leaves out of its overlap test.
 */
#include "drawing/line_template.h"

#include "drawing/line.h"
#include "drawing/pen.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"

namespace qm {

void RegisterLinePrefab() {
  resources::RegisterPrefab("Prefabs/Line", [](GameObject& root) {
    root.SetName("Line");
    root.SetTag("Line");
    root.SetLayer(physics::LayerIndex("Line"));
    auto& body = root.AddComponent<Rigidbody>();
    body.SetBodyType(BodyType::Kinematic);
    body.SetSimulated(false);
    body.SetMass(1.5f);
    body.SetAngularDamping(0.3f);
    auto& edge = root.AddComponent<EdgeCollider>();
    edge.SetPoints({});
    edge.SetEdgeRadius(kLineEdgeRadius);
    edge.SetFriction(0.8f);
    auto& renderer = root.AddComponent<LineRenderer>();
    // The visible width is twice the collision radius, 0.18 for 0.09, so the line looks as thick
    // as it collides.
    renderer.SetWidth(kLineEdgeRadius * 2);
    renderer.color = {0.16f, 0.15f, 0.24f, 1};
    renderer.sortingOrder = 20;
    auto& line = root.AddComponent<Line>();
    // Line skips the work of any empty reference, so one left unset would lose its drawing,
    // collision or physics without an error.
    line._lineRenderer = &renderer;
    line._collider = &edge;
    line._ridgidBody = &body;
  });
}

GameObject& BuildPen(GameObject& parent) {
  GameObject& pen = CreateObject("Pen");
  pen.transform().SetParent(&parent.transform(), false);
  pen.SetLayer(physics::LayerIndex("Line"));
  auto& body = pen.AddComponent<Rigidbody>();
  body.SetGravityScale(0);
  body.SetMass(0.01f);
  body.SetFixedRotation(true);
  auto& circle = pen.AddComponent<CircleCollider>();
  circle.SetRadius(kLineEdgeRadius);
  circle.SetTrigger(true);  // it touches the person but never pushes anything
  pen.AddComponent<Pen>();
  // DrawUtils activates the pen on a press, which also resets its touch flag through OnEnable.
  pen.SetActive(false);
  return pen;
}

}  // namespace qm
