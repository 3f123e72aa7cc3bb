/*
 * Registers two particle effect templates under resource paths, both through one helper that turns
 * a row of settings into a prefab builder.
 */
#include "level/effects.h"

#include "actors/car.h"
#include "platform/render.h"
#include "platform/resources.h"

namespace qm {
namespace {

struct Burst {
  const char* path;
  const char* name;
  int count;
  float duration, speed, size;
  std::vector<Color> palette;
  bool removesItself;
};

void RegisterBurst(const Burst& b) {
  // Captures b by value: the callers pass a temporary Burst that is gone once the registering
  // statement ends.
  resources::RegisterPrefab(b.path, [b](GameObject& root) {
    root.SetName(b.name);
    auto& fx = root.AddComponent<ParticleEffect>();
    fx.style = ParticleStyle::Explosion;
    fx.count = b.count;
    fx.duration = b.duration;
    fx.speed = b.speed;
    fx.size = b.size;
    fx.playOnStart = true;
    fx.sortingOrder = 40;
    fx.palette = b.palette;
    // GameController::ShowExplosionEffect looks for this component on the new instance to call
    // DestroyMyself; ShowImpactEffect asks for none.
    if (b.removesItself) root.AddComponent<Explosion>();
  });
}

}  // namespace

void RegisterEffectPrefabs() {
  RegisterBurst({"Effects/Explosion",
                 "Explosion",
                 40,
                 0.7f,
                 6,
                 0.5f,
                 {{1, 0.85f, 0.3f, 1}, {1, 0.5f, 0.15f, 1}, {0.35f, 0.33f, 0.36f, 1}},
                 true});
  RegisterBurst({"Effects/Impact",
                 "Impact",
                 14,
                 0.4f,
                 3,
                 0.2f,
                 {{1, 1, 1, 1}, {0.9f, 0.9f, 0.8f, 1}},
                 false});
}

}  // namespace qm
