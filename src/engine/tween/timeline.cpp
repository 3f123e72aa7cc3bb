// Playing tweens and sequences: where a tween is at a given time, and how a sequence's
// timeline moves its children and fires its callbacks.
//
// Every position is computed from the time played (Goto), never by adding up small steps,
// so a tween ends exactly on its end value and loops never drift.
#include <algorithm>
#include <cmath>

#include "engine/tween/node.h"

namespace qm::tween {

namespace {
// Floating-point sums of frame times may fall a hair short of a duration: a tween this close
// to its end has ended.
constexpr double kEndSlack = 1e-6;
// A huge step over a short looping sequence plays at most this many whole cycles.
constexpr int64_t kMaxCyclesPerStep = 64;

float Lerp(float a, float b, float e) { return a * (1 - e) + b * e; }

// The cycle that `local` seconds fall in. A time exactly on a boundary belongs to the cycle
// that ends there, so a cycle's end value is shown before the next cycle starts.
int64_t CycleAt(double local, double length) {
  return std::max<int64_t>(0, static_cast<int64_t>(std::ceil(local / length)) - 1);
}
}  // namespace

double TweenEngine::CycleLength(const Node& n) const {
  return n.property == Property::Sequence ? n.length : n.duration;
}

double TweenEngine::Span(const Node& n) const {
  return n.delay + CycleLength(n) * (n.loops < 0 ? 1 : n.loops);
}

bool TweenEngine::IsBackward(const Node& n, int64_t cycle) const {
  return n.loopType == LoopType::Yoyo && (cycle & 1) != 0;
}

// --- property tweens ---------------------------------------------------------------------

Vec3 TweenEngine::Read(const Node& n) const {
  switch (n.property) {
    case Property::WorldPosition:
      return n.transform->position();
    case Property::LocalPosition:
      return n.transform->localPosition();
    case Property::LocalScale:
      return n.transform->localScale();
    case Property::WorldRotation:
      return {n.transform->rotationZ(), 0, 0};
    case Property::LocalRotation:
      return {n.transform->localEulerAngles().z, 0, 0};
    case Property::Alpha:
      return {n.fadable->alpha(), 0, 0};
    case Property::Value:
    case Property::Sequence:
      break;
  }
  return n.from;
}

void TweenEngine::Write(Node& n, Vec3 v) {
  auto masked = [&n](Vec3 current, Vec3 v) {
    if (n.axes & kAxisX) current.x = v.x;
    if (n.axes & kAxisY) current.y = v.y;
    if (n.axes & kAxisZ) current.z = v.z;
    return current;
  };
  switch (n.property) {
    case Property::WorldPosition:
      n.transform->SetPosition(n.axes == kAxesAll ? v : masked(n.transform->position(), v));
      break;
    case Property::LocalPosition:
      n.transform->SetLocalPosition(n.axes == kAxesAll ? v
                                                       : masked(n.transform->localPosition(), v));
      break;
    case Property::LocalScale:
      n.transform->SetLocalScale(v);
      break;
    case Property::WorldRotation:
      n.transform->SetRotationZ(v.x);
      break;
    case Property::LocalRotation: {
      Vec3 e = n.transform->localEulerAngles();
      e.z = v.x;
      n.transform->SetLocalEulerAngles(e);
      break;
    }
    case Property::Alpha:
      n.fadable->SetAlpha(v.x);
      break;
    case Property::Value:
      if (n.apply) n.apply(v.x);
      break;
    case Property::Sequence:
      break;
  }
}

void TweenEngine::Apply(Node& n, int64_t cycle, double pos) {
  const double p = IsBackward(n, cycle) ? 1 - pos : pos;
  const float e = Evaluate(n.ease, static_cast<float>(p));
  Vec3 a = n.from, b = n.to;
  if (n.loopType == LoopType::Incremental && cycle > 0) {
    // Each cycle starts where the previous one ended.
    const Vec3 step = (n.to - n.from) * static_cast<float>(cycle);
    a = a + step;
    b = b + step;
  }
  Write(n, {Lerp(a.x, b.x, e), Lerp(a.y, b.y, e), Lerp(a.z, b.z, e)});
}

bool TweenEngine::Goto(Node& n, double t, bool silent) {
  if (n.property == Property::Sequence) return GotoSequence(n, t, silent);
  if (!n.started) {
    if (t < n.delay) return false;
    n.started = true;
    if (!n.fromKnown) n.from = Read(n);
  }
  const double local = std::max(0.0, t - n.delay);
  int64_t cycle = std::max(n.loops, 1) - 1;
  double pos = 1;
  bool done = true;
  if (n.duration > 0 && (n.loops < 0 || local < n.loops * double(n.duration) - kEndSlack)) {
    cycle = CycleAt(local, n.duration);
    pos = std::clamp(local / n.duration - double(cycle), 0.0, 1.0);
    done = false;
  }
  Apply(n, cycle, pos);
  return done;
}

void TweenEngine::GotoEnd(Node& n) {
  if (n.loops >= 0) {
    Goto(n, Span(n), false);
    return;
  }
  // Looping forever: the end of the cycle playing now.
  if (n.property == Property::Sequence) {
    n.started = true;
    MoveTimeline(n, IsBackward(n, n.cursorCycle) ? 0 : n.length, false);
    return;
  }
  if (!n.started) {
    n.started = true;
    if (!n.fromKnown) n.from = Read(n);
  }
  const double local = std::max(0.0, n.elapsed - n.delay);
  const int64_t cycle = n.duration > 0 ? CycleAt(local, n.duration) : 0;
  Apply(n, cycle, 1.0);
}

// --- sequences -----------------------------------------------------------------------------

bool TweenEngine::GotoSequence(Node& s, double t, bool silent) {
  if (!s.started) {
    if (t < s.delay) return false;
    s.started = true;
  }
  const double local = std::max(0.0, t - s.delay);
  const double length = s.length;
  int64_t cycle = std::max(s.loops, 1) - 1;
  double pos = length;
  bool done = true;
  if (length > 0 && (s.loops < 0 || local < s.loops * length - kEndSlack)) {
    cycle = CycleAt(local, length);
    pos = std::clamp(local - double(cycle) * length, 0.0, length);
    done = false;
  }
  if (length <= 0) cycle = 0;
  if (cycle < s.cursorCycle) {  // sent back to the start (a rewind of an enclosing sequence)
    Rewind(s);
    s.cursorCycle = 0;
  }
  if (cycle - s.cursorCycle > kMaxCyclesPerStep) {
    // Skip whole cycles without playing them, keeping the direction of yoyo loops.
    int64_t skip = cycle - s.cursorCycle - kMaxCyclesPerStep;
    skip -= skip % 2;
    s.cursorCycle += skip;
  }
  while (s.cursorCycle < cycle) {
    MoveTimeline(s, IsBackward(s, s.cursorCycle) ? 0 : length, silent);
    if (s.state == NodeState::Done) return false;
    ++s.cursorCycle;
    if (s.loopType != LoopType::Yoyo) Rewind(s);
  }
  double target = IsBackward(s, cycle) ? length - pos : pos;
  if (s.ease != Ease::Linear && length > 0)
    target =
        std::clamp(length * Evaluate(s.ease, static_cast<float>(target / length)), 0.0, length);
  MoveTimeline(s, target, silent);
  return done;
}

// Moves the timeline to `target`, stopping at every start and end of a child and every
// callback on the way, so that what happens within one long step happens in timeline order.
void TweenEngine::MoveTimeline(Node& s, double target, bool silent) {
  const bool forward = target >= s.cursor;
  for (;;) {
    const double cur = s.cursor;
    double next = target;
    for (const Item& item : s.items) {
      double marks[2] = {item.at, item.at};
      if (item.child != kNone) marks[1] = item.at + Span(At(item.child));
      for (double m : marks)
        if (forward ? (m > cur && m < next) : (m < cur && m > next)) next = m;
    }
    s.cursor = next;
    if (forward)
      StepForward(s, next, silent);
    else
      StepBackward(s, next);
    if (s.state == NodeState::Done || next == target) return;
  }
}

void TweenEngine::StepForward(Node& s, double p, bool silent) {
  for (size_t i = 0; i < s.items.size(); ++i) {
    Item& item = s.items[i];
    if (item.passed || item.at > p) continue;
    if (item.child == kNone) {
      item.passed = true;
      if (!silent && item.callback) item.callback();
      if (s.state == NodeState::Done) return;
      continue;
    }
    Node& c = At(item.child);
    if (c.state != NodeState::Playing) continue;
    if (!Alive(c)) {  // its target is gone: it stops, the sequence goes on
      c.state = NodeState::Done;
      continue;
    }
    const double lt = std::min(p - item.at, Span(c));
    c.elapsed = lt;
    const bool childDone = Goto(c, lt, silent);
    if (childDone) {
      item.passed = true;
      if (!silent && c.state == NodeState::Playing) RunOnComplete(c);
    }
    if (s.state == NodeState::Done) return;
  }
}

// Playing backwards (a yoyo cycle or a nested rewind): children run back, callbacks re-arm.
void TweenEngine::StepBackward(Node& s, double p) {
  for (size_t i = s.items.size(); i-- > 0;) {
    Item& item = s.items[i];
    if (item.child == kNone) {
      if (p <= item.at) item.passed = false;
      continue;
    }
    Node& c = At(item.child);
    if (c.state != NodeState::Playing || !c.started) continue;
    if (!Alive(c)) {
      c.state = NodeState::Done;
      continue;
    }
    const double span = Span(c);
    const double lt = std::clamp(p - item.at, 0.0, span);
    if (lt < span) item.passed = false;
    if (lt == c.elapsed) continue;
    c.elapsed = lt;
    if (c.property != Property::Sequence && lt <= c.delay)
      Apply(c, 0, 0);  // back at its start (also for a tween of no duration)
    else
      Goto(c, lt, true);
    if (s.state == NodeState::Done) return;
  }
}

// Puts every child that has started back to its start, the latest first, so that where two
// children share a target the earliest one's start value is the one left.
void TweenEngine::Rewind(Node& s) {
  for (size_t i = s.items.size(); i-- > 0;) {
    Item& item = s.items[i];
    item.passed = false;
    if (item.child == kNone) continue;
    Node& c = At(item.child);
    if (c.state != NodeState::Playing || !c.started || !Alive(c)) continue;
    c.elapsed = 0;
    if (c.property == Property::Sequence) {
      Rewind(c);
      c.cursorCycle = 0;
    } else {
      Apply(c, 0, 0);
    }
  }
  s.cursor = 0;
}

}  // namespace qm::tween
