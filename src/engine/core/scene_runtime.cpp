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
  if (constructionDepth_ > 0) {
    pendingAwake_.push_back(&c);
    return;
  }
  SyncEnabledState(c);
}

void SceneRuntime::EndConstruction() {
  if (--constructionDepth_ > 0) return;
  auto pending = std::move(pendingAwake_);
  pendingAwake_.clear();
  for (Component* c : pending)
    if (!c->IsDestroyed()) SyncEnabledState(*c);
}

// Brings a component's Awake/OnEnable/OnDisable notifications in line with its state.
void SceneRuntime::SyncEnabledState(Component& c) {
  if (c.IsDestroyed() || !c.owner_) return;
  bool objectActive = c.owner_->activeInHierarchy();
  if (objectActive && !c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (c.IsDestroyed()) return;
  }
  bool shouldBeEnabled = c.enabled_ && c.owner_->activeInHierarchy() && !c.IsDestroyPending();
  if (shouldBeEnabled && !c.enabledNotified_) {
    c.enabledNotified_ = true;
    if (!c.started_) pendingStart_.emplace_back(&c);
    c.OnEnable();
  } else if (!shouldBeEnabled && c.enabledNotified_) {
    c.enabledNotified_ = false;
    c.OnDisable();
  }
}

void SceneRuntime::SyncSubtree(GameObject& obj) {
  // Copy: a hook may add components or children.
  std::vector<Component*> comps;
  for (auto& c : obj.components_) comps.push_back(c.get());
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  for (auto& r : refs)
    if (auto* c = r.get()) SyncEnabledState(*c);
  std::vector<Ref<GameObject>> children;
  for (Transform* t : obj.transform().children()) children.emplace_back(&t->gameObject());
  for (auto& ch : children)
    if (auto* o = ch.get()) SyncSubtree(*o);
}

void SceneRuntime::OnActiveChanged(GameObject& obj) {
  if (constructionDepth_ > 0) return;  // the scope's end brings everything in line
  SyncSubtree(obj);
}

void SceneRuntime::OnEnabledChanged(Component& c) {
  if (constructionDepth_ > 0) return;
  SyncEnabledState(c);
}

void SceneRuntime::RequestDestroy(Object& obj) {
  if (obj.IsDestroyed() || obj.destroyPending_) return;
  obj.destroyPending_ = true;
  destroyQueue_.emplace_back(&obj, obj.Token());
}

void SceneRuntime::DestroyNow(Component& c) {
  if (c.IsDestroyed()) return;
  c.destroyPending_ = true;
  if (c.enabledNotified_) {
    c.enabledNotified_ = false;
    c.OnDisable();
  }
  if (c.awoken_) c.OnDestroy();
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

void SceneRuntime::DestroyNow(GameObject& obj) {
  if (obj.IsDestroyed()) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(obj, subtree);
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
  for (auto* o : subtree) o->destroyPending_ = true;
  // Components hear OnDisable then OnDestroy, parents before children.
  for (auto& r : refs) {
    GameObject* o = r.get();
    if (!o) continue;
    std::vector<Ref<Component>> comps;
    for (auto& c : o->components_) comps.emplace_back(c.get());
    for (auto& cr : comps)
      if (auto* c = cr.get(); c && c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnDisable();
      }
    for (auto& cr : comps)
      if (auto* c = cr.get()) {
        if (c->awoken_) c->OnDestroy();
        CancelSequencesOf(*c);
      }
  }
  // Detach from the parent and free, children first.
  if (Transform* p = obj.transform().parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &obj.transform()), sib.end());
    obj.transform().parent_ = nullptr;
  }
  for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
    GameObject* o = it->get();
    if (!o) continue;
    for (auto& c : o->components_) {
      CancelSequencesOf(*c);
      c->MarkDestroyed();
      Unlist(*c);
    }
    o->MarkDestroyed();
  }
  // Free: children first, so no object outlives its parent's bookkeeping.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    o->transform_.children_.clear();
    o->components_.clear();
    auto found = std::find_if(objects_.begin(), objects_.end(),
                              [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
    if (found != objects_.end()) objects_.erase(found);
  }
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
    for (auto& [obj, token] : queue) {
      if (token.expired()) continue;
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
    std::vector<Ref<Component>> batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c || c->started_ || !c->enabledNotified_) continue;
      c->started_ = true;
      c->Start();
    }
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
  }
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
    if (ready) Resume(e);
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
  // Everything not kept across loads goes at once.
  std::vector<Ref<GameObject>> doomed;
  for (auto& o : objects_)
    if (o->scene_ != keptScene_.get() && o->transform().parent() == nullptr)
      doomed.emplace_back(o.get());
  for (auto& r : doomed)
    if (auto* o = r.get()) DestroyNow(*o);
  for (auto& s : scenes_) s->loaded_ = false;
  scenes_.clear();
  scenes_.push_back(std::make_unique<Scene>(name));
  active_ = scenes_.back().get();
  active_->loaded_ = true;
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
