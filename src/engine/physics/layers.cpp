// Physics layers, the collision matrix and the world-wide switches. They belong to the
// current runtime: a new runtime starts again from "Default" only and everything colliding.
#include <string>

#include "engine/core/runtime.h"
#include "engine/physics/world_impl.h"
#include "platform/log.h"

namespace qm {
namespace detail {

// Resets the settings on the first call after the runtime generation changes, so code should fetch
// them through here rather than hold on to old values.
PhysicsSettings& Settings() {
  static PhysicsSettings settings;
  static uint64_t generation = ~0ull;
  const uint64_t now = Runtime::Generation();
  if (generation != now) {
    generation = now;
    // The version survives the reset and goes up by one, 7 becoming 8, so a remembered version
    // does not match the new matrix by chance.
    uint64_t version = settings.matrixVersion + 1;
    settings = PhysicsSettings{};
    settings.layerNames[0] = "Default";
    for (uint32_t& row : settings.matrix) row = physics::kAllLayers;
    settings.matrixVersion = version;
  }
  return settings;
}

}  // namespace detail

namespace physics {
namespace {
bool ValidLayer(int layer) { return layer >= 0 && layer < kMaxLayers; }
}  // namespace

// Looking up an unknown name registers it in the first free slot from 1 up; slot 0 stays
// "Default". Returns -1 when no slot is left.
int LayerIndex(std::string_view name) {
  auto& s = detail::Settings();
  for (int i = 0; i < kMaxLayers; ++i)
    if (s.layerNames[i] == name) return i;
  if (name.empty()) {
    log::Error("physics: a layer needs a name");
    return -1;
  }
  for (int i = 1; i < kMaxLayers; ++i) {
    if (s.layerNames[i].empty()) {
      s.layerNames[i] = std::string(name);
      return i;
    }
  }
  log::Error("physics: cannot add layer \"" + std::string(name) + "\": all " +
             std::to_string(kMaxLayers) + " layers are taken");
  return -1;
}

// An invalid layer and an unnamed one both give an empty string.
std::string LayerName(int layer) {
  return ValidLayer(layer) ? detail::Settings().layerNames[layer] : std::string();
}

void SetLayerCollision(int a, int b, bool collide) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    log::Error("physics: SetLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
               "): layers run from 0 to " + std::to_string(kMaxLayers - 1));
    return;
  }
  auto& s = detail::Settings();
  // Both rows change together, keeping the matrix symmetric, so LayersCollide needs to read only
  // one. Separating 1 and 3 clears bit 3 of row 1 and bit 1 of row 3.
  if (collide) {
    s.matrix[a] |= 1u << b;
    s.matrix[b] |= 1u << a;
  } else {
    s.matrix[a] &= ~(1u << b);
    s.matrix[b] &= ~(1u << a);
  }
  // Goes up even when the bits were already as asked.
  ++s.matrixVersion;
}

bool LayersCollide(int a, int b) {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (detail::Settings().matrix[a] >> b) & 1u;
}

// Layer 2 gives 0xFFFFFFFB; an invalid layer excludes nothing.
uint32_t AllLayersExcept(int layer) { return ValidLayer(layer) ? ~(1u << layer) : kAllLayers; }

void SetQueriesHitTriggers(bool hit) { detail::Settings().queriesHitTriggers = hit; }
bool QueriesHitTriggers() { return detail::Settings().queriesHitTriggers; }

void SetGravity(Vec2 gravity) { detail::Settings().gravity = gravity; }
Vec2 Gravity() { return detail::Settings().gravity; }

// Without an installed physics world the result is empty, with no error logged.
std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return {};
  return world->OverlapCircleAll(center, radius, layerMask);
}

}  // namespace physics
}  // namespace qm
