// Tween sequences: layout (append, join, insert, intervals, callbacks), timing on the manual
// clock, loops, kills, nested sequences and targets that die mid-way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tween_fixture.h"

namespace qm::tween::test {
namespace {

// Builds timelines, steps the clock by whole frames and checks where the objects stand and which
// actions have fired. Note makes an action that appends a line to events_ when it runs, and At
// builds the line a test expects, so comparing the vector checks order and time together.
// GoogleTest creates a new fixture object for each test, so events_ starts empty. A sequence has
// to be laid out before the first frame runs it, because additions after that are refused.
// Durations are mostly binary fractions, which is why many checks can compare exactly.
class SequenceTest : public TweenTest {
 protected:
  /// Records "name@seconds" of scaled time.
  std::function<void()> Note(const std::string& name) {
    // The name is copied into the action because it runs long after Note has returned. The time is
    // read when the action fires, not when it is built.
    return [this, name] { events_.push_back(name + "@" + std::to_string(time::Now())); };
  }
  // Formats through the same std::to_string as Note, so both sides carry six decimals and compare
  // as text; one frame reads 0.015625.
  static std::string At(const std::string& name, double seconds) {
    return name + "@" + std::to_string(seconds);
  }
  std::vector<std::string> events_;
};

TEST_F(SequenceTest, AppendPlaysInTurnAndJoinPlaysAlongside) {
  GameObject& o = Make();
  TweenSequence seq = NewSequence();
  // The join starts with the tween appended before it and does not lengthen the timeline: x runs 0
  // to 0.5, scale 0 to 0.25, y 0.5 to 1.0.
  seq.Append(MoveLocalX(o, 1, 0.5f).SetEase(Ease::Linear).OnComplete(Note("x")))
      .Join(Scale(o, 2, 0.25f).SetEase(Ease::Linear).OnComplete(Note("scale")))
      .Append(MoveLocalY(o, 1, 0.5f).SetEase(Ease::Linear).OnComplete(Note("y")))
      .OnComplete(Note("sequence"));
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  EXPECT_EQ(ActiveCount(), 1) << "the tweens now belong to the sequence";
  Advance(0.25);
  EXPECT_FLOAT_EQ(X(o), 0.5f);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 2);
  o.transform().SetLocalPosition({X(o), 4, 0});  // y is free until its tween begins
  // At 0.75 s the y tween is 0.25 s into its 0.5 s. It reads its start value when it begins, so it
  // goes from 4 to 1 and stands at 2.5; a value read at layout time would have been 0.
  Advance(0.5);
  EXPECT_FLOAT_EQ(X(o), 1);
  EXPECT_FLOAT_EQ(o.transform().localPosition().y, 2.5f) << "halfway from 4, where it began";
  Advance(0.25);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(o.transform().localPosition().y, 1);
  EXPECT_EQ(events_, (std::vector<std::string>{At("scale", 0.25), At("x", 0.5), At("y", 1.0),
                                               At("sequence", 1.0)}));
}

TEST_F(SequenceTest, IntervalsCallbacksAndInsertsLandOnTheirTimes) {
  GameObject& o = Make();
  TweenSequence seq = NewSequence();
  // Insert takes an absolute time and may overlap what was appended: the move runs from 0.125 to
  // 0.375, across the callback at 0.25. The callback inserted at 0.5 lies past the appended end
  // and stretches the duration to 0.5.
  seq.AppendCallback(Note("start"))
      .AppendInterval(0.25f)
      .AppendCallback(Note("after gap"))
      .Insert(0.125f, MoveLocalX(o, 1, 0.25f).SetEase(Ease::Linear).OnComplete(Note("inserted")))
      .InsertCallback(0.5f, Note("late"));
  EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
  // Twelve frames reach 0.1875 s, which is 0.0625 s into the inserted 0.25 s move, a quarter of
  // the way.
  Advance(0.1875);
  EXPECT_FLOAT_EQ(X(o), 0.25f);
  Advance(0.3125);
  EXPECT_FALSE(seq.IsActive());
  // A callback at time 0 fires during the first frame, when the clock already reads one frame, so
  // "start" is stamped kFrame and not 0.
  EXPECT_EQ(events_, (std::vector<std::string>{At("start", kFrame), At("after gap", 0.25),
                                               At("inserted", 0.375), At("late", 0.5)}));
}

TEST_F(SequenceTest, AGroupCompletesWhenItsLongestTweenEnds) {
  GameObject& popup = Make("Popup");
  Fader& mask = popup.AddComponent<Fader>();
  TweenSequence hide = NewSequence();
  hide.Insert(0, Scale(popup, 0, 0.25f).SetEase(Ease::InBack).OnComplete(Note("scale")))
      .Insert(0, Fade(mask, 0, 0.375f).OnComplete(Note("fade")))
      .OnComplete(Note("hidden"));
  // Stops one frame short of the longer tween: the scale has been finished since 0.25 s, yet the
  // group must still be active.
  Advance(0.375 - kFrame);
  EXPECT_TRUE(hide.IsActive());
  EXPECT_EQ(popup.transform().localScale().x, 0);
  Advance(kFrame);
  EXPECT_EQ(mask.alpha(), 0);
  EXPECT_EQ(events_,
            (std::vector<std::string>{At("scale", 0.25), At("fade", 0.375), At("hidden", 0.375)}));
}

TEST_F(SequenceTest, OneLongStepStillHappensInTimelineOrder) {
  GameObject& o = Make();
  std::vector<std::string> order;
  // The inner lambda owns a copy of its text but refers to order, so order has to outlive the
  // sequence's actions.
  auto note = [&order](std::string s) { return [&order, s] { order.push_back(s); }; };
  TweenSequence seq = NewSequence();
  // The second move runs from 0.1 to 0.2 s and the joined value from 0.1 to 0.15 s. When the value
  // reaches 1, x must be halfway from 1 to 3, so it sees 2. Seeing 3 would mean that the long
  // frame had jumped each tween straight to its end instead of visiting the end points in time
  // order.
  seq.Append(MoveLocalX(o, 1, 0.1f).OnComplete(note("first")))
      .AppendCallback(note("callback 1"))
      .Append(MoveLocalX(o, 3, 0.1f).SetEase(Ease::Linear).OnComplete(note("second")))
      .Join(Value(o, 0, 1, 0.05f,
                  [&order, &o](float v) {
                    if (v == 1)
                      order.push_back("value sees x=" + std::to_string(std::lround(X(o))));
                  }))
      .AppendCallback(note("callback 2"))
      .OnComplete(note("done"));
  runtime_->Frame(1.0);  // one frame far longer than the whole sequence
  EXPECT_EQ(order, (std::vector<std::string>{"first", "callback 1", "value sees x=2", "second",
                                             "callback 2", "done"}));
  EXPECT_EQ(X(o), 3);
}

TEST_F(SequenceTest, RestartLoopsRewindTheChildren) {
  GameObject& o = Make();
  int starts = 0, ends = 0;
  TweenSequence seq = NewSequence();
  seq.AppendCallback([&starts] { ++starts; })
      .Append(MoveLocalX(o, 1, 0.25f).SetEase(Ease::Linear))
      .Append(MoveLocalX(o, 3, 0.25f).SetEase(Ease::Linear))
      .AppendCallback([&ends] { ++ends; })
      .SetLoops(2);
  // The duration counts the loops: two cycles of 0.5 s.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  // Exactly on the cycle boundary the end values still stand; the rewind shows once time moves
  // into the second cycle.
  Advance(0.5);
  EXPECT_EQ(X(o), 3);
  Advance(0.125);
  EXPECT_FLOAT_EQ(X(o), 0.5f) << "the second cycle starts again from 0";
  Advance(0.375);
  EXPECT_EQ(X(o), 3);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  GameObject& o = Make();
  int forwardCompletions = 0;
  TweenSequence seq = NewSequence();
  seq.Append(
         MoveLocalX(o, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] { ++forwardCompletions; }))
      .Append(MoveLocalX(o, 3, 0.25f).SetEase(Ease::Linear))
      .SetLoops(3, LoopType::Yoyo);
  // Cycle two runs backwards, so 0.625 s maps to timeline position 0.5 - 0.125 = 0.375, the middle
  // of the move from 1 to 3. At 0.875 s the position is 0.125, the middle of the first move.
  Advance(0.625);
  EXPECT_FLOAT_EQ(X(o), 2) << "the second tween, halfway back";
  Advance(0.25);
  EXPECT_FLOAT_EQ(X(o), 0.5f) << "the first tween, halfway back";
  Advance(0.125);
  EXPECT_EQ(X(o), 0);
  // The third cycle runs forwards again, which gives the second completion; the backward cycle
  // added none.
  Advance(0.5);
  EXPECT_EQ(X(o), 3);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(forwardCompletions, 2) << "children complete when played forwards";
}

TEST_F(SequenceTest, PlayingBackwardsThroughALoopingInnerSequenceFiresNothing) {
  GameObject& o = Make();
  int completions = 0, callbacks = 0;
  TweenSequence inner = NewSequence();
  inner.Append(MoveLocalX(o, 1, 0.125f).SetEase(Ease::Linear).OnComplete([&] { ++completions; }))
      .AppendCallback([&] { ++callbacks; })
      .Append(MoveLocalX(o, 2, 0.125f).SetEase(Ease::Linear))
      .SetLoops(2);
  // The inner sequence lasts 2 x 0.25 = 0.5 s, so the outer one plays it forwards until 0.5 s and
  // backwards until 1.0 s.
  TweenSequence outer = NewSequence();
  outer.Append(inner).SetLoops(2, LoopType::Yoyo);
  Advance(0.5);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(callbacks, 2);
  // At 0.8125 s the outer timeline stands at 1.0 - 0.8125 = 0.1875. That is inside the inner
  // sequence's first cycle, halfway through its move from 1 to 2.
  Advance(0.3125);  // back into the inner sequence's first cycle
  EXPECT_FLOAT_EQ(X(o), 1.5f);
  Advance(0.1875);
  EXPECT_EQ(X(o), 0);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_EQ(completions, 2) << "nothing completes while the timeline runs backwards";
  EXPECT_EQ(callbacks, 2);
}

TEST_F(SequenceTest, KillingASequenceWithCompleteRunsTheRestInOrder) {
  GameObject& o = Make();
  TweenSequence seq = NewSequence();
  seq.Append(MoveLocalX(o, 1, 0.5f).OnComplete(Note("move")))
      .AppendCallback(Note("callback"))
      .Append(Scale(o, 3, 0.5f))
      .OnComplete(Note("sequence"));
  Advance(0.25);
  // Completing runs the remaining timeline at once, without a frame, so the actions below carry
  // the time of the kill, 0.25, rather than their places on the timeline.
  seq.Kill(true);
  EXPECT_EQ(X(o), 1);
  EXPECT_EQ(o.transform().localScale(), (Vec3{3, 3, 3}));
  EXPECT_EQ(events_, (std::vector<std::string>{At("move", 0.25), At("callback", 0.25),
                                               At("sequence", 0.25)}));

  GameObject& p = Make("P");
  Tween child = MoveLocalX(p, 1, 0.5f).SetEase(Ease::Linear);
  TweenSequence other = NewSequence().Append(child).AppendCallback(Note("never"));
  Advance(0.25);
  EXPECT_TRUE(child.IsActive());
  // A plain kill leaves values where they are and fires nothing: p stays at 0.5 and the event
  // count stays at the three from above.
  other.Kill();
  EXPECT_FALSE(child.IsActive()) << "its children go with it";
  Advance(0.5);
  EXPECT_FLOAT_EQ(X(p), 0.5f);
  EXPECT_EQ(events_.size(), 3u);
}

TEST_F(SequenceTest, KillingAChildLeavesTheRestOfTheTimelineAlone) {
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  Tween first = MoveLocalX(a, 1, 0.5f).SetEase(Ease::Linear);
  TweenSequence seq = NewSequence();
  seq.Append(first).Append(MoveLocalX(b, 1, 0.5f).SetEase(Ease::Linear)).OnComplete(Note("end"));
  Advance(0.25);
  // The killed tween leaves a gap instead of pulling later ones forward. At 0.75 s b is 0.25 s
  // into its own 0.5 s, and the end still comes at 1.0 s.
  EXPECT_EQ(KillTweensOf(a), 1) << "reaches into sequences";
  Advance(0.5);
  EXPECT_FLOAT_EQ(X(a), 0.5f);
  EXPECT_FLOAT_EQ(X(b), 0.5f) << "the second tween keeps its place on the timeline";
  Advance(0.25);
  EXPECT_EQ(events_, (std::vector<std::string>{At("end", 1.0)}));
}

TEST_F(SequenceTest, AChildWhoseTargetDiesIsSkippedAndTheSequenceGoesOn) {
  GameObject& coin = Make("Coin");
  GameObject& label = Make("Label");
  TweenSequence seq = NewSequence();
  seq.Append(Move(coin, {1, 1, 0}, 0.5f).OnComplete(Note("coin")))
      .Join(MoveLocalX(label, 1, 0.5f).OnComplete(Note("label")))
      .OnComplete(Note("end"));
  Advance(0.25);
  // The dead target's tween drops out without its completion action, so "coin" must not appear,
  // while the joined label and the end keep their time of 0.5 s.
  DestroyImmediate(coin);
  Advance(0.25);
  EXPECT_EQ(X(label), 1);
  EXPECT_EQ(events_, (std::vector<std::string>{At("label", 0.5), At("end", 0.5)}));
}

TEST_F(SequenceTest, ASequenceStopsWithItsOwner) {
  GameObject& view = Make("View");
  GameObject& car = Make("Car");
  TweenSequence seq = NewSequence(view);
  seq.Append(MoveLocalX(car, 1, 0.5f)).AppendCallback(Note("never"));
  Advance(0.25);
  // Removing the one tween does not end the sequence, since its callback at 0.5 s is still ahead.
  // What stops it is the loss of view, the object it was created with.
  EXPECT_EQ(KillTweensOf(car), 1);
  EXPECT_TRUE(seq.IsActive());
  Destroy(view);
  Advance(0.5);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(events_.empty());
}

TEST_F(SequenceTest, AnUnscaledSequenceDrivesItsChildrenOnRealTime) {
  GameObject& toast = Make("Toast");
  TweenSequence pop = NewSequence();
  // SetUnscaled is called on the sequence alone, so the children have to take their time from it;
  // with a time scale of 0 they would otherwise stand still.
  pop.Append(Scale(toast, 1.3f, 0.25f).SetEase(Ease::OutSine))
      .Append(Scale(toast, 1, 2).SetEase(Ease::InOutSine))
      .SetUnscaled();
  time::SetTimeScale(0);
  Advance(0.25);
  EXPECT_FLOAT_EQ(toast.transform().localScale().x, 1.3f);
  // One second into the two-second return, InOutSine is at its midpoint, so the scale is halfway
  // between 1.3 and 1.
  Advance(1);
  EXPECT_FLOAT_EQ(toast.transform().localScale().x, 1.15f);
  Advance(1);
  EXPECT_EQ(toast.transform().localScale().x, 1);
  EXPECT_FALSE(pop.IsActive());
}

TEST_F(SequenceTest, NestedSequencesAndTimelineEase) {
  GameObject& o = Make();
  TweenSequence inner = NewSequence();
  inner.Append(MoveLocalX(o, 1, 0.25f).SetEase(Ease::Linear))
      .Append(MoveLocalX(o, 2, 0.25f).SetEase(Ease::Linear))
      .OnComplete(Note("inner"));
  TweenSequence outer = NewSequence();
  // The nested sequence is placed like a tween of 0.5 s after the gap. Both end at 0.75 s, and the
  // inner completion must come first.
  outer.AppendInterval(0.25f).Append(inner).OnComplete(Note("outer"));
  EXPECT_FLOAT_EQ(outer.Duration(), 0.75f);
  Advance(0.5);
  EXPECT_EQ(X(o), 1);
  Advance(0.125);
  EXPECT_FLOAT_EQ(X(o), 1.5f);
  Advance(0.125);
  EXPECT_EQ(events_, (std::vector<std::string>{At("inner", 0.75), At("outer", 0.75)}));

  GameObject& p = Make("P");
  // The child is linear, so the curve comes from the sequence: at half time InQuad gives 0.5 x 0.5
  // = 0.25 of the timeline.
  NewSequence().Append(MoveLocalX(p, 1, 1).SetEase(Ease::Linear)).SetEase(Ease::InQuad);
  Advance(0.5);
  EXPECT_FLOAT_EQ(X(p), 0.25f) << "the sequence's ease reshapes its timeline";
}

TEST_F(SequenceTest, SequencesOfOnlyCallbacksFinishInTheirFirstFrame) {
  NewSequence().AppendCallback(Note("a")).AppendCallback(Note("b")).OnComplete(Note("end"));
  Frames(1);
  EXPECT_EQ(events_,
            (std::vector<std::string>{At("a", kFrame), At("b", kFrame), At("end", kFrame)}));
}

TEST_F(SequenceTest, BadAdditionsAreRefusedAndLeaveTheLayoutAlone) {
  GameObject& o = Make();
  TweenSequence seq = NewSequence();
  Tween member = MoveLocalX(o, 1, 0.25f);
  seq.Append(member);
  Tween started = MoveLocalY(o, 1, 0.25f);
  // One frame starts both seq and the loose tween, which sets up the two "already started"
  // refusals below.
  Frames(1);
  qm::test::LogCapture log;
  TweenSequence other = NewSequence();
  // Three refusals in one chain: a tween owned by another sequence, a tween that has run a frame,
  // and the sequence itself. A refused Append still returns the sequence, so the chain goes on.
  other.Append(member).Append(started).Append(other);
  EXPECT_TRUE(log.Contains("already in a sequence"));
  EXPECT_TRUE(log.Contains("the tween has already started"));
  EXPECT_TRUE(log.Contains("cannot contain itself"));
  EXPECT_FLOAT_EQ(other.Duration(), 0);
  seq.Append(Scale(o, 2, 1));
  EXPECT_TRUE(log.Contains("the sequence has already started"));
  EXPECT_FLOAT_EQ(seq.Duration(), 0.25f);

  TweenSequence endless = NewSequence();
  // An endless child would leave the sequence without an end, so it is accepted but counts as a
  // single cycle of 0.5 s.
  endless.Append(RotateLocal(o, 90, 0.5f).SetLoops(-1));
  EXPECT_TRUE(log.Contains("loops forever plays one cycle"));
  EXPECT_FLOAT_EQ(endless.Duration(), 0.5f);
}

TEST_F(SequenceTest, AChildMayReplaceItsActionFromWithinIt) {
  GameObject& o = Make();
  int first = 0, second = 0;
  Tween child = MoveLocalX(o, 1, 0.25f);
  // The action replaces itself while it is running. The new one takes over from the next cycle, so
  // three loops give one first and two second.
  child.OnComplete([&] {
    ++first;
    child.OnComplete([&] { ++second; });
  });
  NewSequence().Append(child).SetLoops(3);
  Advance(0.75);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace qm::tween::test
