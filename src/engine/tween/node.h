#pragma once
// One slot of the tween engine: a property tween or a sequence (private to engine/tween).
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween_engine.h"
#include "platform/scene.h"

namespace qm::tween {

enum class NodeState : uint8_t {
  Free,        // slot unused
  Playing,     // waiting for its delay or moving
  Completing,  // jumping to its end because of Kill(complete); further kills are ignored
  Done,        // finished or killed; the slot is cleared at the end of the frame's pass
};

/// An entry of a sequence's timeline: a tween (or nested sequence) or a callback.
struct TweenEngine::Item {
  double at = 0;                   // start on the timeline, seconds
  uint32_t child = kNone;          // the tween's slot; kNone for a callback
  std::function<void()> callback;  // when child is kNone
  bool passed = false;             // callback fired / child completed in the current cycle
};

struct TweenEngine::Node {
  uint64_t serial = 0;  // matches the handle's serial while the slot holds this tween
  NodeState state = NodeState::Free;
  Property property = Property::Value;
  Ease ease = Ease::Linear;
  LoopType loopType = LoopType::Restart;
  uint8_t axes = kAxesAll;
  bool unscaled = false;
  bool started = false;    // the delay is over and the start value is known
  bool fromKnown = false;  // `from` was given (value tweens, From()), not read at the start
  int loops = 1;           // cycles in all; -1: forever
  float delay = 0;
  float duration = 0;
  double elapsed = 0;  // top level: time played; inside a sequence: the last local time
  uint32_t parent = kNone;

  // Life: the liveness token of the target or owner (null: a sequence without an owner).
  // Held, so that reading it each frame costs no atomic operation; the pointers below are
  // used only after Alive() has read it true.
  std::shared_ptr<bool> alive;
  const Object* key = nullptr;     // the object the tween was made for
  const Object* object = nullptr;  // the object whose transform moves, if any
  Transform* transform = nullptr;
  Fadable* fadable = nullptr;
  Vec3 from, to;
  std::function<void(float)> apply;
  std::function<void()> onComplete;

  // Sequences.
  std::vector<Item> items;
  double length = 0;  // one cycle of the timeline
  double lastAt = 0;  // start of the tween added last (Join starts there)
  double cursor = 0;  // timeline position reached
  int64_t cursorCycle = 0;
};

inline TweenEngine::Node& TweenEngine::At(uint32_t slot) const {
  return chunks_[slot >> kChunkShift][slot & (kChunkSize - 1)];
}

}  // namespace qm::tween
