// The free functions and handle methods of platform/tween.h: each finds the current
// runtime's tween engine and forwards to it.
#include <string>

#include "engine/tween/tween_engine.h"
#include "platform/log.h"

namespace qm::tween {

namespace {
using Property = TweenEngine::Property;

// For calls that make tweens: without an engine, says so once per runtime.
TweenEngine* EngineFor(const char* what) {
  // A failed lookup costs one log line per runtime generation, so a game that starts tweens each
  // frame does not flood the log.
  TweenEngine* engine = TweenEngine::Current();
  if (!engine) {
    // Starts at the largest number so that the first failure is reported even with no runtime,
    // which counts as generation 0.
    static uint64_t reportedGeneration = ~uint64_t{0};
    const uint64_t generation = Runtime::Exists() ? Runtime::Generation() : 0;
    if (reportedGeneration != generation) {
      reportedGeneration = generation;
      log::Error(std::string("tween: ") + what +
                 " ignored: no tween engine is installed in the current runtime");
    }
  }
  return engine;
}
}  // namespace

// False without an engine and for a stale handle. A tween inside a sequence is active only while
// each sequence around it is still playing too.
bool TweenHandle::IsActive() const {
  TweenEngine* e = TweenEngine::Current();
  return e && e->IsActive(*this);
}
// With complete false the target stays where it is and OnComplete does not run. With true the
// tween first jumps to its end value, then runs it.
void TweenHandle::Kill(bool complete) {
  if (TweenEngine* e = TweenEngine::Current()) e->Kill(*this, complete);
}
// The delay plus all cycles: a delay of 0.5 s and three loops of 1 s give 3.5. Endless loops give
// -1, a stale handle 0.
float TweenHandle::Duration() const {
  TweenEngine* e = TweenEngine::Current();
  return e ? e->Duration(*this) : 0;
}
float TweenHandle::Elapsed() const {
  TweenEngine* e = TweenEngine::Current();
  return e ? e->Elapsed(*this) : 0;
}

namespace detail {
// Unlike the delay, loop and time-scale setters, this also works on a tween that is running or
// already in a sequence.
void SetEase(const TweenHandle& h, Ease ease) {
  if (TweenEngine* e = TweenEngine::Current()) e->SetEase(h, ease);
}
void SetDelay(const TweenHandle& h, float seconds) {
  if (TweenEngine* e = TweenEngine::Current()) e->SetDelay(h, seconds);
}
void SetLoops(const TweenHandle& h, int count, LoopType type) {
  if (TweenEngine* e = TweenEngine::Current()) e->SetLoops(h, count, type);
}
// A tween holds one action, so a second call replaces the first.
void OnComplete(const TweenHandle& h, std::function<void()> action) {
  if (TweenEngine* e = TweenEngine::Current()) e->SetOnComplete(h, std::move(action));
}
// Counts for top-level tweens: children follow the clock of their outermost sequence, whatever
// their own flag says.
void SetUnscaled(const TweenHandle& h, bool unscaled) {
  if (TweenEngine* e = TweenEngine::Current()) e->SetUnscaled(h, unscaled);
}
// Takes effect at once: the target jumps to the start value during this call, not when the delay
// is over.
void From(const TweenHandle& h) {
  if (TweenEngine* e = TweenEngine::Current()) e->SetFrom(h);
}
}  // namespace detail

// Returns the sequence even when the tween was refused, so a chain of calls carries on with the
// next one.
TweenSequence& TweenSequence::Append(const TweenHandle& tween) {
  if (TweenEngine* e = TweenEngine::Current())
    e->AddToSequence(*this, tween, TweenEngine::Place::Append, 0);
  return *this;
}
TweenSequence& TweenSequence::Join(const TweenHandle& tween) {
  if (TweenEngine* e = TweenEngine::Current())
    e->AddToSequence(*this, tween, TweenEngine::Place::Join, 0);
  return *this;
}
// Also moves the point where Join starts: after Insert(2, a), Join(b) starts b at 2 s.
TweenSequence& TweenSequence::Insert(float at, const TweenHandle& tween) {
  if (TweenEngine* e = TweenEngine::Current())
    e->AddToSequence(*this, tween, TweenEngine::Place::Insert, at);
  return *this;
}
TweenSequence& TweenSequence::AppendInterval(float seconds) {
  if (TweenEngine* e = TweenEngine::Current()) e->AddInterval(*this, seconds);
  return *this;
}
TweenSequence& TweenSequence::AppendCallback(std::function<void()> action) {
  // A negative time asks AddCallback for the current end of the timeline.
  if (TweenEngine* e = TweenEngine::Current()) e->AddCallback(*this, -1, std::move(action));
  return *this;
}
TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> action) {
  // Raised to 0 because a negative time would be taken as an append.
  if (TweenEngine* e = TweenEngine::Current())
    e->AddCallback(*this, at < 0 ? 0 : at, std::move(action));
  return *this;
}

Tween Move(Object& target, Vec3 to, float duration, uint8_t axes) {
  TweenEngine* e = EngineFor("Move");
  return e ? e->StartTransform(target, Property::WorldPosition, to, duration, axes) : Tween{};
}
Tween MoveLocal(Object& target, Vec3 to, float duration, uint8_t axes) {
  TweenEngine* e = EngineFor("MoveLocal");
  return e ? e->StartTransform(target, Property::LocalPosition, to, duration, axes) : Tween{};
}
Tween Scale(Object& target, Vec3 to, float duration) {
  TweenEngine* e = EngineFor("Scale");
  return e ? e->StartTransform(target, Property::LocalScale, to, duration, kAxesAll) : Tween{};
}
// The angle travels in x and is interpolated as a plain number: from 350 to 10 the object turns
// back through 180, not the short way over 360.
Tween Rotate(Object& target, float toDegrees, float duration) {
  TweenEngine* e = EngineFor("Rotate");
  return e ? e->StartTransform(target, Property::WorldRotation, {toDegrees, 0, 0}, duration,
                               kAxesAll)
           : Tween{};
}
Tween RotateLocal(Object& target, float toDegrees, float duration) {
  TweenEngine* e = EngineFor("RotateLocal");
  return e ? e->StartTransform(target, Property::LocalRotation, {toDegrees, 0, 0}, duration,
                               kAxesAll)
           : Tween{};
}
// The tween lives by the owner's liveness, not the target's, so the target must stay valid as long
// as the owner does.
Tween Fade(Object& owner, Fadable& target, float to, float duration) {
  TweenEngine* e = EngineFor("Fade");
  return e ? e->StartFade(owner, target, to, duration) : Tween{};
}
Tween Value(Object& owner, float from, float to, float duration, std::function<void(float)> apply) {
  TweenEngine* e = EngineFor("Value");
  return e ? e->StartValue(owner, from, to, duration, std::move(apply)) : Tween{};
}

TweenSequence NewSequence() {
  TweenEngine* e = EngineFor("NewSequence");
  // No owner means no object whose death could stop the sequence.
  return e ? e->StartSequence(nullptr) : TweenSequence{};
}
TweenSequence NewSequence(Object& owner) {
  TweenEngine* e = EngineFor("NewSequence");
  return e ? e->StartSequence(&owner) : TweenSequence{};
}

// Returns how many were killed; a sequence made for the target counts as one, whatever it
// contains.
int KillTweensOf(const Object& target, bool complete) {
  TweenEngine* e = TweenEngine::Current();
  return e ? e->KillTweensOf(target, complete) : 0;
}
int KillAll(bool complete) {
  TweenEngine* e = TweenEngine::Current();
  return e ? e->KillAll(complete) : 0;
}
// Counts top-level tweens, so a sequence of five tweens adds one.
int ActiveCount() {
  TweenEngine* e = TweenEngine::Current();
  return e ? e->ActiveCount() : 0;
}

Ease DefaultEase() {
  TweenEngine* e = TweenEngine::Current();
  return e ? e->defaultEase() : Ease::OutQuad;
}
// Affects tweens made afterwards; each one copies the default when it is created.
void SetDefaultEase(Ease ease) {
  if (TweenEngine* e = EngineFor("SetDefaultEase")) e->SetDefaultEase(ease);
}

}  // namespace qm::tween
