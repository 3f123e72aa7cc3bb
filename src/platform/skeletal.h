#pragma once
// Skeletal animation as the game drives it: an animation name per track, looping or once.
// Renderers read the current animation and the time it started to pose the figure.
#include <map>
#include <string>

#include "platform/scene.h"
#include "platform/time.h"

namespace qm {

class SkeletalAnimation : public Component {
 public:
  std::string TypeName() const override { return "SkeletalAnimation"; }
  struct TrackState {
    std::string animation;
    bool loop = false;
    double startedAt = 0;  // scaled seconds
  };
  void SetAnimation(int track, const std::string& name, bool loop) {
    tracks_[track] = TrackState{name, loop, time::Now()};
  }
  /// The animation playing on a track ("" when none).
  std::string current(int track = 0) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? std::string() : it->second.animation;
  }
  const TrackState* track(int t) const {
    auto it = tracks_.find(t);
    return it == tracks_.end() ? nullptr : &it->second;
  }

 private:
  std::map<int, TrackState> tracks_;
};

}  // namespace qm
