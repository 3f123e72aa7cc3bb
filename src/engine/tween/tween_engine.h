#pragma once
// The tween runner behind platform/tween.h: it owns every tween and sequence and advances
// them once per frame, in the AfterUpdate stage (after the sequence phase).
//
// Tweens live in fixed-size chunks of slots that never move, so a completion action may
// start new tweens while the runner is walking them. A handle names a slot and the serial
// number the slot had when the tween was made; finished tweens keep their slot until the end
// of the frame's pass, then the slot is cleared and reused with a new serial.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/tween.h"

namespace qm {
class Transform;
/// Registers the tween engine with the runtime; a second call does nothing.
void InstallTweens(Runtime& runtime);
}  // namespace qm

namespace qm::tween {

class TweenEngine final : public FrameStage {
 public:
  /// What a tween changes.
  enum class Property : uint8_t {
    WorldPosition,
    LocalPosition,
    LocalScale,
    WorldRotation,
    LocalRotation,
    Alpha,
    Value,
    Sequence,
  };

  TweenEngine();
  ~TweenEngine() override;
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  void AfterUpdate() override;

  /// The engine installed in the current runtime (InstallTweens), or nullptr.
  static TweenEngine* Current();

  // --- making tweens (platform/tween.h forwards here) ---
  Tween StartTransform(Object& target, Property property, Vec3 to, float duration, uint8_t axes);
  Tween StartFade(Object& owner, Fadable& target, float to, float duration);
  Tween StartValue(Object& owner, float from, float to, float duration,
                   std::function<void(float)> apply);
  TweenSequence StartSequence(Object* owner);

  // --- acting through a handle ---
  bool IsActive(const TweenHandle& h) const;
  void Kill(const TweenHandle& h, bool complete);
  float Duration(const TweenHandle& h) const;
  float Elapsed(const TweenHandle& h) const;
  void SetEase(const TweenHandle& h, Ease ease);
  void SetDelay(const TweenHandle& h, float seconds);
  void SetLoops(const TweenHandle& h, int count, LoopType type);
  void SetOnComplete(const TweenHandle& h, std::function<void()> action);
  void SetUnscaled(const TweenHandle& h, bool unscaled);
  void SetFrom(const TweenHandle& h);

  // --- building sequences ---
  enum class Place : uint8_t { Append, Join, Insert };
  void AddToSequence(const TweenHandle& seq, const TweenHandle& child, Place place, float at);
  void AddInterval(const TweenHandle& seq, float seconds);
  /// at < 0: at the current end of the timeline.
  void AddCallback(const TweenHandle& seq, float at, std::function<void()> action);

  int KillTweensOf(const Object& target, bool complete);
  int KillAll(bool complete);
  int ActiveCount() const;

  Ease defaultEase() const { return defaultEase_; }
  void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

  /// Slots made so far; finished tweens give theirs back, so this stays flat in a steady state.
  size_t SlotCapacity() const { return chunks_.size() * kChunkSize; }

 private:
  struct Node;
  struct Item;
  static constexpr uint32_t kNone = 0xffffffffu;
  // 32 slots a chunk (about 6.5 KB): a level's first tweens (often the win screen's hundred)
  // take a few chunks that fit in memory the level's build has freed, instead of one 52 KB
  // chunk of fresh pages, each a page fault on first touch.
  static constexpr uint32_t kChunkShift = 5;
  static constexpr uint32_t kChunkSize = 1u << kChunkShift;

  Node& At(uint32_t slot) const;  // inline, in node.h
  Node* Resolve(const TweenHandle& h) const;
  /// Resolves a handle that is about to be configured: it must be fresh (not yet playing and
  /// not inside a sequence). Logs a warning naming `what` otherwise.
  Node* ResolveFresh(const TweenHandle& h, const char* what) const;
  uint32_t Allocate(Property property, Object* owner);
  void Free(uint32_t slot);
  void Compact();
  bool Alive(const Node& n) const;
  /// Names a tween for log lines: ` (tween of "Panel")`, ` (sequence of "Coin/Fader")`.
  std::string Describe(const Node& n) const;
  bool Matches(const Node& n, const Object& target) const;
  int KillMatchingChildren(Node& seq, const Object& target, bool complete);
  void KillNode(Node& n, bool complete);
  void RunOnComplete(Node& n);

  // Playing (timeline.cpp).
  bool Goto(Node& n, double t, bool silent);
  bool GotoSequence(Node& s, double t, bool silent);
  void GotoEnd(Node& n);
  void MoveTimeline(Node& s, double target, bool silent);
  void StepForward(Node& s, double p, bool silent);
  void StepBackward(Node& s, double p);
  void Rewind(Node& s);
  void Apply(Node& n, int64_t cycle, double pos);
  void Write(Node& n, Vec3 v);
  Vec3 Read(const Node& n) const;
  double CycleLength(const Node& n) const;
  double Span(const Node& n) const;
  bool IsBackward(const Node& n, int64_t cycle) const;

  std::vector<std::unique_ptr<Node[]>> chunks_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // top-level tweens and sequences, in start order
  uint64_t nextSerial_;
  bool dirty_ = false;  // something in active_ finished or moved into a sequence
  Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace qm::tween
