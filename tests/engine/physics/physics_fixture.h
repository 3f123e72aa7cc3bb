#pragma once
// A runtime with the physics world installed, one fixed step per frame, and small builders
// for the objects the tests drop into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "platform/physics.h"
#include "support/runtime_fixture.h"

namespace qm::test {

/// Records the contact and trigger hooks its object receives.
class HookRecorder : public Component {
 public:
  struct Event {
    std::string kind;   // "collision-enter", "collision-exit", "trigger-enter", "trigger-exit"
    std::string other;  // the other object's name
    Vec2 normal;
  };
  std::vector<Event> events;

  void OnCollisionEnter(const Collision& c) override {
    events.push_back({"collision-enter", c.other->name(), c.normal});
  }
  void OnCollisionExit(const Collision& c) override {
    events.push_back({"collision-exit", c.other->name(), c.normal});
  }
  void OnTriggerEnter(Collider& other) override {
    events.push_back({"trigger-enter", other.gameObject().name(), {}});
  }
  void OnTriggerExit(Collider& other) override {
    events.push_back({"trigger-exit", other.gameObject().name(), {}});
  }
  int Count(const std::string& kind, const std::string& other = "") const {
    int n = 0;
    for (auto& e : events)
      if (e.kind == kind && (other.empty() || e.other == other)) ++n;
    return n;
  }
};

class PhysicsTest : public RuntimeTest {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    options_.frameSeconds = kStep;  // one fixed step per frame
    RuntimeTest::SetUp();
    world_ = &InstallPhysics(*runtime_);
  }

  void Steps(int n) { Frames(n); }
  void Seconds(float s) { Frames(static_cast<int>(s / kStep + 0.5f)); }

  /// A static box whose top face is at y = top.
  GameObject& Ground(float top = 0, float width = 40, const std::string& name = "Ground") {
    GameObject& g = CreateObject(name);
    g.transform().SetPosition({0, top - 0.5f, 0});
    g.AddComponent<BoxCollider>().SetSize({width, 1});
    return g;
  }

  GameObject& DynamicBox(Vec2 at, Vec2 size = {1, 1}, const std::string& name = "Box") {
    GameObject& o = CreateObject(name);
    o.transform().SetPosition({at.x, at.y, 0});
    o.AddComponent<Rigidbody>();
    o.AddComponent<BoxCollider>().SetSize(size);
    return o;
  }

  GameObject& DynamicBall(Vec2 at, float radius, const std::string& name = "Ball") {
    GameObject& o = CreateObject(name);
    o.transform().SetPosition({at.x, at.y, 0});
    o.AddComponent<Rigidbody>();
    o.AddComponent<CircleCollider>().SetRadius(radius);
    return o;
  }

  static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name());
    return out;
  }

  PhysicsWorld* world_ = nullptr;
};

}  // namespace qm::test
