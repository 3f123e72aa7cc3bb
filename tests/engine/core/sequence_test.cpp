// Timed sequences: scaled versus real waits, frame waits, stopping and owner destruction.
#include <gtest/gtest.h>

#include "platform/scene.h"
#include "platform/time.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

class Sequencer : public Component {
 public:
  std::vector<std::string> log;
  Sequence Scaled(double s) {
    log.push_back("scaled:begin");
    co_await WaitSeconds(s);
    log.push_back("scaled:end");
  }
  Sequence Real(double s) {
    log.push_back("real:begin");
    co_await WaitRealSeconds(s);
    log.push_back("real:end");
  }
  Sequence Frames() {
    co_await NextFrame();
    log.push_back("frame:" + std::to_string(time::FrameCount()));
    co_await EndOfFrame();
    log.push_back("eof:" + std::to_string(time::FrameCount()));
  }
  static inline int afterDestroy = 0;
  Sequence SelfDestroying() {
    co_await NextFrame();
    DestroyImmediate(gameObject());
    // The coroutine frame lives until the sequence ends (the component does not: no members).
    ++afterDestroy;
    co_await NextFrame();
    ++afterDestroy;  // never reached: the owner is gone
  }
};

class SequenceTest : public test::RuntimeTest {
 protected:
  Sequencer& Make() { return CreateObject("S").AddComponent<Sequencer>(); }
  bool Has(const Sequencer& s, const std::string& entry) {
    return std::find(s.log.begin(), s.log.end(), entry) != s.log.end();
  }
};

TEST_F(SequenceTest, ScaledWaitsPauseAtTimeScaleZeroWhileRealWaitsGoOn) {
  Sequencer& s = Make();
  s.StartSequence(s.Scaled(1.0));
  s.StartSequence(s.Real(1.0));
  EXPECT_EQ(s.log, (std::vector<std::string>{"scaled:begin", "real:begin"}))
      << "a sequence runs at once up to its first wait";
  time::SetTimeScale(0);
  runtime_->RunFor(2.0);
  EXPECT_TRUE(Has(s, "real:end"));
  EXPECT_FALSE(Has(s, "scaled:end"));
  time::SetTimeScale(1);
  runtime_->RunFor(0.98);
  EXPECT_FALSE(Has(s, "scaled:end"));
  runtime_->RunFor(0.05);
  EXPECT_TRUE(Has(s, "scaled:end"));
}

TEST_F(SequenceTest, WaitEndsOnTheFirstFrameAtOrAfterItsTime) {
  Sequencer& s = Make();
  s.StartSequence(s.Scaled(0.4));
  int frames = 0;
  while (!Has(s, "scaled:end") && frames < 100) {
    runtime_->Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 24);  // 0.4 s at 60 frames per second
}

TEST_F(SequenceTest, NextFrameAndEndOfFrame) {
  Sequencer& s = Make();
  s.StartSequence(s.Frames());
  Frames(1);
  EXPECT_EQ(s.log, (std::vector<std::string>{"frame:1", "eof:1"}));
}

TEST_F(SequenceTest, StopAllAndOwnerDestructionEndSequences) {
  Sequencer& a = Make();
  a.StartSequence(a.Scaled(0.1));
  SequenceId id = a.StartSequence(a.Real(0.1));
  EXPECT_TRUE(a.IsSequenceRunning(id));
  a.StopAllSequences();
  EXPECT_FALSE(a.IsSequenceRunning(id));
  Frames(20);
  EXPECT_FALSE(Has(a, "scaled:end"));
  EXPECT_FALSE(Has(a, "real:end"));

  Sequencer& b = Make();
  Ref<Sequencer> bRef = &b;
  b.StartSequence(b.Scaled(0.1));
  Destroy(b.gameObject());
  Frames(20);  // must not resume into a freed component
  EXPECT_EQ(bRef, nullptr);
}

TEST_F(SequenceTest, LambdaSequenceKeepsItsCaptures) {
  Sequencer& s = Make();
  int fired = 0;
  std::string label = "captured";
  s.StartSequenceFn([&fired, label]() -> Sequence {
    co_await WaitSeconds(0.05);
    if (label == "captured") ++fired;
  });
  Frames(5);
  EXPECT_EQ(fired, 1);
}

TEST_F(SequenceTest, SequenceMayDestroyItsOwnObject) {
  Sequencer& s = Make();
  Ref<Sequencer> ref = &s;
  Sequencer::afterDestroy = 0;
  s.StartSequence(s.SelfDestroying());
  Frames(3);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(Sequencer::afterDestroy, 1);
}

// The runner passes over frames in which no wait can have ended; a wait begun anywhere (in
// a sequence the pass resumes, in one it starts, in an Update, at the end of a frame) must
// still end in its own frame while a long wait stands.
class Starter : public Component {
 public:
  std::vector<std::string> log;
  int startInUpdateAt = -1;
  void Note(const std::string& what) {
    log.push_back(what + "@" + std::to_string(time::FrameCount()));
  }
  Sequence Wait(std::string name, WaitKind kind, double seconds) {
    switch (kind) {
      case WaitKind::ScaledSeconds:
        co_await WaitSeconds(seconds);
        break;
      case WaitKind::RealSeconds:
        co_await WaitRealSeconds(seconds);
        break;
      case WaitKind::EndOfFrame:
        co_await EndOfFrame();
        break;
      default:
        co_await NextFrame();
        break;
    }
    Note(name);
  }
  // Waits a frame, then starts a short wait of its own from inside the pass and ends.
  Sequence Nesting() {
    co_await NextFrame();
    StartSequence(Wait("nested", WaitKind::ScaledSeconds, 0.1));
    StartSequence(Wait("nested-eof", WaitKind::EndOfFrame, 0));
  }
  // Goes from one wait straight into a shorter one, due before any other.
  Sequence LongThenShort() {
    co_await WaitSeconds(0.05);
    Note("first");
    co_await WaitRealSeconds(0.05);
    Note("second");
  }
  void Update() override {
    if (static_cast<int>(time::FrameCount()) == startInUpdateAt)
      StartSequence(Wait("from-update", WaitKind::ScaledSeconds, 0.05));
  }
};

TEST_F(SequenceTest, WaitsBegunWhileALongWaitStandsEndInTheirOwnFrame) {
  Starter& s = CreateObject("S").AddComponent<Starter>();
  s.StartSequence(s.Wait("long", WaitKind::ScaledSeconds, 10));
  s.StartSequence(s.Nesting());
  s.StartSequence(s.LongThenShort());
  s.startInUpdateAt = 20;
  Frames(40);
  // At 60 frames a second: 0.05 s ends in the 3rd frame after its start, 0.1 s in the 6th.
  EXPECT_EQ(s.log, (std::vector<std::string>{"nested-eof@1", "first@3", "second@6", "nested@7",
                                             "from-update@23"}));
  // Real time goes on at time scale 0; scaled waits stand still until it is back.
  s.log.clear();
  time::SetTimeScale(0);
  s.StartSequence(s.Wait("real", WaitKind::RealSeconds, 0.1));
  s.StartSequence(s.Wait("scaled", WaitKind::ScaledSeconds, 0.05));
  Frames(10);
  time::SetTimeScale(1);
  Frames(4);
  EXPECT_EQ(s.log, (std::vector<std::string>{"real@46", "scaled@53"}));
}

}  // namespace
}  // namespace qm
