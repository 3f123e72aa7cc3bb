#pragma once
// Assembles a runtime with every engine service: store, physics, tweens, audio, device,
// resources and (in window mode) rendering to a window.
#include <memory>

#include "engine/core/runtime.h"

namespace qm {

enum class RuntimeMode {
  Headless,  // silent recording audio, no window; what tests, tools and benchmarks use
  Window,    // SDL audio (rendering is installed by the window loop)
};

std::unique_ptr<Runtime> CreateEngineRuntime(RuntimeOptions options,
                                             RuntimeMode mode = RuntimeMode::Headless);

}  // namespace qm
