#pragma once
// Engine-side state behind platform/scene.h, platform/time.h and platform/sequence.h:
// the object lists, the clock, the sequence runner and scene loading.
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace qm {

class Runtime;

struct Clock {
  double now = 0;      // scaled seconds
  double realNow = 0;  // unscaled seconds
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  uint64_t frame = 0;
  double accumulator = 0;
  bool inFixedStep = false;
};

class SceneRuntime {
 public:
  explicit SceneRuntime(Runtime& runtime);
  ~SceneRuntime();

  Clock clock;

  GameObject& Create(std::string name);
  void RequestDestroy(Object& obj);
  void DestroyNow(GameObject& obj);
  void DestroyNow(Component& c);
  /// Destroys every object of every scene at once (runtime shutdown).
  void DestroyAll();
  void KeepAcrossLoads(GameObject& obj);
  std::vector<GameObject*> AllObjects() const;

  // Called by GameObject / Component / Transform.
  void OnAttached(Component& c);
  /// False (logged) when obj may not go under newParent: the parent is being destroyed, or
  /// obj is and its hooks have already run.
  bool MayReparent(const GameObject& obj, const GameObject* newParent) const;
  /// After a reparent: the subtree joins its new parent's scene, and a subtree moved out of
  /// an object being destroyed is spared (what has not heard its hooks yet stays).
  void OnReparented(GameObject& obj);
  void OnActiveChanged(GameObject& obj);
  void OnEnabledChanged(Component& c);
  void BeginConstruction() { ++constructionDepth_; }
  void EndConstruction();

  // Sequences.
  SequenceId StartSequence(Component& owner, Sequence seq, std::shared_ptr<void> keepAlive);
  void StopSequence(const Component& owner, SequenceId id);
  void StopAllSequences(const Component& owner);
  bool IsSequenceRunning(const Component& owner, SequenceId id) const;

  // Frame phases, in the order Runtime::Frame calls them.
  void AdvanceClock(double realSeconds);
  void RunPendingStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunSequences(bool endOfFrame);
  void RunLateUpdates();
  void ProcessDestroyQueue();
  void AdvanceSceneLoads();

  // Scenes.
  void RegisterScene(const std::string& name, SceneBuilder build);
  Scene& ActiveScene() { return *active_; }
  void LoadScene(const std::string& name);
  SceneLoad LoadSceneAsync(const std::string& name, bool allowActivation);

 private:
  struct SequenceEntry {
    SequenceId id;
    Component* owner;
    Sequence::Handle handle;
    std::shared_ptr<void> keepAlive;
    bool running = false;
    bool finished = false;
  };
  void Resume(SequenceEntry& e);
  void Finish(SequenceEntry& e);
  // The soonest any waiting sequence can be due: the earliest scaled and real deadline and
  // whether one waits for a next frame or for the end of a frame. It only ever errs early (a
  // sequence that finished stays in it until the next pass), so a pass it rules out would
  // have resumed nothing.
  struct SequencesDue {
    double scaledUntil = std::numeric_limits<double>::infinity();
    double realUntil = std::numeric_limits<double>::infinity();
    bool nextFrame = false;
    bool endOfFrame = false;
  };
  SequencesDue due_;
  void NoteWait(const SequenceEntry& e);
  bool MaybeDue(bool endOfFrame) const;
  void CancelSequencesOf(const Component& owner);
  void CompactSequences();
  // What a caller knows of an object's activity: whether it and every object above it are
  // switched on, as of an activity epoch (raised by every switch and move of any object).
  struct ActivityHint {
    const GameObject* object = nullptr;
    bool chainActive = false;
    uint64_t epoch = 0;
  };
  uint64_t activityEpoch_ = 1;
  bool ActiveNow(const GameObject& obj, const ActivityHint& hint) const;
  void SyncEnabledState(Component& c);
  void SyncEnabledState(Component& c, const ActivityHint& hint);
  void SyncSubtree(GameObject& obj);
  void SyncSubtree(GameObject& obj, bool parentChainActive, uint64_t epoch);
  bool SubtreeNeedsNotice(const GameObject& obj, bool chainActive) const;
  static bool NeedsNotice(const Component& c, bool objectActive);
  // SyncSubtree's copies of the components and children it visits, one stack for all its
  // nested calls (no allocation per object).
  std::vector<Ref<Component>> syncComponents_;
  std::vector<Ref<GameObject>> syncChildren_;
  void CollectSubtree(GameObject& obj, std::vector<GameObject*>& out);
  // Destruction of an object tree (DestroyNow): mark, hooks, release.
  void MarkBeingDestroyed(GameObject& root);
  void RunDestroyHooksDown(GameObject& obj);
  void RunDestroyHooks(GameObject& obj);
  void NotifyDestroy(Component& c);
  void Release(GameObject& root);
  void JoinScene(GameObject& obj, Scene* scene, bool spared);
  template <class Fn>
  void ForEachLiveComponent(std::vector<Component*>& list, Fn&& fn);

  Runtime& runtime_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Components that override a per-frame hook, one list per phase (update, late update,
  // fixed update), in creation order; null where destroyed until the end of the frame.
  std::vector<Component*> phaseLists_[3];
  bool phaseListsHaveHoles_ = false;
  void Unlist(Component& c);
  // Lists that outlive a hook hold references or liveness flags, never bare pointers: any
  // hook may destroy what they name.
  std::vector<Ref<Object>> destroyQueue_;
  // Components waiting for the end of the construction scope, each with its liveness flag
  // held: reading it is a plain load (a prefab instance puts hundreds here).
  struct Waiting {
    Component* component;
    std::shared_ptr<bool> alive;
  };
  std::vector<Waiting> pendingAwake_;
  std::vector<Waiting> spareAwake_;           // an empty buffer kept for the next scope
  std::vector<Ref<Component>> pendingStart_;  // enabled, not yet started, in enabling order
  std::vector<Ref<Component>> spareStart_;    // an empty buffer kept for the next batch
  int constructionDepth_ = 0;

  std::vector<std::unique_ptr<SequenceEntry>> sequences_;
  SequenceId nextSequenceId_ = 1;
  bool sequencesHaveFinished_ = false;

  std::map<std::string, SceneBuilder> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  std::unique_ptr<Scene> keptScene_;
  std::vector<std::shared_ptr<SceneLoad::State>> loads_;
  friend class SceneLoad;
};

struct SceneLoad::State {
  std::string name;
  float progress = 0;
  bool allowActivation = false;
  bool done = false;
  int framesPrepared = 0;
};

SceneRuntime& CurrentScenes();

}  // namespace qm
