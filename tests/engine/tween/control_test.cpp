// Stopping tweens: kills with and without completing, destroyed targets, completion actions
// that start and kill tweens, stale handles and a missing engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tween_fixture.h"

namespace qm::tween::test {
namespace {

using ControlTest = TweenTest;

// Two equal tweens are stopped a quarter of the way along. A plain kill leaves x at 0.25 and skips
// the completion action; a kill with completion writes the end value 1 and runs the action once.
TEST_F(ControlTest, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  int completedA = 0, completedB = 0;
  Tween ta = MoveLocalX(a, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++completedA; });
  Tween tb = MoveLocalX(b, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++completedB; });
  Advance(0.25);
  ta.Kill();
  tb.Kill(true);
  EXPECT_FLOAT_EQ(X(a), 0.25f);
  EXPECT_EQ(X(b), 1);
  EXPECT_EQ(completedA, 0);
  EXPECT_EQ(completedB, 1);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  tb.Kill(true);  // a second kill does nothing
  // Long enough for both tweens to have finished had they still been running, so unchanged values
  // prove they are gone.
  Advance(1);
  EXPECT_FLOAT_EQ(X(a), 0.25f);
  EXPECT_EQ(completedB, 1);
}

// An endless tween has no last cycle to jump to, so completing it means finishing the cycle it is
// in.
TEST_F(ControlTest, KillCompleteOfAnEndlessLoopEndsTheCurrentCycle) {
  GameObject& o = Make();
  Tween t = MoveLocalX(o, 1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  // After 2.5 cycles the third one is running from 2 to 3, so the kill lands on 3.
  Advance(2.5);
  t.Kill(true);
  EXPECT_EQ(X(o), 3);
  GameObject& p = Make("Yoyo");
  Tween y = MoveLocalX(p, 1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // After 1.5 cycles the second one is on its way back from 1 to 0, so its end is 0.
  Advance(1.5);
  y.Kill(true);
  EXPECT_EQ(X(p), 0) << "a backward cycle ends at the start";
}

// A kill by object matches tweens that act on the object itself, and a kill by component matches
// those made for that component. Both return how many tweens they stopped.
TEST_F(ControlTest, KillTweensOfFindsTweensThroughTheirObject) {
  GameObject& needle = Make("Needle");
  GameObject& other = Make("Other");
  Fader& image = other.AddComponent<Fader>();
  int completed = 0;
  // Endless, so it cannot drop out of the count by finishing before the kill.
  RotateLocal(needle, -27, 1).SetLoops(-1, LoopType::Yoyo);
  MoveLocalX(needle.AddComponent<Fader>(), 5, 1);  // made through a component of the needle
  Fade(image, 0, 1).OnComplete([&] { ++completed; });
  Scale(other, 2, 1).OnComplete([&] { ++completed; });
  Advance(0.25);
  const float angle = needle.transform().localEulerAngles().z;
  // Two: the rotation and the move. The move was started through a component but changes the
  // object's position, so it counts as the object's tween.
  EXPECT_EQ(KillTweensOf(needle), 2);
  EXPECT_EQ(KillTweensOf(needle), 0);
  Advance(0.25);
  EXPECT_EQ(needle.transform().localEulerAngles().z, angle) << "left at its current angle";
  EXPECT_EQ(ActiveCount(), 2) << "the other object's tweens go on";

  EXPECT_EQ(KillTweensOf(image, true), 1) << "the fade was made for the image";
  EXPECT_EQ(image.alpha(), 0);
  EXPECT_EQ(completed, 1);
  // The scale of the other object is the last tween left. It was not matched by the kill for the
  // image, although both sit on the same object.
  EXPECT_EQ(KillAll(true), 1);
  EXPECT_EQ(other.transform().localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(ActiveCount(), 0);
}

// A tween ends with its target, whether that is an object or a single component, and its
// completion action is not run.
TEST_F(ControlTest, ATweenWhoseTargetIsDestroyedStopsSilently) {
  GameObject& coin = Make("Coin");
  GameObject& holder = Make("Holder");
  Fader& image = holder.AddComponent<Fader>();
  int completed = 0;
  int applied = 0;
  Tween move = Move(coin, {5, 5, 0}, 1).OnComplete([&] { ++completed; });
  Tween fade = Fade(image, 0, 1).OnComplete([&] { ++completed; });
  // Value writes through a callback, so the target given here serves to tie its lifetime to the
  // image.
  Tween value = Value(image, 0, 1, 1, [&](float) { ++applied; });
  Advance(0.25);
  // Taken before the frame in which the destruction happens. Tweens still step in that frame,
  // ahead of the destruction, which accounts for the one extra call expected below.
  const int appliedBefore = applied;
  Destroy(coin);
  Destroy(image);  // the component only; its object lives on
  Frames(1);       // destruction takes effect at the end of this frame
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(value.IsActive());
  Advance(1);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(applied, appliedBefore + 1) << "the last step ran before the destruction";
  EXPECT_EQ(ActiveCount(), 0);
  move.Kill(true);  // no target to jump to: ignored
  EXPECT_EQ(completed, 0);
}

// Completion actions free their own target while the engine is still stepping. The delays of 0, 1
// and 2 frames spread the endings over neighbouring frames, so other tweens are still running when
// a coin goes.
TEST_F(ControlTest, ACompletionActionMayDestroyItsTargetAtOnce) {
  int landed = 0;
  for (int i = 0; i < 3; ++i) {
    GameObject& coin = Make("Coin" + std::to_string(i));
    Move(coin, {1, 1, 0}, 0.25f).SetDelay(float(i) * kFrame).OnComplete([&coin, &landed] {
      ++landed;
      DestroyImmediate(coin);
    });
  }
  // The last coin lands after 0.25 s plus two frames, well within this half second.
  Advance(0.5);
  EXPECT_EQ(landed, 3);
  EXPECT_TRUE(AllObjects().empty());
}

// Actions run in the middle of the engine's step, so it must cope with tweens being added and
// removed from inside them, including a kill of the tween that is just completing.
TEST_F(ControlTest, CompletionActionsMayStartAndKillTweens) {
  GameObject& panel = Make("Panel");
  GameObject& other = Make("Other");
  std::vector<std::string> events;
  Tween otherTween = MoveLocalX(other, 1, 2).SetEase(Ease::Linear);
  // Declared outside the action so that the handle can be checked after the action has returned.
  Tween second;
  // Grows to 1.1, then (started by the completion) settles to 1 over the next 0.25 s.
  Tween first = Scale(panel, 1.1f, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
    events.push_back("first");
    otherTween.Kill();
    first.Kill(true);  // killing itself from its own action does nothing more
    second = Scale(panel, 1.0f, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
      events.push_back("second");
    });
  });
  panel.transform().SetLocalScale({0, 0, 0});
  Advance(0.25);
  // A single entry shows that the tween's kill of itself, with completion, did not run the action
  // a second time.
  EXPECT_EQ(events, (std::vector<std::string>{"first"}));
  EXPECT_NEAR(panel.transform().localScale().x, 1.1f, 1e-6f);
  EXPECT_FALSE(otherTween.IsActive());
  EXPECT_TRUE(second.IsActive());
  // Eight of sixteen frames, so halfway from 1.1 to 1, which is 1.05. Had the new tween also
  // stepped in the frame that made it, it would be nine frames along, at about 1.044.
  Advance(0.125);
  EXPECT_NEAR(panel.transform().localScale().x, 1.05f, 1e-6f)
      << "the new tween starts moving in the frame after the one it was made in";
  Advance(0.125);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(panel.transform().localScale().x, 1.0f);
}

// Durations are 0.25 s less 0, 0.1 and 0.2 of a frame, so all three end within the sixteenth
// frame. Sorting by exact end time would give 2, 1, 0; the rule is the order in which the tweens
// were started.
TEST_F(ControlTest, CompletionsOfOneFrameRunInStartOrder) {
  std::vector<int> order;
  GameObject& o = Make();
  for (int i : {0, 1, 2}) {
    // Later tweens are shorter but all end in the same frame.
    Value(o, 0, 1, 0.25f - float(i) * 0.1f * float(kFrame), [](float) {}).OnComplete([&order, i] {
      order.push_back(i);
    });
  }
  Advance(0.25);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// The kill runs inside the action of a tween on the same object. It must complete the rise, leave
// the finishing scale tween alone and not touch the fade.
TEST_F(ControlTest, KillTweensOfWithCompleteMayBeCalledFromACompletionAction) {
  GameObject& toast = Make("Toast");
  int completions = 0;
  MoveLocalY(toast, 300, 3).OnComplete([&] { ++completions; });
  Fade(toast.AddComponent<Fader>(), 0, 0.5f).SetDelay(2).OnComplete([&] { ++completions; });
  Scale(toast, 1.3f, 0.25f).OnComplete([&] {
    ++completions;
    KillTweensOf(toast, true);  // ends the rise at once; the fade belongs to the component
  });
  Advance(0.25);
  // One from the scale and one from the rise it completed. A third would mean the scale's action
  // had run again or the fade had been ended too.
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(toast.transform().localPosition().y, 300);
  // The fade, still waiting out its two-second delay, is the one left.
  EXPECT_EQ(ActiveCount(), 1);
}

// The action sets a new action on its own tween. Storing it would destroy the closure that is
// being executed, so a finished tween refuses it; the count stays 1 instead of reaching 101.
TEST_F(ControlTest, AnActionMayReplaceItselfWhileRunning) {
  GameObject& o = Make();
  int calls = 0;
  Tween t = MoveLocalX(o, 1, 1).SetLoops(2);
  t.OnComplete([&] {
    ++calls;
    t.OnComplete([&] { calls += 100; });  // finished: ignored, and must not free the runner
  });
  Advance(2);
  EXPECT_EQ(calls, 1);
}

// Slots are reused, so a handle must recognise its own tween and not merely a slot in use. Every
// call through a stale or empty handle has to be harmless to the current occupant.
TEST_F(ControlTest, StaleHandlesNeverReachTheTweenThatReusesTheirSlot) {
  GameObject& o = Make();
  Tween old = MoveLocalX(o, 1, kFrame);
  Frames(1);
  EXPECT_FALSE(old.IsActive());
  Tween fresh = MoveLocalX(o, 2, 1);
  old.Kill();
  // If these reached the new tween, its duration would become 5 + 3 * 1 = 8 instead of 1.
  old.SetDelay(5).SetLoops(3);
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FLOAT_EQ(fresh.Duration(), 1.0f);
  EXPECT_FALSE(Tween{}.IsActive());
  Tween{}.Kill(true);  // an empty handle: nothing happens

  // Finished tweens give their slots back: a steady stream of short tweens needs no more.
  for (int i = 0; i < 50; ++i) MoveLocalX(o, 1, kFrame);
  Frames(1);
  // Measured after one full batch, when the storage has grown to what 50 simultaneous tweens need.
  // The thousand tweens that follow, 50 per frame, must fit into the same slots.
  const size_t capacity = engine_->SlotCapacity();
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 50; ++i) MoveLocalX(o, 1, kFrame);
    Frames(1);
  }
  EXPECT_EQ(engine_->SlotCapacity(), capacity);
}

// A new runtime hands out slots from the start again, so the slot alone cannot tell an old handle
// from a new one.
TEST_F(ControlTest, HandlesFromAnEarlierRuntimeMatchNothing) {
  GameObject& o = Make();
  Tween old = MoveLocalX(o, 1, 10);
  runtime_.reset();
  EXPECT_FALSE(old.IsActive()) << "no runtime at all";
  runtime_ = std::make_unique<Runtime>(options_);
  // A runtime has no tween engine until one is installed, so this is needed before a tween can be
  // made in the second runtime.
  InstallTweens(*runtime_);
  GameObject& p = CreateObject("P");
  Tween fresh = MoveLocalX(p, 1, 10);  // takes the same slot as `old` did
  EXPECT_FALSE(old.IsActive());
  old.Kill();
  EXPECT_TRUE(fresh.IsActive());
}

// Delay and loop count shape the timeline and are fixed once the tween has started; the ease is
// looked up at each step and stays changeable.
TEST_F(ControlTest, SettingsThatComeTooLateAreRefusedWithAWarning) {
  GameObject& o = Make();
  Tween t = MoveLocalX(o, 1, 1).SetEase(Ease::Linear);
  // One frame is enough to start a tween that has no delay.
  Frames(1);
  qm::test::LogCapture log;
  t.SetDelay(10).SetLoops(5);
  EXPECT_TRUE(
      log.Contains("SetDelay ignored: the tween has already started (tween of \"Target\")"));
  EXPECT_TRUE(log.Contains("SetLoops ignored"));
  // Accepting both settings would have made this 10 + 5 * 1 = 15.
  EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
  t.SetEase(Ease::InQuad);  // the ease may change at any time
  // With the frame above this makes exactly half the duration. The new ease applies to the whole
  // time elapsed, not from the change onwards, so x is 0.5 squared, 0.25.
  Advance(0.5 - kFrame);
  EXPECT_FLOAT_EQ(X(o), 0.25f);
}

using TweenWithoutEngineTest = qm::test::RuntimeTest;

// Without an engine the calls must do no harm: handles are inactive, kills count 0 and the target
// stays put.
TEST_F(TweenWithoutEngineTest, CallsLogOnceAndGiveInactiveHandles) {
  GameObject& o = CreateObject("O");
  qm::test::LogCapture log;
  Tween t = MoveLocalX(o, 1, 1);
  Scale(o, 2, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(KillTweensOf(o), 0);
  Frames(1);
  EXPECT_EQ(o.transform().localPosition().x, 0);
  int errors = 0;
  for (const std::string& line : log.lines())
    if (line.find("no tween engine is installed") != std::string::npos) ++errors;
  // Two attempts to start a tween and one kill share a single error line.
  EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace qm::tween::test
