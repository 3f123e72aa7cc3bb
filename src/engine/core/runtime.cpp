/*
 * Holds the one current runtime and drives its frames. The constructor publishes itself, seeds the
 * random engine and builds the scene runtime; the destructor undoes this in an order that lets
 * hooks still reach what they use. Frame advances the clock, then alternates scene phases with the
 * service stages hooked between them.
 */
#include "engine/core/runtime.h"

#include <atomic>
#include <cmath>
#include <stdexcept>

#include "engine/core/scene_runtime.h"
#include "platform/random.h"

namespace qm {
namespace {
Runtime* gCurrent = nullptr;
// The first runtime makes this 1, and destruction leaves it alone, so no two runtimes share a
// value.
uint64_t gGeneration = 0;
}  // namespace

namespace {
std::filesystem::path& DefaultAssets() {
  static std::filesystem::path dir = QM_DEFAULT_ASSET_DIR;
  return dir;
}
}  // namespace

size_t detail::NewServiceSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

void SetDefaultAssetDir(std::filesystem::path dir) { DefaultAssets() = std::move(dir); }
const std::filesystem::path& DefaultAssetDir() { return DefaultAssets(); }

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
  if (gCurrent) throw std::logic_error("a qm::Runtime already exists");
  gCurrent = this;
  ++gGeneration;
  // Copied here, so a later SetDefaultAssetDir affects only runtimes created afterwards.
  if (options_.assetDir.empty()) options_.assetDir = DefaultAssetDir();
  random::Seed(options_.seed);
  scenes_ = std::make_unique<SceneRuntime>(*this);
  scenes_->clock.fixedDeltaTime = options_.fixedStep;
}

Runtime::~Runtime() {
  // Objects go first: their components may still talk to the services.
  scenes_->DestroyAll();
  // Then the services, the last added first.
  fixedStepStages_.clear();
  afterUpdateStages_.clear();
  renderStages_.clear();
  frameEndStages_.clear();
  while (!serviceOrder_.empty()) {
    // A service going away is no longer found, not even by its own destructor.
    slots_[serviceOrder_.back().second] = nullptr;
    services_.erase(serviceOrder_.back().first);
    serviceOrder_.pop_back();
  }
  services_.clear();
  slots_.clear();
  // Outlives the services, whose destructors may still call scenes().
  scenes_.reset();
  gCurrent = nullptr;
}

Runtime& Runtime::Get() {
  if (!gCurrent) throw std::logic_error("no qm::Runtime exists");
  return *gCurrent;
}
bool Runtime::Exists() { return gCurrent != nullptr; }
uint64_t Runtime::Generation() { return gGeneration; }

void Runtime::Frame() { Frame(options_.frameSeconds); }

void Runtime::Frame(double realSeconds) {
  SceneRuntime& s = *scenes_;
  s.AdvanceClock(realSeconds);
  s.RunPendingStarts();
  // A slow frame runs at most this many physics steps, so a stall cannot snowball.
  constexpr int kMaxStepsPerFrame = 10;
  // Read once: a hook that changes fixedDeltaTime affects the next frame's steps.
  const double step = s.clock.fixedDeltaTime;
  int steps = 0;
  while (s.clock.accumulator >= step - 1e-9 && steps < kMaxStepsPerFrame) {
    s.clock.accumulator -= step;
    ++steps;
    s.clock.inFixedStep = true;
    s.RunFixedUpdates();
    for (FrameStage* stage : fixedStepStages_) stage->FixedStep(static_cast<float>(step));
    s.clock.inFixedStep = false;
    s.RunPendingStarts();
  }
  // After a 0.5 s stall at 0.02 s steps, ten steps use 0.2 s; of the 0.3 s left, only a remainder
  // shorter than one step is kept.
  if (steps == kMaxStepsPerFrame) s.clock.accumulator = std::fmod(s.clock.accumulator, step);
  s.RunUpdates();
  // Resumes all due waits except end-of-frame ones, which the second pass takes after rendering.
  s.RunSequences(false);
  for (FrameStage* stage : afterUpdateStages_) stage->AfterUpdate();
  s.RunLateUpdates();
  for (FrameStage* stage : renderStages_) stage->Render();
  s.RunSequences(true);
  s.ProcessDestroyQueue();
  s.AdvanceSceneLoads();
  for (FrameStage* stage : frameEndStages_) stage->FrameEnd();
}

void Runtime::RunFor(double seconds) {
  // The tolerance keeps rounding in the summed frame times from adding an extra frame; realNow
  // ignores timeScale, so paused games still finish.
  double end = scenes_->clock.realNow + seconds - 1e-9;
  while (scenes_->clock.realNow < end) Frame();
}

SceneRuntime& CurrentScenes() { return Runtime::Get().scenes(); }

}  // namespace qm
