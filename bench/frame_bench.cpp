// One frame of the runtime with many tweens playing and many timed sequences waiting: the
// per-frame cost of animation when a busy screen is up (popups, coins, spinning lights).
#include <benchmark/benchmark.h>

#include "engine/core/runtime.h"
#include "engine/tween/tween_engine.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace {

using namespace qm;

class Waiter : public Component {
 public:
  void Start() override { StartSequence(Wait()); }
  Sequence Wait() { co_await WaitSeconds(1000); }
};

class Fader : public Component, public tween::Fadable {
 public:
  float alpha() const override { return alpha_; }
  void SetAlpha(float a) override { alpha_ = a; }

 private:
  float alpha_ = 1;
};

// Tweens of every kind, looping so they keep playing; some on children of a moved parent.
void StartTweens(int count) {
  GameObject& panel = CreateObject("Panel");
  panel.transform().SetLocalPosition({3, 4, 0});
  for (int i = 0; i < count; ++i) {
    GameObject& o = CreateObject("Tweened");
    const float f = static_cast<float>(i);
    switch (i % 4) {
      case 0:
        o.transform().SetParent(&panel.transform(), false);
        tween::Move(o, {f, 1, 0}, 2).SetLoops(-1, tween::LoopType::Yoyo);
        break;
      case 1:
        tween::Scale(o, 1.1f, 0.3f).SetEase(tween::Ease::OutBack).SetLoops(-1);
        break;
      case 2:
        tween::RotateLocal(o, -180, 5)
            .SetEase(tween::Ease::Linear)
            .SetLoops(-1, tween::LoopType::Incremental);
        break;
      case 3:
        tween::Fade(o.AddComponent<Fader>(), 0, 0.5f).SetUnscaled().SetLoops(-1);
        break;
    }
  }
}

void StartWaiters(int count) {
  for (int i = 0; i < count; ++i) CreateObject("Waiting").AddComponent<Waiter>();
}

void RunFrames(benchmark::State& state, int tweens, int waiters) {
  Runtime runtime;
  InstallTweens(runtime);
  StartTweens(tweens);
  StartWaiters(waiters);
  runtime.Frame();  // Start() hooks run and the sequences begin waiting
  for (auto _ : state) runtime.Frame();
  if (tween::ActiveCount() != tweens) state.SkipWithError("tweens stopped playing");
  state.counters["tweens"] = tweens;
  state.counters["sequences"] = waiters;
}

// The case the frame budget is set for: 1,000 tweens and 1,000 waiting sequences.
void BM_FrameTweensAndSequences(benchmark::State& state) { RunFrames(state, 1000, 1000); }
// The same frame without tweens, to tell the tween engine's share from the runtime's.
void BM_FrameSequencesOnly(benchmark::State& state) { RunFrames(state, 0, 1000); }
void BM_FrameTweensOnly(benchmark::State& state) { RunFrames(state, 1000, 0); }

BENCHMARK(BM_FrameTweensAndSequences)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_FrameSequencesOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_FrameTweensOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
