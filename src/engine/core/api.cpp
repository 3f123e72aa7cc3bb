// The free functions of platform/scene.h, platform/time.h and platform/sequence.h, which act
// on the current runtime.
#include "engine/core/runtime.h"
#include "engine/core/scene_runtime.h"
#include "platform/time.h"

namespace qm {

// Asked of Runtime itself, not of the current scenes. The input code compares this number with its
// stored one and starts from a fresh state when they differ.
uint64_t RuntimeGeneration() { return Runtime::Generation(); }

GameObject& CreateObject(std::string name) { return CurrentScenes().Create(std::move(name)); }
void Destroy(GameObject& obj) { CurrentScenes().RequestDestroy(obj); }
void Destroy(Component& c) { CurrentScenes().RequestDestroy(c); }
void DestroyImmediate(GameObject& obj) { CurrentScenes().DestroyNow(obj); }
void DontDestroyOnLoad(GameObject& obj) { CurrentScenes().KeepAcrossLoads(obj); }
std::vector<GameObject*> AllObjects() { return CurrentScenes().AllObjects(); }

// The begin and end calls are tied to the object's lifetime, so construction is ended even when an
// exception leaves the scope.
ConstructionScope::ConstructionScope() { CurrentScenes().BeginConstruction(); }
ConstructionScope::~ConstructionScope() { CurrentScenes().EndConstruction(); }

void RegisterScene(const std::string& name, SceneBuilder build) {
  CurrentScenes().RegisterScene(name, std::move(build));
}
Scene& ActiveScene() { return CurrentScenes().ActiveScene(); }
void LoadScene(const std::string& name) { CurrentScenes().LoadScene(name); }
SceneLoad LoadSceneAsync(const std::string& name, bool allowActivation) {
  return CurrentScenes().LoadSceneAsync(name, allowActivation);
}

namespace detail {
double NowScaled() { return CurrentScenes().clock.now; }
double NowReal() { return CurrentScenes().clock.realNow; }
uint64_t FrameNumber() { return CurrentScenes().clock.frame; }
}  // namespace detail

namespace time {
double Now() { return CurrentScenes().clock.now; }
// Reads a stored clock value, so repeated calls agree until the clock itself is moved on.
double RealNow() { return CurrentScenes().clock.realNow; }
float DeltaTime() {
  // Code run inside a fixed step gets the fixed length here, so the same movement code works in
  // both kinds of update. UnscaledDeltaTime makes no such switch.
  const Clock& c = CurrentScenes().clock;
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float UnscaledDeltaTime() { return CurrentScenes().clock.unscaledDeltaTime; }
float FixedDeltaTime() { return CurrentScenes().clock.fixedDeltaTime; }
float TimeScale() { return CurrentScenes().clock.timeScale; }
// Negative scales become 0: -1 stores 0, while 0.5 is kept.
void SetTimeScale(float scale) { CurrentScenes().clock.timeScale = scale < 0 ? 0 : scale; }
uint64_t FrameCount() { return CurrentScenes().clock.frame; }
}  // namespace time

}  // namespace qm
