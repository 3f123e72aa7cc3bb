#include "engine/core/scene_runtime.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "platform/log.h"

namespace qm {

SceneRuntime::SceneRuntime(Runtime& runtime) : runtime_(runtime) {
  scenes_.push_back(std::make_unique<Scene>("Loading"));
  active_ = scenes_.back().get();
  active_->loaded_ = true;
  keptScene_ = std::make_unique<Scene>("DontDestroyOnLoad");
  keptScene_->loaded_ = true;
}

SceneRuntime::~SceneRuntime() { DestroyAll(); }

// --- objects -------------------------------------------------------------------------

GameObject& SceneRuntime::Create(std::string name) {
  objects_.push_back(std::make_unique<GameObject>(std::move(name), active_));
  return *objects_.back();
}

std::vector<GameObject*> SceneRuntime::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_)
    if (!o->IsDestroyed()) out.push_back(o.get());
  return out;
}

void SceneRuntime::KeepAcrossLoads(GameObject& obj) {
  Transform* root = &obj.transform();
  while (root->parent()) root = root->parent();
  std::vector<GameObject*> subtree;
  CollectSubtree(root->gameObject(), subtree);
  for (GameObject* o : subtree) o->scene_ = keptScene_.get();
}

void SceneRuntime::CollectSubtree(GameObject& obj, std::vector<GameObject*>& out) {
  out.push_back(&obj);
  for (Transform* c : obj.transform().children()) CollectSubtree(c->gameObject(), out);
}

void SceneRuntime::OnAttached(Component& c) {
  for (int phase = 0; phase < 3; ++phase)
    if (c.phases_ & (1 << phase)) phaseLists_[phase].push_back(&c);
  // Added to an object on its way out: it goes with it, never awoken.
  if (c.owner_->beingDestroyed_) c.beingDestroyed_ = true;
  if (constructionDepth_ > 0) {
    pendingAwake_.push_back({&c, c.token_});
    return;
  }
  SyncEnabledState(c);
}

void SceneRuntime::EndConstruction() {
  if (--constructionDepth_ > 0) return;
  // An Awake may destroy components still waiting here: their flags tell.
  std::vector<Waiting> pending;
  pending.swap(pendingAwake_);
  pendingAwake_.swap(spareAwake_);  // the next scope fills last time's buffer
  for (Waiting& w : pending)
    if (*w.alive) SyncEnabledState(*w.component);
  pending.clear();
  if (pending.capacity() > spareAwake_.capacity()) spareAwake_.swap(pending);
}

// Whether SyncEnabledState would call one of c's hooks, its object's activity given: the same
// tests, read only.
bool SceneRuntime::NeedsNotice(const Component& c, bool objectActive) {
  if (c.IsDestroyed()) return false;
  if (c.beingDestroyed_ && !c.awoken_) return false;
  if (objectActive && !c.awoken_) return true;
  const bool shouldBeEnabled = c.enabled_ && objectActive && !c.IsDestroyPending();
  return shouldBeEnabled != c.enabledNotified_;
}

namespace {
// Whether every object from t up is switched on (activeInHierarchy, less the destroyed test).
bool ChainActive(const Transform* t) {
  for (; t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}
}  // namespace

// Brings a component's Awake/OnEnable/OnDisable notifications in line with its state.
void SceneRuntime::SyncEnabledState(Component& c) { SyncEnabledState(c, ActivityHint{}); }

// Whether obj is active in the hierarchy: from the hint while no object has been switched or
// moved since it was taken, else by the walk up the chain.
bool SceneRuntime::ActiveNow(const GameObject& obj, const ActivityHint& hint) const {
  if (hint.object == &obj && hint.epoch == activityEpoch_)
    return hint.chainActive && !obj.IsDestroyed();
  return obj.activeInHierarchy();
}

void SceneRuntime::SyncEnabledState(Component& c, const ActivityHint& hint) {
  if (c.IsDestroyed() || !c.owner_) return;
  if (c.beingDestroyed_ && !c.awoken_) return;  // never awoken: it goes without hooks
  bool objectActive = ActiveNow(*c.owner_, hint);
  if (objectActive && !c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (c.IsDestroyed()) return;
    objectActive = ActiveNow(*c.owner_, hint);  // Awake may have moved or switched it
  }
  bool shouldBeEnabled = c.enabled_ && objectActive && !c.IsDestroyPending();
  if (shouldBeEnabled && !c.enabledNotified_) {
    c.enabledNotified_ = true;
    if (!c.started_) pendingStart_.emplace_back(&c);
    c.OnEnable();
  } else if (!shouldBeEnabled && c.enabledNotified_) {
    c.enabledNotified_ = false;
    c.OnDisable();
  }
}

// Read only: whether any component from obj down would hear a hook, with activity worked out
// top-down (chainActive: obj's parent and all above it are switched on).
bool SceneRuntime::SubtreeNeedsNotice(const GameObject& obj, bool chainActive) const {
  chainActive = chainActive && obj.active_;
  const bool active = chainActive && !obj.IsDestroyed();
  for (auto& c : obj.components_)
    if (NeedsNotice(*c, active)) return true;
  for (const Transform* t : obj.transform_.children_)
    if (SubtreeNeedsNotice(*t->owner_, chainActive)) return true;
  return false;
}

void SceneRuntime::SyncSubtree(GameObject& obj) {
  SyncSubtree(obj, ChainActive(obj.transform_.parent_), activityEpoch_);
}

// parentChainActive: whether obj's parent and all above it were switched on when the activity
// epoch stood at `epoch`. Activity is carried down the tree instead of walked up from every
// object and component; once a hook switches or moves any object, it is worked out again.
void SceneRuntime::SyncSubtree(GameObject& obj, bool parentChainActive, uint64_t epoch) {
  if (epoch != activityEpoch_) parentChainActive = ChainActive(obj.transform_.parent_);
  ActivityHint hint{&obj, parentChainActive && obj.active_, activityEpoch_};
  const bool active = hint.chainActive && !obj.IsDestroyed();
  bool ownNotice = false;
  for (auto& c : obj.components_)
    if (NeedsNotice(*c, active)) {
      ownNotice = true;
      break;
    }
  // Most moves and switches tell nobody anything (a part built active put under an active
  // parent): a read-only look finds that out before anything is copied.
  if (!ownNotice) {
    bool below = false;
    for (const Transform* t : obj.transform_.children_)
      if (SubtreeNeedsNotice(*t->owner_, hint.chainActive)) {
        below = true;
        break;
      }
    if (!below) return;
  }
  if (ownNotice) {
    Ref<GameObject> self(&obj);
    // Copy: a hook may add components or children, or destroy any of them. The copies go on
    // one stack shared by the nested calls (each takes its part from `base` and gives it back).
    const size_t base = syncComponents_.size();
    for (auto& c : obj.components_) syncComponents_.emplace_back(c.get());
    const size_t end = syncComponents_.size();
    for (size_t i = base; i < end; ++i)
      if (auto* c = syncComponents_[i].get()) SyncEnabledState(*c, hint);
    syncComponents_.resize(base);
    if (!self) return;  // a hook destroyed the object itself
  }
  const size_t base = syncChildren_.size();
  for (Transform* t : obj.transform_.children_) syncChildren_.emplace_back(t->owner_);
  const size_t end = syncChildren_.size();
  for (size_t i = base; i < end; ++i)
    if (auto* o = syncChildren_[i].get()) SyncSubtree(*o, hint.chainActive, hint.epoch);
  syncChildren_.resize(base);
}

void SceneRuntime::OnActiveChanged(GameObject& obj) {
  ++activityEpoch_;
  if (constructionDepth_ > 0) return;  // the scope's end brings everything in line
  SyncSubtree(obj);
}

void SceneRuntime::OnEnabledChanged(Component& c) {
  if (constructionDepth_ > 0) return;
  SyncEnabledState(c);
}

void SceneRuntime::RequestDestroy(Object& obj) {
  if (obj.IsDestroyed() || obj.destroyPending_ || obj.beingDestroyed_) return;
  obj.destroyPending_ = true;
  destroyQueue_.emplace_back(&obj);
}

void SceneRuntime::DestroyNow(Component& c) {
  if (c.IsDestroyed() || c.beingDestroyed_) return;
  Ref<Component> self(&c);
  c.beingDestroyed_ = true;
  c.destroyPending_ = true;
  if (c.enabledNotified_) {
    c.enabledNotified_ = false;
    c.OnDisable();
  }
  if (self) NotifyDestroy(c);
  if (!self) return;  // a hook destroyed its object at once, and this component with it
  CancelSequencesOf(c);
  c.MarkDestroyed();
  Unlist(c);
  GameObject* owner = c.owner_;
  auto& list = owner->components_;
  for (auto i = list.begin(); i != list.end(); ++i) {
    if (i->get() == &c) {
      std::unique_ptr<Component> doomed = std::move(*i);
      list.erase(i);
      ++owner->componentsVersion_;
      break;  // `doomed` frees the component here
    }
  }
}

// Destroying a tree runs in three steps. Marking comes first, before any hook: from then on
// every destroy of a marked object or component does nothing. Then the hooks, parents before
// children, each object's components hearing OnDisable and then OnDestroy; children are
// looked up afresh after their parent's hooks, so one moved out to a survivor is spared and
// one already gone is skipped. Last, the tree as it is then is released in one go.
void SceneRuntime::DestroyNow(GameObject& obj) {
  if (obj.IsDestroyed() || obj.beingDestroyed_) return;
  Ref<GameObject> root(&obj);
  MarkBeingDestroyed(obj);
  RunDestroyHooksDown(obj);
  // A hook may have destroyed an ancestor at once, and this tree with it.
  if (root) Release(obj);
}

void SceneRuntime::MarkBeingDestroyed(GameObject& root) {
  root.beingDestroyed_ = true;
  for (auto& c : root.components_) c->beingDestroyed_ = true;
  for (Transform* t : root.transform_.children_) MarkBeingDestroyed(*t->owner_);
}

void SceneRuntime::RunDestroyHooksDown(GameObject& obj) {
  Ref<GameObject> self(&obj);
  RunDestroyHooks(obj);
  if (!self) return;
  std::vector<Ref<GameObject>> children;
  children.reserve(obj.transform_.children_.size());
  for (Transform* t : obj.transform_.children_) children.emplace_back(t->owner_);
  for (auto& ref : children) {
    GameObject* child = ref.get();
    if (!self) return;
    if (child && child->transform_.parent_ == &obj.transform_) RunDestroyHooksDown(*child);
  }
}

void SceneRuntime::RunDestroyHooks(GameObject& obj) {
  obj.beingDestroyed_ = true;
  obj.destroyHooksStarted_ = true;
  std::vector<Ref<Component>> comps;
  comps.reserve(obj.components_.size());
  for (auto& c : obj.components_) comps.emplace_back(c.get());
  for (auto& ref : comps)
    if (Component* c = ref.get(); c && c->enabledNotified_) {
      c->beingDestroyed_ = true;
      c->enabledNotified_ = false;
      c->OnDisable();
    }
  for (auto& ref : comps)
    if (Component* c = ref.get()) {
      c->beingDestroyed_ = true;
      NotifyDestroy(*c);
    }
}

// OnDestroy at most once, and only for a component that was awoken.
void SceneRuntime::NotifyDestroy(Component& c) {
  Ref<Component> self(&c);
  if (c.awoken_ && !c.destroyNotified_) {
    c.destroyNotified_ = true;
    c.OnDestroy();
  }
  if (self) CancelSequencesOf(c);
}

// Frees a tree whose hooks have run. Nothing here calls game code before the components'
// destructors, which run children first.
void SceneRuntime::Release(GameObject& root) {
  std::vector<GameObject*> tree;
  CollectSubtree(root, tree);
  if (Transform* p = root.transform_.parent_) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &root.transform_), sib.end());
    root.transform_.parent_ = nullptr;
    ++activityEpoch_;
  }
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      CancelSequencesOf(*c);
      c->MarkDestroyed();
      Unlist(*c);
    }
    o->MarkDestroyed();
  }
  // Out of the object list first, in one pass: a component's destructor may destroy other
  // objects, and that destruction must not find and free these under this loop.
  std::vector<std::unique_ptr<GameObject>> freed;
  freed.reserve(tree.size());
  size_t kept = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i]->IsDestroyed()) {
      freed.push_back(std::move(objects_[i]));
    } else {
      if (kept != i) objects_[kept] = std::move(objects_[i]);
      ++kept;
    }
  }
  objects_.resize(kept);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    (*it)->transform_.children_.clear();
    (*it)->components_.clear();
  }
}

bool SceneRuntime::MayReparent(const GameObject& obj, const GameObject* newParent) const {
  if (newParent && newParent->beingDestroyed_) {
    log::Error("cannot put \"" + obj.name() + "\" under \"" + newParent->name() +
               "\": that object is being destroyed");
    return false;
  }
  if (obj.beingDestroyed_ && obj.destroyHooksStarted_) {
    log::Error("cannot move \"" + obj.name() + "\": it is being destroyed");
    return false;
  }
  return true;
}

void SceneRuntime::OnReparented(GameObject& obj) {
  ++activityEpoch_;
  const Transform* parent = obj.transform_.parent_;
  Scene* scene = parent ? parent->owner_->scene_ : obj.scene_;
  const bool spared = obj.beingDestroyed_ && !(parent && parent->owner_->beingDestroyed_);
  JoinScene(obj, scene, spared);
}

void SceneRuntime::JoinScene(GameObject& obj, Scene* scene, bool spared) {
  obj.scene_ = scene;
  // Moved out of a dying tree before its hooks ran: it lives on. (One whose own hooks have
  // started, by a destruction of its own under way, still goes.)
  if (spared && obj.beingDestroyed_ && !obj.destroyHooksStarted_) {
    obj.beingDestroyed_ = false;
    for (auto& c : obj.components_) c->beingDestroyed_ = false;
  }
  for (Transform* t : obj.transform_.children_) JoinScene(*t->owner_, scene, spared);
}

void SceneRuntime::DestroyAll() {
  while (!objects_.empty()) {
    GameObject* root = objects_.front().get();
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    DestroyNow(*root);
  }
  for (auto& e : sequences_)
    if (e->handle) e->handle.destroy();
  sequences_.clear();
  destroyQueue_.clear();
}

void SceneRuntime::ProcessDestroyQueue() {
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : queue) {
      Object* obj = ref.get();  // gone already: destroyed at once, or with its parent
      if (!obj) continue;
      if (auto* go = dynamic_cast<GameObject*>(obj))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(obj))
        DestroyNow(*c);
    }
  }
  if (phaseListsHaveHoles_) {
    for (auto& list : phaseLists_)
      list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    phaseListsHaveHoles_ = false;
  }
  CompactSequences();
}

// --- frame phases -----------------------------------------------------------------------

void SceneRuntime::AdvanceClock(double realSeconds) {
  clock.unscaledDeltaTime = static_cast<float>(realSeconds);
  clock.deltaTime = static_cast<float>(realSeconds * clock.timeScale);
  clock.realNow += realSeconds;
  clock.now += realSeconds * clock.timeScale;
  clock.accumulator += realSeconds * clock.timeScale;
  ++clock.frame;
}

void SceneRuntime::Unlist(Component& c) {
  for (int phase = 0; phase < 3; ++phase) {
    if (!(c.phases_ & (1 << phase))) continue;
    auto& list = phaseLists_[phase];
    auto it = std::find(list.begin(), list.end(), &c);
    if (it != list.end()) {
      *it = nullptr;
      phaseListsHaveHoles_ = true;
    }
  }
}

template <class Fn>
void SceneRuntime::ForEachLiveComponent(std::vector<Component*>& list, Fn&& fn) {
  const size_t count = list.size();  // components added during the phase wait
  for (size_t i = 0; i < count && i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || !c->started_ || !c->enabledNotified_ || c->IsDestroyed()) continue;
    fn(*c);
  }
}

void SceneRuntime::RunPendingStarts() {
  // Only components enabled since the last pass are looked at; a Start that enables more
  // components gets them started in the same pass.
  while (!pendingStart_.empty()) {
    // The batch takes the list and the list takes the spare buffer: a tree switched on later
    // (the win screen's few hundred components) fills room kept from the level's build.
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    pendingStart_.swap(spareStart_);
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c || c->started_ || !c->enabledNotified_) continue;
      c->started_ = true;
      c->Start();
    }
    batch.clear();
    if (batch.capacity() > spareStart_.capacity()) spareStart_.swap(batch);
  }
}

void SceneRuntime::RunFixedUpdates() {
  ForEachLiveComponent(phaseLists_[2], [](Component& c) { c.FixedUpdate(); });
}
void SceneRuntime::RunUpdates() {
  ForEachLiveComponent(phaseLists_[0], [](Component& c) { c.Update(); });
}
void SceneRuntime::RunLateUpdates() {
  ForEachLiveComponent(phaseLists_[1], [](Component& c) { c.LateUpdate(); });
}

// --- sequences --------------------------------------------------------------------------

SequenceId SceneRuntime::StartSequence(Component& owner, Sequence seq,
                                       std::shared_ptr<void> keepAlive) {
  Sequence::Handle h = seq.Release();
  if (!h) return 0;
  if (owner.IsDestroyed() || owner.IsDestroyPending()) {
    h.destroy();
    return 0;
  }
  auto entry = std::make_unique<SequenceEntry>();
  entry->id = nextSequenceId_++;
  entry->owner = &owner;
  owner.hasSequences_ = true;
  entry->handle = h;
  entry->keepAlive = std::move(keepAlive);
  SequenceEntry* e = entry.get();
  SequenceId id = e->id;
  sequences_.push_back(std::move(entry));
  Resume(*e);
  return id;
}

void SceneRuntime::Resume(SequenceEntry& e) {
  if (e.finished || !e.handle) return;
  e.running = true;
  e.handle.promise().wait = WaitKind::None;
  e.handle.resume();
  e.running = false;
  if (e.handle.done() || e.finished) {
    e.finished = true;
    e.handle.destroy();
    e.handle = {};
    e.keepAlive.reset();
    sequencesHaveFinished_ = true;
    return;
  }
  NoteWait(e);  // its new wait, whether resumed by a pass or when started
}

void SceneRuntime::NoteWait(const SequenceEntry& e) {
  if (e.finished || !e.handle) return;
  const auto& p = e.handle.promise();
  switch (p.wait) {
    case WaitKind::ScaledSeconds:
      due_.scaledUntil = std::min(due_.scaledUntil, p.until);
      break;
    case WaitKind::RealSeconds:
      due_.realUntil = std::min(due_.realUntil, p.until);
      break;
    case WaitKind::NextFrame:
    case WaitKind::None:
      due_.nextFrame = true;
      break;
    case WaitKind::EndOfFrame:
      due_.endOfFrame = true;
      break;
  }
}

// The same tests as a pass makes of each sequence, made once of the soonest of them all.
bool SceneRuntime::MaybeDue(bool endOfFrame) const {
  if (endOfFrame) return due_.endOfFrame;
  return due_.nextFrame || clock.now >= due_.scaledUntil - 1e-9 ||
         clock.realNow >= due_.realUntil - 1e-9;
}

void SceneRuntime::Finish(SequenceEntry& e) {
  e.finished = true;
  sequencesHaveFinished_ = true;
  // A sequence that is running right now is freed when it suspends (see Resume).
  if (!e.running && e.handle) {
    e.handle.destroy();
    e.handle = {};
    e.keepAlive.reset();
  }
}

void SceneRuntime::CancelSequencesOf(const Component& owner) {
  if (!owner.hasSequences_) return;  // most components never start one: no walk of them all
  for (auto& e : sequences_)
    if (e->owner == &owner && !e->finished) Finish(*e);
}

void SceneRuntime::StopSequence(const Component& owner, SequenceId id) {
  for (auto& e : sequences_)
    if (e->id == id && e->owner == &owner && !e->finished) Finish(*e);
}

void SceneRuntime::StopAllSequences(const Component& owner) { CancelSequencesOf(owner); }

bool SceneRuntime::IsSequenceRunning(const Component& owner, SequenceId id) const {
  for (auto& e : sequences_)
    if (e->id == id && e->owner == &owner) return !e->finished;
  return false;
}

void SceneRuntime::RunSequences(bool endOfFrame) {
  // Most passes find every sequence still waiting (a few long waits through a whole level):
  // the soonest of their waits says so without a look at each. A pass that looks works the
  // soonest out again from what it sees and what it resumes.
  if (!MaybeDue(endOfFrame)) return;
  due_ = {};
  const size_t count = sequences_.size();  // sequences started now ran up to their first wait
  for (size_t i = 0; i < count; ++i) {
    SequenceEntry& e = *sequences_[i];
    if (e.finished || !e.handle) continue;
    auto& p = e.handle.promise();
    bool ready = false;
    switch (p.wait) {
      case WaitKind::ScaledSeconds:
        ready = !endOfFrame && clock.now >= p.until - 1e-9;
        break;
      case WaitKind::RealSeconds:
        ready = !endOfFrame && clock.realNow >= p.until - 1e-9;
        break;
      case WaitKind::NextFrame:
        ready = !endOfFrame && clock.frame > p.sinceFrame;
        break;
      case WaitKind::EndOfFrame:
        ready = endOfFrame;
        break;
      case WaitKind::None:
        ready = !endOfFrame;
        break;
    }
    if (ready)
      Resume(e);
    else
      NoteWait(e);
  }
}

void SceneRuntime::CompactSequences() {
  if (!sequencesHaveFinished_) return;
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                  [](const std::unique_ptr<SequenceEntry>& e) {
                                    return e->finished && !e->running && !e->handle;
                                  }),
                   sequences_.end());
  sequencesHaveFinished_ = false;
}

// --- scenes -----------------------------------------------------------------------------

void SceneRuntime::RegisterScene(const std::string& name, SceneBuilder build) {
  builders_[name] = std::move(build);
}

void SceneRuntime::LoadScene(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    log::Error("cannot load scene \"" + name + "\": no such scene is registered");
    return;
  }
  // Everything not kept across loads goes at once, and so does what the hooks make while it
  // goes (it is made in the scene being unloaded). Hooks that keep making objects are cut off
  // after a few rounds; what they made last moves to the new scene rather than pointing at a
  // scene that is gone.
  constexpr int kUnloadRounds = 8;
  std::vector<Ref<GameObject>> doomed;
  for (int round = 0;; ++round) {
    doomed.clear();
    for (auto& o : objects_)
      if (o->scene_ != keptScene_.get() && o->transform().parent() == nullptr)
        doomed.emplace_back(o.get());
    if (doomed.empty() || round == kUnloadRounds) break;
    for (auto& r : doomed)
      if (auto* o = r.get()) DestroyNow(*o);
  }
  if (!doomed.empty())
    log::Error("loading scene \"" + name + "\": destruction hooks kept making objects; " +
               std::to_string(doomed.size()) + " of them move to the new scene");
  for (auto& s : scenes_) s->loaded_ = false;
  scenes_.clear();
  scenes_.push_back(std::make_unique<Scene>(name));
  active_ = scenes_.back().get();
  active_->loaded_ = true;
  for (auto& r : doomed)
    if (GameObject* o = r.get()) {
      std::vector<GameObject*> subtree;
      CollectSubtree(*o, subtree);
      for (GameObject* each : subtree) each->scene_ = active_;
    }
  ConstructionScope scope;
  it->second();
}

SceneLoad SceneRuntime::LoadSceneAsync(const std::string& name, bool allowActivation) {
  SceneLoad load;
  load.state_ = std::make_shared<SceneLoad::State>();
  load.state_->name = name;
  load.state_->allowActivation = allowActivation;
  loads_.push_back(load.state_);
  return load;
}

void SceneRuntime::AdvanceSceneLoads() {
  if (loads_.empty()) return;  // nearly every frame: no copy of an empty list
  // Preparing a scene takes a few frames; activation waits at 0.9 until it is allowed.
  constexpr int kPrepareFrames = 6;
  auto loads = loads_;
  for (auto& s : loads) {
    if (s->done) continue;
    if (s->framesPrepared < kPrepareFrames) {
      ++s->framesPrepared;
      s->progress = 0.9f * static_cast<float>(s->framesPrepared) / kPrepareFrames;
      continue;
    }
    if (!s->allowActivation) continue;
    LoadScene(s->name);
    s->progress = 1.0f;
    s->done = true;
  }
  loads_.erase(std::remove_if(loads_.begin(), loads_.end(),
                              [](const std::shared_ptr<SceneLoad::State>& s) { return s->done; }),
               loads_.end());
}

float SceneLoad::progress() const { return state_ ? state_->progress : 0; }
bool SceneLoad::isDone() const { return state_ && state_->done; }
bool SceneLoad::allowActivation() const { return state_ && state_->allowActivation; }
void SceneLoad::SetAllowActivation(bool allow) {
  if (state_) state_->allowActivation = allow;
}

}  // namespace qm
