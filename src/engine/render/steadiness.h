#pragma once
// Which of a frame's drawn things (the world's renderers, the UI's parts) draw what they drew
// the frame before, and so may be kept in a texture. A thing seen changing again and again
// (clouds stepping, a counting label) counts as steady only once it has been still for
// `settleFrames` frames: taking it in, and out again at its next change, drew the whole
// texture twice each time.
#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace qm::render {

class Steadiness {
 public:
  /// `runsCountOnce`: changes in consecutive frames (a tween playing) count as one change.
  Steadiness(int moverChanges, uint64_t settleFrames, bool runsCountOnce)
      : moverChanges_(moverChanges), settleFrames_(settleFrames), runsCountOnce_(runsCountOnce) {}

  /// Notes that `id` draws `hash` in `frame`; true when it drew the same in the frame before
  /// and is not a mover still settling.
  bool See(uint64_t id, uint64_t hash, uint64_t frame) {
    auto it = previous_.find(id);
    History h{hash, frame, 0};
    if (it != previous_.end()) {
      h = it->second;
      if (h.hash != hash) {
        const int changes = h.changes + (!runsCountOnce_ || h.since + 1 < frame ? 1 : 0);
        h = {hash, frame, static_cast<uint8_t>(std::min(changes, 255))};
      }
    }
    now_[id] = h;
    return it != previous_.end() && it->second.hash == hash &&
           (h.changes < moverChanges_ || frame - h.since >= settleFrames_);
  }
  /// After a frame's last `See`: what was not seen in it is forgotten.
  void EndFrame() {
    previous_.swap(now_);
    now_.clear();
  }
  void Clear() {
    previous_.clear();
    now_.clear();
  }

 private:
  struct History {
    uint64_t hash;   // what it drew last
    uint64_t since;  // the frame it started drawing that
    uint8_t changes;
  };
  int moverChanges_;
  uint64_t settleFrames_;
  bool runsCountOnce_;
  std::unordered_map<uint64_t, History> previous_, now_;
};

}  // namespace qm::render
