// Contact and trigger hooks. Box2D reports touching fixtures during the step; we count them
// per pair of colliders and, after the step (or at once when a collider goes), call the
// hooks of the pairs whose touching changed, checking before every call that both sides
// still live.
#include <algorithm>

#include "engine/physics/world_impl.h"

namespace qm {
using detail::ColliderRecord;
using detail::ContactPair;
using detail::PairKey;

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
  Touch(contact->GetFixtureA(), contact->GetFixtureB(), +1, contact);
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
  Touch(contact->GetFixtureA(), contact->GetFixtureB(), -1, nullptr);
}

void PhysicsWorld::Impl::Touch(b2Fixture* fa, b2Fixture* fb, int delta, b2Contact* contact) {
  auto* ra = reinterpret_cast<ColliderRecord*>(fa->GetUserData().pointer);
  auto* rb = reinterpret_cast<ColliderRecord*>(fb->GetUserData().pointer);
  if (!ra || !rb || ra == rb) return;
  const bool swap = ra->id > rb->id;
  const PairKey key = swap ? PairKey{rb->id, ra->id} : PairKey{ra->id, rb->id};
  auto [it, inserted] = pairs.try_emplace(key);
  ContactPair& p = it->second;
  if (inserted) {
    p.a = swap ? rb->collider : ra->collider;
    p.b = swap ? ra->collider : rb->collider;
    p.idA = key.lo;
    p.idB = key.hi;
    p.trigger = fa->IsSensor() || fb->IsSensor();
  }
  p.touching = std::max(0, p.touching + delta);
  if (delta > 0 && p.touching == 1 && contact && !p.trigger) {
    const b2Manifold* m = contact->GetManifold();
    if (m->pointCount > 0) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      b2Vec2 point(0, 0);
      for (int i = 0; i < m->pointCount; ++i) point += wm.points[i];
      point *= 1.0f / static_cast<float>(m->pointCount);
      const b2Vec2 n = swap ? -wm.normal : wm.normal;  // Box2D's normal runs from A to B
      p.point = {point.x, point.y};
      p.normal = {n.x, n.y};
    }
  }
  if (!p.queued) {
    p.queued = true;
    changed.push_back(key);
  }
}

void PhysicsWorld::Impl::Dispatch(const std::vector<uint64_t>* only) {
  std::vector<PairKey> work;
  if (!only) {
    work.swap(changed);
  } else {
    auto involved = [only](const PairKey& k) {
      return std::find(only->begin(), only->end(), k.lo) != only->end() ||
             std::find(only->begin(), only->end(), k.hi) != only->end();
    };
    std::vector<PairKey> keep;
    for (const PairKey& k : changed) (involved(k) ? work : keep).push_back(k);
    changed.swap(keep);
  }
  for (const PairKey& key : work) {
    auto it = pairs.find(key);
    if (it == pairs.end()) continue;
    ContactPair& p = it->second;
    p.queued = false;
    const bool touching = p.touching > 0;
    if (touching == p.reported) {
      if (!touching) pairs.erase(it);
      continue;
    }
    p.reported = touching;
    ContactPair snapshot = p;
    if (!touching) pairs.erase(it);
    Deliver(std::move(snapshot), touching);
  }
}

void PhysicsWorld::Impl::Deliver(ContactPair pair, bool enter) {
  const PairKey key{pair.idA, pair.idB};
  for (int side = 0; side < 2; ++side) {
    Ref<Collider>& selfRef = side == 0 ? pair.a : pair.b;
    Ref<Collider>& otherRef = side == 0 ? pair.b : pair.a;
    if (!enter && !pair.sideEntered[side]) continue;
    if (!selfRef || !otherRef) return;
    if (enter) {
      auto it = pairs.find(key);
      if (it == pairs.end() || !it->second.reported) return;  // ended meanwhile
      it->second.sideEntered[side] = true;
    }
    // Receivers: the components with contact hooks on the collider's object and on its
    // body's object. A copy: a hook may add or remove components.
    const std::vector<Ref<Component>> receivers = ListenersOf(*selfRef.get());
    for (auto& r : receivers) {
      Component* comp = r.get();
      Collider* me = selfRef.get();
      Collider* other = otherRef.get();
      if (!me || !other) return;
      if (!comp || !comp->enabled()) continue;
      if (enter) {
        auto it = pairs.find(key);
        if (it == pairs.end() || !it->second.reported) return;
      }
      if (pair.trigger) {
        if (enter)
          comp->OnTriggerEnter(*other);
        else
          comp->OnTriggerExit(*other);
      } else {
        Collision col;
        col.other = &other->gameObject();
        col.otherCollider = other;
        col.collider = me;
        col.point = pair.point;
        col.normal = side == 0 ? pair.normal : pair.normal * -1.0f;
        if (enter)
          comp->OnCollisionEnter(col);
        else
          comp->OnCollisionExit(col);
      }
    }
  }
}

const std::vector<Ref<Component>>& PhysicsWorld::Impl::ListenersOf(Collider& c) {
  static const std::vector<Ref<Component>> none;
  ColliderRecord* cr = c.record_;
  if (!cr) return none;
  const GameObject& self = c.gameObject();
  // The body the last sync attached the collider to names its Rigidbody; asking the collider
  // walks the hierarchy and casts every component. Once a Rigidbody has come or gone since
  // that sync, the walk decides.
  const Rigidbody* rb =
      !structureDirty && cr->body && !cr->body->doomed ? cr->body->rb : c.attachedRigidbody();
  const GameObject* bodyObject = rb && &rb->gameObject() != &self ? &rb->gameObject() : nullptr;
  const uint64_t bodyVersion = bodyObject ? bodyObject->componentsVersion() : 0;
  if (cr->listenersVersion == self.componentsVersion() && cr->listenersBodyObject == bodyObject &&
      cr->listenersBodyVersion == bodyVersion)
    return cr->listeners;
  cr->listeners.clear();
  for (auto& comp : self.components())
    if (comp->hasContactHooks()) cr->listeners.emplace_back(comp.get());
  if (bodyObject)
    for (auto& comp : bodyObject->components())
      if (comp->hasContactHooks()) cr->listeners.emplace_back(comp.get());
  cr->listenersVersion = self.componentsVersion();
  cr->listenersBodyObject = bodyObject;
  cr->listenersBodyVersion = bodyVersion;
  return cr->listeners;
}

}  // namespace qm
