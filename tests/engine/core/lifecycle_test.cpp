// Object and component lifecycle: hook order, activation, destruction and safe references.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

// Pins down which lifecycle hooks run, in what order, and when references turn null. Recorder
// appends "id.Hook" to the vector gJournal points at, and the tests compare that journal with
// exact lists, often clearing it first to drop the set-up's own entries. The fixture sets the
// pointer after the base set-up and clears it before the base tear-down. DisableHook and WakeHook
// add a callback to Recorder, for cases where a hook changes the very tree the engine is walking.
std::vector<std::string>* gJournal = nullptr;

class Recorder : public Component {
 public:
  explicit Recorder(std::string id = "r") : id_(std::move(id)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    // Hooks still run during tear-down, when no journal is set.
    if (gJournal) gJournal->push_back(id_ + "." + hook);
  }
  std::string id_;
};

class LifecycleTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    gJournal = &journal_;
  }
  void TearDown() override {
    gJournal = nullptr;
    RuntimeTest::TearDown();
  }
  std::vector<std::string> journal_;
};

TEST_F(LifecycleTest, HooksRunInTheDocumentedOrder) {
  GameObject& obj = CreateObject("A");
  obj.AddComponent<Recorder>("a");
  // Both hooks run inside AddComponent. Start waits for the first frame.
  EXPECT_EQ(journal_, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  journal_.clear();
  // One 1/60 s frame holds no 0.02 s physics step; the second one does.
  Frames(2);
  // Two frames add up to about 0.033 s, enough for one physics step but not two. FixedUpdate comes
  // before the Update of its frame, and Start does not repeat.
  EXPECT_EQ(journal_, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate",
                                                "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  journal_.clear();
  Destroy(obj);
  EXPECT_TRUE(journal_.empty()) << "destruction waits for the end of the frame";
  Frames(1);
  ASSERT_GE(journal_.size(), 2u);
  // Only the last two entries are compared, because the object may still get its updates in the
  // frame that ends with its destruction.
  EXPECT_EQ(journal_[journal_.size() - 2], "a.OnDisable");
  EXPECT_EQ(journal_.back(), "a.OnDestroy");
}

TEST_F(LifecycleTest, ConstructionScopeDelaysAwakeUntilFieldsAreSet) {
  {
    ConstructionScope scope;
    GameObject& obj = CreateObject("A");
    obj.AddComponent<Recorder>("a");
    EXPECT_TRUE(journal_.empty());
  }
  // Closing the scope is what wakes the component. No frame is needed.
  EXPECT_EQ(journal_, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndActivationAwakesLateComers) {
  GameObject& parent = CreateObject("P");
  GameObject& child = CreateObject("C");
  child.transform().SetParent(&parent.transform());
  parent.SetActive(false);
  // Added while the parent is off, so Awake has to wait for the first activation.
  child.AddComponent<Recorder>("c");
  EXPECT_TRUE(journal_.empty()) << "an inactive object's components are not awoken";
  parent.SetActive(true);
  EXPECT_EQ(journal_, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  journal_.clear();
  parent.SetActive(false);
  EXPECT_EQ(journal_, (std::vector<std::string>{"c.OnDisable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  // The child's own switch was never touched. It is off only through its parent.
  EXPECT_TRUE(child.activeSelf());
}

TEST_F(LifecycleTest, SafeReferencesSeeDeferredAndImmediateDestruction) {
  GameObject& deferred = CreateObject("Deferred");
  Recorder& comp = deferred.AddComponent<Recorder>();
  GameObject& immediate = CreateObject("Immediate");
  GameObject& child = CreateObject("Child");
  child.transform().SetParent(&immediate.transform());
  // All references are taken while everything is alive. After the destruction the plain C++
  // references dangle, and only the Refs may be asked.
  Ref<GameObject> deferredRef = &deferred;
  Ref<Recorder> compRef = &comp;
  Ref<GameObject> immediateRef = &immediate;
  Ref<GameObject> childRef = &child;

  Destroy(deferred);
  EXPECT_NE(deferredRef, nullptr) << "still alive until the end of the frame";
  EXPECT_NE(compRef, nullptr);
  DestroyImmediate(immediate);
  EXPECT_EQ(immediateRef, nullptr);
  EXPECT_EQ(childRef, nullptr) << "children go with their parent";

  Frames(1);
  EXPECT_EQ(deferredRef, nullptr);
  EXPECT_EQ(compRef, nullptr);
  EXPECT_EQ(compRef.get(), nullptr);
  EXPECT_TRUE(AllObjects().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  GameObject& obj = CreateObject("A");
  Recorder& r = obj.AddComponent<Recorder>();
  Ref<Recorder> ref = &r;
  Destroy(r);
  Frames(1);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(AllObjects().size(), 1u);
}

TEST_F(LifecycleTest, FindFirstActiveSkipsInactiveAndDisabled) {
  // The two objects that must not be found are made first, so a search that ignored their state
  // would return one of them.
  GameObject& inactive = CreateObject("Inactive");
  inactive.AddComponent<Recorder>("i");
  inactive.SetActive(false);
  GameObject& disabled = CreateObject("Disabled");
  disabled.AddComponent<Recorder>("d").SetEnabled(false);
  EXPECT_EQ(FindFirstActive<Recorder>(), nullptr);
  GameObject& live = CreateObject("Live");
  Recorder& r = live.AddComponent<Recorder>("l");
  EXPECT_EQ(FindFirstActive<Recorder>(), &r);
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneLoad) {
  RegisterScene("Main", [] { CreateObject("FromMain"); });
  GameObject& kept = CreateObject("Kept");
  CreateObject("Dropped");
  DontDestroyOnLoad(kept);
  Ref<GameObject> keptRef = &kept;
  LoadScene("Main");
  std::vector<std::string> names;
  for (GameObject* o : AllObjects()) names.push_back(o->name());
  // Dropped belonged to the old scene and went with it. Kept comes first, since it is older than
  // what the new scene makes.
  EXPECT_EQ(names, (std::vector<std::string>{"Kept", "FromMain"}));
  EXPECT_NE(keptRef, nullptr);
  EXPECT_EQ(ActiveScene().name(), "Main");
}

TEST_F(LifecycleTest, BackgroundLoadHoldsAtNinetyPercentUntilReleased) {
  RegisterScene("Main", [] { CreateObject("FromMain"); });
  // The false holds back activation, so even after 30 frames the load stands at 0.9 and the old
  // scene stays active.
  SceneLoad load = LoadSceneAsync("Main", false);
  Frames(30);
  EXPECT_FLOAT_EQ(load.progress(), 0.9f);
  EXPECT_FALSE(load.isDone());
  EXPECT_EQ(ActiveScene().name(), "Loading");
  load.SetAllowActivation(true);
  Frames(1);
  EXPECT_TRUE(load.isDone());
  EXPECT_EQ(ActiveScene().name(), "Main");
}

// Runs game code from OnDisable, as a hook may: destroying things, switching others off.
class DisableHook : public Recorder {
 public:
  DisableHook(std::string id, std::function<void()> then)
      : Recorder(std::move(id)), then_(std::move(then)) {}
  void OnDisable() override {
    // The note is written before the callback runs, so hooks that the callback sets off appear
    // after this one in the journal.
    Recorder::OnDisable();
    if (then_) then_();
  }

 private:
  std::function<void()> then_;
};

GameObject& ChildOf(GameObject& parent, const std::string& name) {
  GameObject& child = CreateObject(name);
  child.transform().SetParent(&parent.transform());
  return child;
}

TEST_F(LifecycleTest, SwitchingOffGoesOnWhenItsHooksDestroyOrSwitchOffOtherObjects) {
  struct Case {
    const char* label;
    std::vector<std::string> expected;
  };
  // P holds A, B and C; Q (elsewhere) holds D. A's hook destroys A itself, B's hook destroys C
  // (not yet reached) or switches Q off (a walk inside the walk).
  const std::vector<Case> cases = {
      {"own object", {"a.OnDisable", "a.OnDestroy", "b.OnDisable", "c.OnDisable"}},
      {"later sibling", {"a.OnDisable", "b.OnDisable", "c.OnDisable", "c.OnDestroy"}},
      {"another tree", {"a.OnDisable", "b.OnDisable", "d.OnDisable", "c.OnDisable"}},
  };
  // With "own object", A is destroyed from its own OnDisable, which must not be repeated. With
  // "later sibling", C's OnDisable comes from its destruction, and the walk must then pass over
  // it. With "another tree", the inner walk finishes first, so D comes between B and C.
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    GameObject& p = CreateObject("P");
    GameObject& a = ChildOf(p, "A");
    GameObject& b = ChildOf(p, "B");
    GameObject& c = ChildOf(p, "C");
    GameObject& q = CreateObject("Q");
    ChildOf(q, "D").AddComponent<Recorder>("d");
    Ref<GameObject> aRef(&a), cRef(&c);
    a.AddComponent<DisableHook>("a", [&a, i] {
      if (i == 0) DestroyImmediate(a);
    });
    b.AddComponent<DisableHook>("b", [&c, &q, i] {
      if (i == 1) DestroyImmediate(c);
      if (i == 2) q.SetActive(false);
    });
    c.AddComponent<Recorder>("c");
    // Drops the Awake and OnEnable entries from adding the components, and what the previous
    // round's clean-up wrote.
    journal_.clear();
    p.SetActive(false);
    EXPECT_EQ(journal_, cases[i].expected);
    EXPECT_EQ(aRef.get() == nullptr, i == 0);
    EXPECT_EQ(cRef.get() == nullptr, i == 1);
    // Clears both trees away, so the next case starts without leftovers.
    DestroyImmediate(p);
    DestroyImmediate(q);
  }
}

// Each callback runs after its hook has been noted, so what it causes is listed later. Either
// callback may be empty.
class WakeHook : public Recorder {
 public:
  WakeHook(std::string id, std::function<void()> onAwake, std::function<void()> onEnable)
      : Recorder(std::move(id)), onAwake_(std::move(onAwake)), onEnable_(std::move(onEnable)) {}
  void Awake() override {
    Recorder::Awake();
    if (onAwake_) onAwake_();
  }
  void OnEnable() override {
    Recorder::OnEnable();
    if (onEnable_) onEnable_();
  }

 private:
  std::function<void()> onAwake_, onEnable_;
};

// Switching a tree on carries its activity down the tree; a hook that switches or moves an
// object on the way must be seen by what comes after it.
TEST_F(LifecycleTest, SwitchingOnGoesOnWhenItsHooksSwitchOffOrMoveObjects) {
  struct Case {
    const char* label;
    std::vector<std::string> expected;
  };
  // P (off) holds A, B and C; Off is an inactive object elsewhere.
  const std::vector<Case> cases = {
      {"A's OnEnable switches P off", {"a.Awake", "a.OnEnable", "a.OnDisable"}},
      {"A's OnEnable moves C under Off", {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}},
      {"A's Awake switches A off", {"a.Awake", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}},
      // The move itself switches B on (C is on by then); B is not woken again after C.
      {"A's OnEnable moves B under C",
       {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}},
  };
  // If P goes off in A's OnEnable, A is disabled again and B and C never wake. If C moves under
  // Off, it stays asleep as well. If A switches itself off in Awake, it gets neither OnEnable nor
  // OnDisable, while its siblings carry on.
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    GameObject& off = CreateObject("Off");
    off.SetActive(false);
    GameObject& p = CreateObject("P");
    // Off before the children get their components. Otherwise these would wake in AddComponent,
    // and switching P on would show no Awake.
    p.SetActive(false);
    GameObject& a = ChildOf(p, "A");
    GameObject& b = ChildOf(p, "B");
    GameObject& c = ChildOf(p, "C");
    a.AddComponent<WakeHook>(
        "a",
        [&a, i] {
          if (i == 2) a.SetActive(false);
        },
        [&p, &b, &c, &off, i] {
          if (i == 0) p.SetActive(false);
          if (i == 1) c.transform().SetParent(&off.transform());
          if (i == 3) b.transform().SetParent(&c.transform());
        });
    b.AddComponent<Recorder>("b");
    c.AddComponent<Recorder>("c");
    journal_.clear();
    p.SetActive(true);
    EXPECT_EQ(journal_, cases[i].expected);
    DestroyImmediate(p);
    // In the second case C now lives under Off and goes with it.
    DestroyImmediate(off);
  }
}

TEST_F(LifecycleTest, MovingAPartUnderAnInactiveParentReachesItsDeepestComponent) {
  GameObject& off = CreateObject("Off");
  off.SetActive(false);
  GameObject& top = CreateObject("Top");
  // Three levels with a component only on the lowest, so the change has to pass through objects
  // that have nothing to tell.
  GameObject& deep = ChildOf(ChildOf(ChildOf(top, "1"), "2"), "3");
  deep.AddComponent<Recorder>("deep");
  journal_.clear();
  top.transform().SetParent(&off.transform());
  EXPECT_EQ(journal_, (std::vector<std::string>{"deep.OnDisable"}));
  journal_.clear();
  top.transform().SetParent(nullptr);
  // Back at the top level the component is enabled again, but Awake does not run a second time.
  EXPECT_EQ(journal_, (std::vector<std::string>{"deep.OnEnable"}));
  journal_.clear();
  // Top has no parent already, so this move changes nothing.
  top.transform().SetParent(nullptr);
  ChildOf(top, "4");  // a move that changes nobody's state tells nobody anything
  EXPECT_TRUE(journal_.empty());
}

}  // namespace
}  // namespace qm
