#pragma once
// Tweens: timed changes of a transform, an opacity or a plain value, shaped by an ease.
//
//   tween::Scale(panel, 1.0f, 0.4f).SetEase(tween::Ease::OutBack).SetUnscaled(true)
//       .OnComplete([this] { allowClick_ = true; });
//
//   auto seq = tween::NewSequence();
//   seq.Append(tween::Scale(toast, 1.3f, 0.25f)).Append(tween::Scale(toast, 1.0f, 2.0f));
//
// A tween starts by itself; it advances in the frame's tween phase (after the sequence
// phase, see platform/scene.h) on scaled game time, or on real time when unscaled. Its start
// value is read when its delay is over, so a tween made now starts from wherever the target
// is when it begins to move. Once finished (or killed) a tween is gone: its handle reports
// it inactive and ignores further calls. A tween whose target is destroyed stops silently.
//
// Every function acts on the tween engine registered with the current runtime; without one
// they log an error and return a handle that is never active.
#include <concepts>
#include <cstdint>
#include <functional>

#include "platform/math.h"
#include "platform/object.h"

namespace qm::tween {

/// The easing curves. In: slow start; Out: slow end; InOut: both.
enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InCirc,
  OutCirc,
  InOutCirc,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// The eased progress for t in [0, 1]: 0 at t = 0 and 1 at t = 1 for every ease (Back and
/// Elastic leave [0, 1] in between). t outside [0, 1] is clamped.
float Evaluate(Ease ease, float t);

/// What a looping tween does at the end of each cycle.
enum class LoopType : uint8_t {
  Restart,      // jumps back to the start value
  Yoyo,         // plays the next cycle backwards
  Incremental,  // the next cycle starts where this one ended (a spin keeps turning)
};

/// Something with an opacity that tweens can fade (UI images, group opacities...).
class Fadable {
 public:
  virtual ~Fadable() = default;
  virtual float alpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

/// The axes a position tween writes; the others keep whatever value they have.
enum Axes : uint8_t { kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAxesXY = 3, kAxesAll = 7 };

/// A cheap, copyable reference to a running tween or tween sequence. It never dangles: once
/// the tween has finished or been killed, every call is ignored.
class TweenHandle {
 public:
  TweenHandle() = default;
  /// True while the tween is playing or waiting for its delay (inside a sequence: while the
  /// sequence is).
  bool IsActive() const;
  /// Stops the tween. With complete, it first jumps to its end values and runs its
  /// completion actions (for a tween that loops forever: the end of the current cycle).
  void Kill(bool complete = false);
  /// Seconds from start to finish, delay and loops included; negative when it loops forever.
  float Duration() const;
  /// Seconds played so far, delay included.
  float Elapsed() const;
  bool operator==(const TweenHandle&) const = default;

 protected:
  TweenHandle(uint32_t slot, uint64_t serial) : slot_(slot), serial_(serial) {}
  friend class TweenEngine;
  uint32_t slot_ = 0;
  uint64_t serial_ = 0;  // 0: refers to nothing
};

namespace detail {
void SetEase(const TweenHandle& h, Ease ease);
void SetDelay(const TweenHandle& h, float seconds);
void SetLoops(const TweenHandle& h, int count, LoopType type);
void OnComplete(const TweenHandle& h, std::function<void()> action);
void SetUnscaled(const TweenHandle& h, bool unscaled);
void From(const TweenHandle& h);

/// The chaining setters shared by tweens and sequences. They only take effect before the
/// tween starts to play (except SetEase and OnComplete); a late call logs a warning.
template <class Self>
class Builder : public TweenHandle {
 public:
  Builder() = default;
  Self& SetEase(Ease ease) { return Do(detail::SetEase, ease); }
  /// Seconds to wait before the first cycle (only once, not before every loop).
  Self& SetDelay(float seconds) { return Do(detail::SetDelay, seconds); }
  /// Number of cycles in all (1: play once; -1: forever).
  Self& SetLoops(int count, LoopType type = LoopType::Restart) {
    detail::SetLoops(*this, count, type);
    return static_cast<Self&>(*this);
  }
  /// Runs once when the tween finishes by itself or is killed with complete. It may start or
  /// kill tweens, this one included. A later call replaces the action.
  Self& OnComplete(std::function<void()> action) {
    return Do(detail::OnComplete, std::move(action));
  }
  /// Plays on real time, whatever the time scale (so it runs while the game is paused).
  Self& SetUnscaled(bool unscaled = true) { return Do(detail::SetUnscaled, unscaled); }

 protected:
  Builder(uint32_t slot, uint64_t serial) : TweenHandle(slot, serial) {}

 private:
  template <class F, class A>
  Self& Do(F f, A&& a) {
    f(*this, std::forward<A>(a));
    return static_cast<Self&>(*this);
  }
};
}  // namespace detail

/// A tween of one property.
class Tween final : public detail::Builder<Tween> {
 public:
  Tween() = default;
  /// Plays the other way: the target jumps to the given end value now and tweens back to
  /// the value it has at this call. A value tween swaps its from and to values.
  Tween& From() {
    detail::From(*this);
    return *this;
  }

 private:
  Tween(uint32_t slot, uint64_t serial) : Builder(slot, serial) {}
  friend class TweenEngine;
};

/// A timeline of tweens, intervals and callbacks; it owns the tweens added to it, which then
/// play on the sequence's clock (their own SetUnscaled no longer matters). Tweens added must
/// be fresh: not yet played and not in another sequence. A sequence's ease reshapes its
/// whole timeline (Linear by default); Incremental loops play like Restart.
class TweenSequence final : public detail::Builder<TweenSequence> {
 public:
  TweenSequence() = default;
  /// Adds a tween (or sequence) at the end of the timeline.
  TweenSequence& Append(const TweenHandle& tween);
  /// Adds a tween that starts together with the last one appended, joined or inserted.
  TweenSequence& Join(const TweenHandle& tween);
  /// Adds a tween at a time from the start of the timeline (seconds).
  TweenSequence& Insert(float at, const TweenHandle& tween);
  /// Lengthens the timeline by an empty gap.
  TweenSequence& AppendInterval(float seconds);
  /// Calls action when the timeline reaches its current end.
  TweenSequence& AppendCallback(std::function<void()> action);
  /// Calls action when the timeline reaches time at (seconds).
  TweenSequence& InsertCallback(float at, std::function<void()> action);

 private:
  TweenSequence(uint32_t slot, uint64_t serial) : Builder(slot, serial) {}
  friend class TweenEngine;
};

// --- Starting tweens -----------------------------------------------------------------------
// The target is a GameObject or a Component (whose object's transform moves). KillTweensOf
// finds a tween through the object given here and, for transform tweens, through the object
// that owns the transform.

/// World position.
Tween Move(Object& target, Vec3 to, float duration, uint8_t axes = kAxesAll);
inline Tween MoveX(Object& target, float x, float duration) {
  return Move(target, {x, 0, 0}, duration, kAxisX);
}
inline Tween MoveY(Object& target, float y, float duration) {
  return Move(target, {0, y, 0}, duration, kAxisY);
}
/// Local position (relative to the parent).
Tween MoveLocal(Object& target, Vec3 to, float duration, uint8_t axes = kAxesAll);
inline Tween MoveLocalX(Object& target, float x, float duration) {
  return MoveLocal(target, {x, 0, 0}, duration, kAxisX);
}
inline Tween MoveLocalY(Object& target, float y, float duration) {
  return MoveLocal(target, {0, y, 0}, duration, kAxisY);
}
/// Local scale; the float form scales all three axes alike.
Tween Scale(Object& target, Vec3 to, float duration);
inline Tween Scale(Object& target, float to, float duration) {
  return Scale(target, Vec3{to, to, to}, duration);
}
/// World rotation about the view axis, in degrees. Angles are not wrapped: from 0 to -360
/// is one full turn.
Tween Rotate(Object& target, float toDegrees, float duration);
/// Local rotation about the view axis (the z Euler angle), in degrees, not wrapped.
Tween RotateLocal(Object& target, float toDegrees, float duration);
/// Opacity of a Fadable; owner decides the tween's life and is what KillTweensOf matches.
Tween Fade(Object& owner, Fadable& target, float to, float duration);
template <class T>
requires std::derived_from<T, Object> && std::derived_from<T, Fadable> Tween Fade(T& target,
                                                                                  float to,
                                                                                  float duration) {
  return Fade(static_cast<Object&>(target), static_cast<Fadable&>(target), to, duration);
}
/// A plain value from `from` to `to`, passed to apply on every step.
Tween Value(Object& owner, float from, float to, float duration, std::function<void(float)> apply);

/// An empty sequence; with an owner, it stops when the owner is destroyed and KillTweensOf
/// the owner finds it.
TweenSequence NewSequence();
TweenSequence NewSequence(Object& owner);

/// Kills every tween and sequence of target, inside sequences too; with complete, each
/// jumps to its end values and runs its completion actions first. Returns how many were
/// killed.
int KillTweensOf(const Object& target, bool complete = false);
/// Kills every tween. Returns how many were killed.
int KillAll(bool complete = false);
/// Number of tweens and sequences playing, not counting those inside sequences.
int ActiveCount();

/// The ease given to new tweens that are not told one (OutQuad unless changed).
Ease DefaultEase();
void SetDefaultEase(Ease ease);

}  // namespace qm::tween
