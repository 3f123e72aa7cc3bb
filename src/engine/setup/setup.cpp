/*
 * Builds a Runtime, installs its services in place, with audio picked by mode, and hands ownership
 * to the caller.
 */
#include "engine/setup/setup.h"

#include "engine/audio/backend.h"
#include "engine/device/device_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/store/key_value_store.h"
#include "engine/tween/tween_engine.h"
#include "platform/physics.h"
#include "platform/resources.h"

namespace qm {

std::unique_ptr<Runtime> CreateEngineRuntime(RuntimeOptions options, RuntimeMode mode) {
  // The options are moved from here, so later steps such as the store's data folder must read them
  // through the runtime.
  auto runtime = std::make_unique<Runtime>(std::move(options));
  AddStoreService(*runtime);
  InstallDesktopDevice(*runtime);
  InstallPhysics(*runtime);
  InstallTweens(*runtime);
  if (mode == RuntimeMode::Window)
    InstallSdlAudio(*runtime);
  else
    InstallHeadlessAudio(*runtime);
  ComponentRegistry& registry = Components();
  // Captures nothing, so the registry keeps no reference to this runtime.
  registry.SetLayerResolver([](std::string_view name) { return physics::LayerIndex(name); });
  return runtime;
}

}  // namespace qm
