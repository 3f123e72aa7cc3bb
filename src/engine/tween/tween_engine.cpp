/*
 * Keeps tweens and sequences in numbered slots and moves them once per frame. Allocate takes a
 * slot from the free list and stamps it with a new serial, which handles carry so that Resolve can
 * recognise a stale one. AfterUpdate advances the top-level nodes in active_, and sequences move
 * their own children. Ending or killing a top-level node only marks it Done and sets dirty_;
 * Compact clears the slots after the pass, so actions may start and kill tweens while the list is
 * being walked.
 */
#include "engine/tween/tween_engine.h"

#include <algorithm>
#include <string>

#include "engine/tween/node.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace qm::tween {

namespace {
// Serials start from the runtime's generation, so a handle kept from an earlier runtime
// never matches a tween of this one.
uint64_t FirstSerial() { return Runtime::Generation() << 40 | 1; }

// The current runtime's engine, remembered with the generation of that runtime.
TweenEngine* gCurrent = nullptr;
uint64_t gCurrentGeneration = 0;
}  // namespace

// Generation 3 starts at (3 << 40) + 1, leaving 2^40 serials before the next generation's range.
// The low 1 keeps the first serial from being 0, which Resolve takes as an empty handle.
TweenEngine::TweenEngine() : nextSerial_(FirstSerial()) {}

TweenEngine::~TweenEngine() {
  // The runtime is going down: later calls (from other services' destructors) find nothing.
  if (gCurrent == this) gCurrent = nullptr;
}

// Looks the service up once per runtime generation and remembers the answer, even a null one, so
// the calls in platform/tween.h stay cheap.
TweenEngine* TweenEngine::Current() {
  if (!Runtime::Exists()) return nullptr;
  const uint64_t generation = Runtime::Generation();
  if (gCurrentGeneration != generation) {
    gCurrentGeneration = generation;
    gCurrent = Runtime::Get().Service<TweenEngine>();
  }
  return gCurrent;
}

// --- slots ---------------------------------------------------------------------------------

uint32_t TweenEngine::Allocate(Property property, Object* owner) {
  // Grows by whole chunks that never move, so a Node reference held during a pass stays valid when
  // an action starts more tweens.
  if (free_.empty()) {
    const uint32_t base = static_cast<uint32_t>(chunks_.size() * kChunkSize);
    chunks_.push_back(std::make_unique<Node[]>(kChunkSize));
    // Pushed from high to low, so that popping from the back hands out the lowest slot first.
    for (uint32_t i = kChunkSize; i-- > 0;) free_.push_back(base + i);
  }
  uint32_t slot = free_.back();
  free_.pop_back();
  Node& n = At(slot);
  n.serial = nextSerial_++;
  n.state = NodeState::Playing;
  n.property = property;
  // A sequence's ease bends its whole timeline, so the default meant for single tweens is not
  // applied to it.
  n.ease = property == Property::Sequence ? Ease::Linear : defaultEase_;
  if (owner) {
    n.alive = owner->Token().lock();
    n.key = owner;
  }
  active_.push_back(slot);
  return slot;
}

// Frees nested children first, while the items that name them still exist.
void TweenEngine::Free(uint32_t slot) {
  Node& n = At(slot);
  for (Item& item : n.items)
    if (item.child != kNone) Free(item.child);
  // Reset field by field: the items vector keeps its capacity for the next sequence.
  std::vector<Item> items = std::move(n.items);
  items.clear();
  // Also sets the serial to 0, so old handles stop matching before the slot is used again.
  n = Node{};
  n.items = std::move(items);
  free_.push_back(slot);
}

// May return a node that is already Done but not yet cleared; callers that need a running tween
// check the state as well.
TweenEngine::Node* TweenEngine::Resolve(const TweenHandle& h) const {
  if (h.serial_ == 0 || h.slot_ >= SlotCapacity()) return nullptr;
  Node& n = At(h.slot_);
  return n.serial == h.serial_ ? &n : nullptr;
}

// For settings that fix a tween's timing or start, which must not change once time has been played
// or a sequence has added up its length.
TweenEngine::Node* TweenEngine::ResolveFresh(const TweenHandle& h, const char* what) const {
  Node* n = Resolve(h);
  if (!n || n->state != NodeState::Playing) return nullptr;
  if (n->parent != kNone) {
    log::Warning(std::string("tween: ") + what +
                 " ignored: the tween is inside a sequence; set it before adding it" +
                 Describe(*n));
    return nullptr;
  }
  // The elapsed test covers a tween still waiting: 0.1 s into a delay of 1 s, started is false but
  // the clock is running.
  if (n->started || n->elapsed > 0) {
    log::Warning(std::string("tween: ") + what + " ignored: the tween has already started" +
                 Describe(*n));
    return nullptr;
  }
  return n;
}

// A null token means no owner, which counts as alive.
bool TweenEngine::Alive(const Node& n) const { return !n.alive || *n.alive; }

std::string TweenEngine::Describe(const Node& n) const {
  std::string kind = n.property == Property::Sequence ? "sequence" : "tween";
  // The key may point to a destroyed object, so its name is read only while the token says it
  // lives.
  if (!n.key || !Alive(n)) return " (" + kind + ")";
  std::string name;
  if (auto* go = dynamic_cast<const GameObject*>(n.key))
    name = go->name();
  else if (auto* c = dynamic_cast<const Component*>(n.key))
    name = c->gameObject().name() + "/" + c->TypeName();
  return " (" + kind + " of \"" + name + "\")";
}

bool TweenEngine::Matches(const Node& n, const Object& target) const {
  // A dead target's address may have been reused by a new object: never match those.
  return n.alive && *n.alive && (n.key == &target || n.object == &target);
}

// --- the frame's pass ------------------------------------------------------------------------

void TweenEngine::AfterUpdate() {
  const double scaled = time::DeltaTime();
  const double real = time::UnscaledDeltaTime();
  // Tweens started by completion actions during the pass wait for the next frame.
  const size_t count = active_.size();
  // Goes by index because actions can append to active_ and move its storage.
  for (size_t i = 0; i < count; ++i) {
    Node& n = At(active_[i]);
    if (n.state != NodeState::Playing || n.parent != kNone) continue;
    // A tween whose target died ends without running its completion action.
    if (!Alive(n)) {
      n.state = NodeState::Done;
      dirty_ = true;
      continue;
    }
    const double dt = n.unscaled ? real : scaled;
    // With time standing still nothing is written, so a new tween does not touch its target yet.
    if (dt <= 0) continue;
    n.elapsed += dt;
    const bool done = Goto(n, n.elapsed, false);
    // Goto can run user code that kills this very tween; the second state check keeps its
    // completion action from running then.
    if (done && n.state == NodeState::Playing) {
      // Marked before the action runs, so inside OnComplete the tween is already inactive and
      // killing it does nothing.
      n.state = NodeState::Done;
      dirty_ = true;
      RunOnComplete(n);
    }
  }
  Compact();
}

// Closes the gaps in place and keeps the order of the remaining tweens. Freeing a sequence resets
// its children's parent, so one met later in the list is recognised by its Free state.
void TweenEngine::Compact() {
  if (!dirty_) return;
  dirty_ = false;
  size_t out = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    const uint32_t slot = active_[i];
    Node& n = At(slot);
    // Gone from the top level: now owned by a sequence, or freed with its sequence above.
    if (n.parent != kNone || n.state == NodeState::Free) continue;
    if (n.state == NodeState::Done) {
      Free(slot);
      continue;
    }
    active_[out++] = slot;
  }
  active_.resize(out);
}

void TweenEngine::RunOnComplete(Node& n) {
  if (!n.onComplete) return;
  // The action may replace itself (OnComplete on its own handle): run a moved-out copy.
  const uint64_t serial = n.serial;
  std::function<void()> action = std::move(n.onComplete);
  n.onComplete = nullptr;
  action();
  // Puts the action back for the next time: a child of a looping sequence completes once per
  // cycle. Skipped if the slot now holds another tween or a new action was set.
  if (n.serial == serial && !n.onComplete) n.onComplete = std::move(action);
}

// --- killing ---------------------------------------------------------------------------------

void TweenEngine::KillNode(Node& n, bool complete) {
  if (n.state != NodeState::Playing) return;
  dirty_ = true;
  // A dead target cannot be moved to its end, so this becomes a plain stop.
  if (!complete || !Alive(n)) {
    n.state = NodeState::Done;
    return;
  }
  // User code run by the jump may kill the same node again; this state makes that call return at
  // once, and the jump carries on to the end.
  n.state = NodeState::Completing;
  GotoEnd(n);
  n.state = NodeState::Done;
  RunOnComplete(n);
}

void TweenEngine::Kill(const TweenHandle& h, bool complete) {
  if (Node* n = Resolve(h)) KillNode(*n, complete);
}

// Goes into nested sequences that do not match themselves. The sequences around a killed child
// play on without it.
int TweenEngine::KillMatchingChildren(Node& seq, const Object& target, bool complete) {
  int killed = 0;
  for (size_t i = 0; i < seq.items.size(); ++i) {
    const uint32_t child = seq.items[i].child;
    if (child == kNone) continue;
    Node& c = At(child);
    if (c.state != NodeState::Playing) continue;
    if (Matches(c, target)) {
      KillNode(c, complete);
      ++killed;
    } else if (c.property == Property::Sequence) {
      killed += KillMatchingChildren(c, target, complete);
    }
  }
  return killed;
}

int TweenEngine::KillTweensOf(const Object& target, bool complete) {
  int killed = 0;
  const size_t count = active_.size();  // tweens started by completion actions are spared
  for (size_t i = 0; i < count; ++i) {
    Node& n = At(active_[i]);
    if (n.state != NodeState::Playing || n.parent != kNone) continue;
    if (Matches(n, target)) {
      KillNode(n, complete);
      ++killed;
    } else if (n.property == Property::Sequence) {
      killed += KillMatchingChildren(n, target, complete);
    }
  }
  return killed;
}

// Children are not counted or killed one by one; with complete, a sequence brings them to their
// places by playing its timeline to the end.
int TweenEngine::KillAll(bool complete) {
  int killed = 0;
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    Node& n = At(active_[i]);
    if (n.state != NodeState::Playing || n.parent != kNone) continue;
    KillNode(n, complete);
    ++killed;
  }
  return killed;
}

int TweenEngine::ActiveCount() const {
  int playing = 0;
  for (uint32_t slot : active_) {
    const Node& n = At(slot);
    // A dead target's tween stays Playing until the next pass, so its token is checked here.
    if (n.state == NodeState::Playing && n.parent == kNone && Alive(n)) ++playing;
  }
  return playing;
}

// --- handle queries and settings -------------------------------------------------------------

bool TweenEngine::IsActive(const TweenHandle& h) const {
  const Node* n = Resolve(h);
  // A child keeps its own Playing state when its sequence is killed, so each parent is checked up
  // to the top. A child that reached its end stays active while the sequence plays, as a later
  // cycle may move it again.
  while (n) {
    if (n->state != NodeState::Playing || !Alive(*n)) return false;
    if (n->parent == kNone) return true;
    n = &At(n->parent);
  }
  return false;
}

float TweenEngine::Duration(const TweenHandle& h) const {
  const Node* n = Resolve(h);
  if (!n) return 0;
  if (n->loops < 0) return -1;
  return static_cast<float>(Span(*n));
}

float TweenEngine::Elapsed(const TweenHandle& h) const {
  const Node* n = Resolve(h);
  return n ? static_cast<float>(n->elapsed) : 0;
}

void TweenEngine::SetEase(const TweenHandle& h, Ease ease) {
  if (Node* n = Resolve(h)) n->ease = ease;
}

void TweenEngine::SetDelay(const TweenHandle& h, float seconds) {
  if (Node* n = ResolveFresh(h, "SetDelay")) n->delay = std::max(0.0f, seconds);
}

void TweenEngine::SetLoops(const TweenHandle& h, int count, LoopType type) {
  Node* n = ResolveFresh(h, "SetLoops");
  if (!n) return;
  // Any negative count is stored as -1 for endless, and 0 becomes one cycle.
  n->loops = count < 0 ? -1 : std::max(count, 1);
  n->loopType = type;
}

void TweenEngine::SetOnComplete(const TweenHandle& h, std::function<void()> action) {
  Node* n = Resolve(h);
  if (n && n->state == NodeState::Playing) n->onComplete = std::move(action);
}

void TweenEngine::SetUnscaled(const TweenHandle& h, bool unscaled) {
  if (Node* n = ResolveFresh(h, "SetUnscaled")) n->unscaled = unscaled;
}

void TweenEngine::SetFrom(const TweenHandle& h) {
  Node* n = ResolveFresh(h, "From");
  if (!n) return;
  if (n->property == Property::Sequence) {
    log::Warning("tween: From ignored: a sequence has no start value of its own" + Describe(*n));
    return;
  }
  if (!Alive(*n)) return;
  if (n->fromKnown) {
    // A value tween from 0 to 1 now runs from 1 to 0; a second From swaps them back.
    std::swap(n->from, n->to);
  } else {
    // With the object at x = 5 and a move to 9, the tween now runs from 9 to 5. The order matters:
    // to is overwritten by the current value next.
    n->from = n->to;
    n->to = Read(*n);  // axes a position tween does not write are left alone by Write
    n->fromKnown = true;
  }
  // Shows the start value now, so the target is not seen at its old place during the delay; for a
  // value tween this calls apply.
  Write(*n, n->from);
}

}  // namespace qm::tween

namespace qm {
void InstallTweens(Runtime& runtime) {
  if (runtime.Service<tween::TweenEngine>()) return;
  auto& engine = runtime.AddService(std::make_unique<tween::TweenEngine>());
  // Set directly because Current may already have remembered a null for this generation and would
  // not look again.
  tween::gCurrent = &engine;
  tween::gCurrentGeneration = Runtime::Generation();
}
}  // namespace qm
