#include "level/effects.h"

#include "actors/car.h"
#include "platform/render.h"
#include "platform/resources.h"

namespace qm {

void RegisterEffectPrefabs() {
  resources::RegisterPrefab("Effects/Explosion", [](GameObject& root) {
    root.SetName("Explosion");
    auto& fx = root.AddComponent<ParticleEffect>();
    fx.style = ParticleStyle::Explosion;
    fx.count = 40;
    fx.duration = 0.7f;
    fx.speed = 6;
    fx.size = 0.5f;
    fx.playOnStart = true;
    fx.sortingOrder = 40;
    fx.palette = {{1, 0.85f, 0.3f, 1}, {1, 0.5f, 0.15f, 1}, {0.35f, 0.33f, 0.36f, 1}};
    root.AddComponent<Explosion>();
  });
  resources::RegisterPrefab("Effects/Impact", [](GameObject& root) {
    root.SetName("Impact");
    auto& fx = root.AddComponent<ParticleEffect>();
    fx.style = ParticleStyle::Explosion;
    fx.count = 14;
    fx.duration = 0.4f;
    fx.speed = 3;
    fx.size = 0.2f;
    fx.playOnStart = true;
    fx.sortingOrder = 40;
    fx.palette = {{1, 1, 1, 1}, {0.9f, 0.9f, 0.8f, 1}};
  });
}

}  // namespace qm
