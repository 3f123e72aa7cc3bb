/*
 * Builds the runtime the game runs in: it creates the engine runtime, installs the desktop
 * services, then registers components, prefabs, collision layers and the two scenes. Callers get
 * the runtime back with all of this done.
 */
#include "app/game_setup.h"

#include "actors/car_models.h"
#include "drawing/line_template.h"
#include "engine/resources/engine_components.h"
#include "engine/store/key_value_store.h"
#include "level/effects.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "services/desktop_services.h"
#include "startup/game_components.h"
#include "startup/loading_scene.h"
#include "startup/main_scene.h"
#include "ui/view_art.h"

namespace qm {
namespace {

void SetUpLayers() {
  // Draw blockers are seen by the drawing test and collide with nothing.
  int blockDraw = physics::LayerIndex("BlockDraw");
  // Includes the blocker layer itself, so blockers do not collide with one another either.
  for (int layer = 0; layer < physics::kMaxLayers; ++layer)
    physics::SetLayerCollision(blockDraw, layer, false);
  physics::LayerIndex("Line");
  // Trigger areas (flags, death zones) do not refuse drawing points; blockers do that.
  physics::SetQueriesHitTriggers(false);
}

}  // namespace

std::unique_ptr<Runtime> CreateGameRuntime(RuntimeOptions options, RuntimeMode mode) {
  auto runtime = CreateEngineRuntime(std::move(options), mode);
  services::DesktopServiceOptions serviceOptions;
  // `options` was moved from above, so settings are read back from the runtime; an empty asset
  // folder falls back to the default one.
  serviceOptions.dataDir = DataDirOrDefault(runtime->options().dataDir);
  serviceOptions.assetDir =
      runtime->options().assetDir.empty() ? DefaultAssetDir() : runtime->options().assetDir;
  serviceOptions.overrides = services::CommandLineOverrides();
  services::Install(services::MakeDesktopServices(serviceOptions));
  RegisterEngineComponents(Components());
  RegisterGameComponents(Components());
  RegisterCarPrefabs();
  RegisterLinePrefab();
  RegisterEffectPrefabs();
  RegisterViewPrefabs();
  SetUpLayers();
  // Scenes are registered as functions, and neither is built by this call itself; the lambda
  // supplies the argument BuildLoadingScene needs.
  RegisterScene("Loading", [] { BuildLoadingScene(true); });
  RegisterScene("Main", BuildMainScene);
  return runtime;
}

}  // namespace qm
