#pragma once
// The runtime: owns the scenes, the clock, the sequence runner and the engine services,
// and runs frames in the order documented in platform/scene.h. One runtime exists at a
// time; the app and every test fixture create their own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qm {

/// A service that takes part in the frame (physics, tweens, rendering, audio...).
class FrameStage {
 public:
  virtual ~FrameStage() = default;
  /// After the FixedUpdate hooks of one fixed step.
  virtual void FixedStep(float /*dt*/) {}
  /// After the sequence phase (tweens run here).
  virtual void AfterUpdate() {}
  /// After LateUpdate.
  virtual void Render() {}
  /// After deferred destruction: the frame is over.
  virtual void FrameEnd() {}
};

/// The asset folder of runtimes created without one: the source tree's assets/ until the app
/// sets the folder it chose (--assets and the rest, app/asset_dir.h).
void SetDefaultAssetDir(std::filesystem::path dir);
const std::filesystem::path& DefaultAssetDir();

struct RuntimeOptions {
  std::filesystem::path assetDir;  // empty: DefaultAssetDir()
  std::filesystem::path dataDir;   // player data folder; empty: XDG data home
  bool scratchDataDir = false;     // dataDir is private and deleted after the run: no syncs
  uint64_t seed = 1;
  float fixedStep = 0.02f;
  double frameSeconds = 1.0 / 60.0;  // the manual clock's frame length
};

class SceneRuntime;

namespace detail {
/// A number of its own for each service type, handed out on first use.
size_t NewServiceSlot();
template <class T>
size_t ServiceSlot() {
  static const size_t slot = NewServiceSlot();
  return slot;
}
}  // namespace detail

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Get();
  static bool Exists();
  /// Raised for every runtime created: per-process state (singletons) keys on it.
  static uint64_t Generation();

  const RuntimeOptions& options() const { return options_; }

  /// Runs one frame of the manual clock's length.
  void Frame();
  /// Runs one frame that lasted realSeconds (window mode measures it).
  void Frame(double realSeconds);
  /// Runs frames until `seconds` of real time have passed.
  void RunFor(double seconds);

  /// Registers a service object under its type; stages take part in every frame in the
  /// order they were added.
  template <class T>
  T& AddService(std::unique_ptr<T> service) {
    T& ref = *service;
    if constexpr (std::is_base_of_v<FrameStage, T>) AddStage<T>(ref);
    auto key = std::type_index(typeid(T));
    const size_t slot = detail::ServiceSlot<T>();
    if (!services_.count(key)) serviceOrder_.push_back({key, slot});
    if (slots_.size() <= slot) slots_.resize(slot + 1, nullptr);
    slots_[slot] = &ref;
    services_[key] = std::shared_ptr<void>(std::move(service));
    return ref;
  }
  /// Creates an Impl and registers it as its Interface (a backend behind a service type).
  template <class Interface, class Impl>
  Impl& AddServiceAs() {
    auto service = std::make_unique<Impl>();
    Impl& ref = *service;
    AddService<Interface>(std::move(service));
    return ref;
  }
  template <class T>
  T* Service() const {
    // Asked many times a frame: an index, not a hash of the type's name.
    const size_t slot = detail::ServiceSlot<T>();
    return slot < slots_.size() ? static_cast<T*>(slots_[slot]) : nullptr;
  }

  SceneRuntime& scenes() { return *scenes_; }

 private:
  RuntimeOptions options_;
  std::unique_ptr<SceneRuntime> scenes_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::pair<std::type_index, size_t>> serviceOrder_;  // with each one's slot
  std::vector<void*> slots_;  // by service slot: what Service<T>() returns
  // The stages, one list per hook, each in the order they were added: a stage is called
  // only for the hooks it has (a frame of a headless run calls two of eight).
  std::vector<FrameStage*> fixedStepStages_, afterUpdateStages_, renderStages_, frameEndStages_;
  template <class T>
  void AddStage(T& stage) {
    // &T::Hook names FrameStage's own empty hook unless T (or a class between) declares one.
    if constexpr (!std::is_same_v<decltype(&T::FixedStep), void (FrameStage::*)(float)>)
      fixedStepStages_.push_back(&stage);
    if constexpr (!std::is_same_v<decltype(&T::AfterUpdate), void (FrameStage::*)()>)
      afterUpdateStages_.push_back(&stage);
    if constexpr (!std::is_same_v<decltype(&T::Render), void (FrameStage::*)()>)
      renderStages_.push_back(&stage);
    if constexpr (!std::is_same_v<decltype(&T::FrameEnd), void (FrameStage::*)()>)
      frameEndStages_.push_back(&stage);
  }
  friend class SceneRuntime;
};

}  // namespace qm
