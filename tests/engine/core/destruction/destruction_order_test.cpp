// Destruction in awkward orders: objects destroyed twice, from their own hooks, while tweened,
// while waiting in a construction scope, or with children moved out of (or kept across) a
// dying tree. Each case says which objects are left and which components heard OnDestroy;
// every hook must run at most once, OnDestroy exactly once for what was destroyed. Run under
// the sanitizers, a freed object used anywhere fails the case.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tween/tween_engine.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

// Plays a table of short scripts against the engine and checks what each leaves behind. An Order
// holds a script, the paths of the objects that should survive and the ids that should hear
// OnDestroy. Witness components count their hooks in the map gHooks points at, which the fixture
// sets before a script and clears before the runtime is torn down. The one test body plays the
// script through a Stage, runs three more frames, then compares the objects, the counts and the
// state of the survivors.
struct HookCounts {
  int awake = 0, enable = 0, disable = 0, destroy = 0;
};
// Null outside a running case, so hooks that fire during tear-down are not counted against it.
std::map<std::string, HookCounts>* gHooks = nullptr;

/// Counts its hooks under its id and runs what a case asks of it in Awake and OnDestroy.
class Witness : public Component {
 public:
  explicit Witness(std::string id = "?") : id_(std::move(id)) {}
  // AddComponent runs Awake before it returns unless a ConstructionScope is open, so onAwake set
  // on the returned component takes effect only inside a scope. onDestroy can be set at any time
  // before the destruction.
  std::function<void(Witness&)> onAwake, onDestroy;

  void Awake() override {
    ++Counts().awake;
    // Runs a copy of the function, because the action may destroy this component and its members
    // along with it.
    if (auto act = onAwake) act(*this);
  }
  void OnEnable() override { ++Counts().enable; }
  void OnDisable() override { ++Counts().disable; }
  void OnDestroy() override {
    ++Counts().destroy;
    if (auto act = onDestroy) act(*this);
  }

 private:
  HookCounts& Counts() {
    static HookCounts nowhere;
    // The map entry appears with the first hook that runs, so an id without an entry belongs to a
    // component that heard nothing at all.
    return gHooks ? (*gHooks)[id_] : nowhere;
  }
  std::string id_;
};

// Added to no object, so InstantiateAs<Missing> is bound to fail its lookup.
class Missing : public Component {};

/// Destroys a helper object of its own when it is freed.
class HelperOwner : public Component {
 public:
  ~HelperOwner() override {
    // This runs while the owner is being freed, so one destruction starts inside another. The Ref
    // is null if the helper went first.
    if (GameObject* h = helper.get()) DestroyImmediate(*h);
  }
  Ref<GameObject> helper;
};

/// Waits a frame, destroys its own object at once from inside its sequence, and waits again.
class SelfDestructor : public Component {
 public:
  void Start() override { StartSequence(Run()); }
  Sequence Run() {
    co_await NextFrame();
    GameObject& self = gameObject();
    // The sequence is still running here, so its own state has to last until the next wait hands
    // control back. After that it must not be resumed.
    DestroyImmediate(self);
    co_await NextFrame();
    ADD_FAILURE() << "a sequence went on after its owner was destroyed";
  }
};

/// What a case has to work with.
class Stage {
 public:
  // Takes the way to run frames as a callback, so the scripts can sit in a static table that knows
  // nothing of the fixture.
  explicit Stage(std::function<void(int)> frames) : frames_(std::move(frames)) {}

  /// An object named `name` with a Witness of the same id, under `parent` when given.
  GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
    GameObject& o = CreateObject(name);
    if (parent) o.transform().SetParent(&parent->transform(), false);
    // Added after the parent is set, so the Witness wakes with its object already in its final
    // place.
    o.AddComponent<Witness>(name);
    return o;
  }
  // The object must have a Witness: the result is dereferenced without a check.
  static Witness& W(GameObject& o) { return *o.GetComponent<Witness>(); }
  void Frames(int n) { frames_(n); }

 private:
  std::function<void(int)> frames_;
};

// The order of left counts, as it is compared with AllObjects item by item. The order in which
// hooks ran is not checked, since destroyed is a set. A witness that ran a hook but is not in
// destroyed must have had no OnDestroy.
struct Order {
  const char* name;
  std::function<void(Stage&)> play;
  std::vector<std::string> left;    // objects alive afterwards, as paths from their root
  std::set<std::string> destroyed;  // witnesses whose OnDestroy ran
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const Order& order, std::ostream* out) { *out << order.name; }

const std::vector<Order>& Orders() {
  static const std::vector<Order> orders = {
      {"ParentAndTweenedChildDestroyedInOneFrame",
       [](Stage& s) {
         GameObject& p = s.Make("P");
         GameObject& c = s.Make("C", &p);
         s.Make("Bystander");
         tween::MoveLocalX(c, 3, 1);
         Destroy(p);
         // C is now due twice, once by itself and once as part of P, yet may hear OnDestroy only
         // once.
         Destroy(c);
       },
       {"Bystander"},
       {"P", "C"}},
      {"ChildQueuedThenParentDestroyedAtOnceWhileASequenceWaitsToTweenIt",
       [](Stage& s) {
         GameObject& p = s.Make("P");
         GameObject& c = s.Make("C", &p);
         tween::NewSequence().AppendInterval(1).Append(tween::Scale(c, 2, 1));
         Destroy(c);
         // P takes C with it while C's own request is still queued. When the end of the frame
         // comes, the queue must cope with an entry whose object is gone.
         DestroyImmediate(p);
       },
       {},
       {"P", "C"}},
      {"DeferredThenImmediateWhileASequenceWaitsToTweenIt",
       [](Stage& s) {
         GameObject& x = s.Make("X");
         tween::NewSequence().AppendInterval(1).Append(tween::MoveLocalX(x, 3, 1));
         // One frame gets the sequence under way before its target goes.
         s.Frames(1);
         Destroy(x);
         DestroyImmediate(x);
       },
       {},
       {"X"}},
      {"OnDestroyDestroysItsOwnObjectAtOnce",
       [](Stage& s) {
         GameObject& x = s.Make("X");
         // The second call arrives while X is already being destroyed. It must neither run
         // OnDestroy again nor free X under the hook.
         Stage::W(x).onDestroy = [](Witness& w) { DestroyImmediate(w.gameObject()); };
         DestroyImmediate(x);
       },
       {},
       {"X"}},
      {"DeferredOnDestroyDestroysItsOwnObjectAtOnce",
       [](Stage& s) {
         GameObject& x = s.Make("X");
         Stage::W(x).onDestroy = [](Witness& w) {
           // X has to stay valid after this call, since the next line still uses it from the same
           // hook.
           DestroyImmediate(w.gameObject());
           Destroy(w.gameObject());
         };
         Destroy(x);
       },
       {},
       {"X"}},
      {"ComponentOnDestroyDestroysItsObjectAtOnce",
       [](Stage& s) {
         GameObject& x = s.Make("X");
         x.AddComponent<Witness>("X2");
         s.Make("Child", &x);
         Stage::W(x).onDestroy = [](Witness& w) { DestroyImmediate(w.gameObject()); };
         // Only the component is destroyed here. Its hook then brings down the whole object, so X2
         // and Child go too, and the first witness must not hear OnDestroy a second time.
         Destroy(Stage::W(x));
       },
       {},
       {"X", "X2", "Child"}},
      {"OnDestroyDestroysAGrandchildAtOnce",
       [](Stage& s) {
         GameObject& p = s.Make("P");
         GameObject& c = s.Make("C", &p);
         GameObject& g = s.Make("G", &c);
         s.Make("Bystander");
         Ref<GameObject> grandchild = &g;
         // G is two levels down in the tree that is already dying, so both this call and P's own
         // destruction reach it. The Ref covers the case that G has gone before the hook runs.
         Stage::W(p).onDestroy = [grandchild](Witness&) {
           if (GameObject* o = grandchild.get()) DestroyImmediate(*o);
         };
         DestroyImmediate(p);
       },
       {"Bystander"},
       {"P", "C", "G"}},
      {"OnDestroyDestroysItsParentAtOnce",
       [](Stage& s) {
         GameObject& p = s.Make("P");
         GameObject& c = s.Make("C", &p);
         s.Make("Sibling", &p);
         s.Make("Bystander");
         // The destruction grows upwards: P starts to go while its child C is halfway through, so
         // P's pass over its children meets C again and must not repeat it.
         Stage::W(c).onDestroy = [](Witness& w) {
           DestroyImmediate(w.transform().parent()->gameObject());
         };
         DestroyImmediate(c);
       },
       {"Bystander"},
       {"P", "C", "Sibling"}},
      {"SequenceDestroysItsOwnObjectAtOnce",
       [](Stage& s) {
         GameObject& x = s.Make("X");
         x.AddComponent<SelfDestructor>();
         s.Make("Child", &x);
         // Enough frames for Start, the wait and the destruction, with time left for a wrongly
         // resumed sequence to reach its ADD_FAILURE.
         s.Frames(3);
       },
       {},
       {"X", "Child"}},
      {"DestructorDestroysAHelperAtOnce",
       [](Stage& s) {
         GameObject& x = s.Make("X");
         s.Make("Child", &x);
         s.Make("Bystander");
         // Helper is made between Bystander and Later, so it leaves from the middle of the objects
         // while X is still being freed. Both neighbours must stay.
         x.AddComponent<HelperOwner>().helper = &s.Make("Helper");
         s.Make("Later");
         DestroyImmediate(x);
       },
       {"Bystander", "Later"},
       {"X", "Child", "Helper"}},
      {"OnDestroyMovesAChildToASurvivor",
       [](Stage& s) {
         GameObject& kept = s.Make("Kept");
         GameObject& p = s.Make("P");
         GameObject& c = s.Make("C", &p);
         s.Make("G", &c);
         s.Make("Sibling", &p);
         Ref<GameObject> child = &c;
         Transform* to = &kept.transform();
         // Once moved, C no longer belongs to the dying tree and must be spared along with G below
         // it, while Sibling, left under P, goes.
         Stage::W(p).onDestroy = [child, to](Witness&) {
           if (GameObject* o = child.get()) o->transform().SetParent(to);
         };
         DestroyImmediate(p);
       },
       {"Kept", "Kept/C", "Kept/C/G"},
       {"P", "Sibling"}},
      {"DeferredOnDestroyMovesAChildToTheTop",
       [](Stage& s) {
         GameObject& p = s.Make("P");
         GameObject& c = s.Make("C", &p);
         s.Make("G", &c);
         Ref<GameObject> child = &c;
         Stage::W(p).onDestroy = [child](Witness&) {
           // A null parent makes C a root object, which is enough to save it from P's destruction.
           if (GameObject* o = child.get()) o->transform().SetParent(nullptr);
         };
         Destroy(p);
       },
       {"C", "C/G"},
       {"P"}},
      {"ChildMovedOutThenDestroyedAtOnceByALaterHook",
       [](Stage& s) {
         GameObject& kept = s.Make("Kept");
         GameObject& p = s.Make("P");
         GameObject& c = s.Make("C", &p);
         s.Make("G", &c);
         Ref<GameObject> child = &c;
         Transform* to = &kept.transform();
         Stage::W(p).onDestroy = [child, to](Witness&) {
           if (GameObject* o = child.get()) o->transform().SetParent(to);
         };
         p.AddComponent<Witness>("P2").onDestroy = [child](Witness&) {
           if (GameObject* o = child.get()) DestroyImmediate(*o);  // no longer P's: it goes now
         };
         DestroyImmediate(p);
       },
       {"Kept"},
       {"P", "P2", "C", "G"}},
      {"MovingAnObjectUnderADyingOneIsRefused",
       [](Stage& s) {
         GameObject& p = s.Make("P");
         GameObject& other = s.Make("Other");
         Ref<GameObject> moved = &other;
         // Both moves are refused, that of an older object and that of one made inside the hook,
         // so Other and Late end up as root objects. Had they gone under P, they would have died
         // with it.
         Stage::W(p).onDestroy = [moved](Witness& w) {
           test::LogCapture log;
           if (GameObject* o = moved.get()) o->transform().SetParent(&w.transform());
           EXPECT_TRUE(log.Contains("is being destroyed"));
           GameObject& late = CreateObject("Late");
           late.transform().SetParent(&w.transform());
         };
         DestroyImmediate(p);
       },
       {"Other", "Late"},
       {"P"}},
      {"DestroyedAtOnceInsideAConstructionScope",
       [](Stage& s) {
         // Awake waits until the scope closes. X and Child are gone by then, so they hear no hook
         // at all, not even OnDestroy, and destroyed is empty. After was added later and must
         // still wake.
         ConstructionScope scope;
         GameObject& x = s.Make("X");
         s.Make("Child", &x);
         DestroyImmediate(x);
         s.Make("After");
       },
       {"After"},
       {}},
      {"AwakeDestroysASiblingStillWaiting",
       [](Stage& s) {
         ConstructionScope scope;
         GameObject& a = s.Make("A");
         GameObject& b = s.Make("B");
         s.Make("BChild", &b);
         Ref<GameObject> sibling = &b;
         // A wakes first when the scope closes, while B and BChild are still waiting. Destroying B
         // must take both off the waiting list, or they would wake after they are freed.
         Stage::W(a).onAwake = [sibling](Witness&) {
           if (GameObject* o = sibling.get()) DestroyImmediate(*o);
         };
       },
       {"A"},
       {}},
      {"CodePrefabThrowsAfterAddingComponents",
       [](Stage& s) {
         resources::RegisterPrefab("Test/Throws", [](GameObject& root) {
           root.AddComponent<Witness>("Root");
           GameObject& part = CreateObject("Part");
           part.transform().SetParent(&root.transform(), false);
           part.AddComponent<Witness>("Part");
           // At this point Root and Part exist but have not woken. The half-built instance must
           // disappear without hooks, and the exception must still reach the caller.
           throw std::runtime_error("no wheels in stock");
         });
         PrefabPtr prefab = resources::LoadPrefab("Test/Throws");
         ASSERT_NE(prefab, nullptr);
         test::LogCapture log;
         EXPECT_THROW(prefab->Instantiate(), std::runtime_error);
         EXPECT_TRUE(log.Contains("no wheels in stock"));
         // Shows that the failed build left no scope open: After has to be awake and enabled in
         // the final check.
         s.Make("After");
       },
       {"After"},
       {}},
      {"InstantiateAsWithoutTheTypeInsideAnOuterScope",
       [](Stage& s) {
         resources::RegisterPrefab("Test/Plain", [](GameObject& root) {
           root.AddComponent<Witness>("Plain");
           GameObject& part = CreateObject("Part");
           part.transform().SetParent(&root.transform(), false);
           part.AddComponent<Witness>("Part");
         });
         PrefabPtr prefab = resources::LoadPrefab("Test/Plain");
         ASSERT_NE(prefab, nullptr);
         // With this scope open, the instance's components are still waiting when the failed
         // lookup destroys it. They must not wake when the scope closes, while Before and After
         // must.
         ConstructionScope outer;
         s.Make("Before");
         test::LogCapture log;
         EXPECT_EQ(prefab->InstantiateAs<Missing>(), nullptr);
         EXPECT_TRUE(log.Contains("the instance is destroyed"));
         s.Make("After");
       },
       {"Before", "After"},
       {}},
      {"GrandchildMovedUnderAKeptObjectLivesThroughALoad",
       [](Stage& s) {
         RegisterScene("Next", [] { CreateObject("FromNext"); });
         GameObject& kept = s.Make("Kept");
         DontDestroyOnLoad(kept);
         GameObject& a = s.Make("A");
         GameObject& b = s.Make("B", &a);
         s.Make("C", &b);
         // B takes C along and leaves A's scene for that of Kept, so the load clears away A alone.
         b.transform().SetParent(&kept.transform());
         LoadScene("Next");
       },
       {"Kept", "Kept/B", "Kept/B/C", "FromNext"},
       {"A"}},
      {"OnDestroyDuringALoadMakesAnObject",
       [](Stage& s) {
         RegisterScene("Next", [] { CreateObject("FromNext"); });
         GameObject& kept = s.Make("Kept");
         DontDestroyOnLoad(kept);
         GameObject& a = s.Make("A");
         Stage::W(a).onDestroy = [](Witness&) {
           GameObject& spark = CreateObject("Spark");  // made in the scene being unloaded
           spark.AddComponent<Witness>("Spark");
         };
         // One pass over the old scene's objects is not enough: Spark appears while A goes, and
         // has to go as well, with its own OnDestroy.
         LoadScene("Next");
       },
       {"Kept", "FromNext"},
       {"A", "Spark"}},
      {"OnDestroyDuringALoadKeepsMakingObjects",
       [](Stage& s) {
         RegisterScene("Next", [] { CreateObject("FromNext"); });
         GameObject& kept = s.Make("Kept");
         DontDestroyOnLoad(kept);
         // Each spark makes the next when it goes: the load gives up after eight rounds.
         static std::function<void(Witness&)> makeNext;
         static int made;
         // The counter is static and outlives the case, so a repeated run must set it back to
         // start at S1 again.
         made = 0;
         makeNext = [](Witness&) {
           std::string name = "S" + std::to_string(++made);
           // Each witness stores its own copy of makeNext, so clearing the variable later only
           // affects objects made after that.
           CreateObject(name).AddComponent<Witness>(name).onDestroy = makeNext;
         };
         Stage::W(s.Make("A")).onDestroy = makeNext;
         test::LogCapture log;
         // Round one destroys A and makes S1, round two destroys S1 and makes S2, and round eight
         // destroys S7 and makes S8. S8 is the one that moves to the new scene.
         LoadScene("Next");
         makeNext = nullptr;  // the spark left over goes quietly at the end of the test
         EXPECT_TRUE(log.Contains("1 of them move to the new scene"));
       },
       {"Kept", "S8", "FromNext"},
       {"A", "S1", "S2", "S3", "S4", "S5", "S6", "S7"}},
      {"KeptSubtreeMovedIntoTheSceneGoesWithIt",
       [](Stage& s) {
         RegisterScene("Next", [] { CreateObject("FromNext"); });
         GameObject& kept = s.Make("Kept");
         GameObject& k1 = s.Make("K1", &kept);
         GameObject& k2 = s.Make("K2", &k1);
         DontDestroyOnLoad(kept);
         GameObject& a = s.Make("A");
         // This undoes the protection for K1 and K2 only: they now belong to A's scene and are
         // unloaded with it, while Kept stays.
         k1.transform().SetParent(&a.transform());
         EXPECT_EQ(k2.scene(), a.scene()) << "a moved object's children move to its scene";
         LoadScene("Next");
       },
       {"Kept", "FromNext"},
       {"A", "K1", "K2"}},
  };
  return orders;
}

// Puts each parent's name in front on the way up: G becomes C/G, then Kept/C/G. A wrong parent
// therefore shows in the comparison as well as a missing object.
std::string PathOf(const GameObject& o) {
  std::string path = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

class DestructionOrderTest : public test::RuntimeTest, public ::testing::WithParamInterface<Order> {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because InstallTweens needs runtime_.
    RuntimeTest::SetUp();
    InstallTweens(*runtime_);
    gHooks = &hooks_;
  }
  void TearDown() override {
    // Cleared before the base tear-down, so hooks of objects that go there count in the fallback
    // instead of in hooks_.
    gHooks = nullptr;
    RuntimeTest::TearDown();
  }
  std::map<std::string, HookCounts> hooks_;
};

TEST_P(DestructionOrderTest, LeavesWhatItShouldAndRunsEachHookOnce) {
  const Order& order = GetParam();
  Stage stage([this](int n) { Frames(n); });
  order.play(stage);
  // An ASSERT inside a script returns from the script's lambda only, so the test has to stop
  // itself here.
  if (::testing::Test::HasFatalFailure()) return;
  // Deferred destruction, tweens of dead targets and sequences get their frames.
  Frames(3);

  std::vector<std::string> left;
  for (GameObject* o : AllObjects()) left.push_back(PathOf(*o));
  EXPECT_EQ(left, order.left);

  for (const auto& [id, n] : hooks_) {
    SCOPED_TRACE(id);
    const bool destroyed = order.destroyed.count(id) > 0;
    EXPECT_EQ(n.destroy, destroyed ? 1 : 0);
    EXPECT_LE(n.awake, 1);
    EXPECT_LE(n.enable, 1);
    // A destroyed witness gets one OnDisable for each OnEnable: none if it was never enabled. A
    // survivor must not have been disabled on the way.
    EXPECT_EQ(n.disable, destroyed ? n.enable : 0);
  }
  // The loop above sees only ids that ran some hook. This catches an expected witness that has no
  // entry.
  for (const std::string& id : order.destroyed)
    EXPECT_EQ(hooks_.count(id), 1u) << id << " never ran a hook";

  // What is left is whole: awake, enabled, in a loaded scene shared with its parent.
  for (GameObject* o : AllObjects()) {
    SCOPED_TRACE(PathOf(*o));
    ASSERT_NE(o->scene(), nullptr);
    EXPECT_TRUE(o->scene()->isLoaded());
    if (const Transform* parent = o->transform().parent())
      EXPECT_EQ(o->scene(), parent->gameObject().scene());
    // Some survivors, such as FromNext and Late, carry no Witness.
    if (Witness* w = o->GetComponent<Witness>()) EXPECT_TRUE(w->isActiveAndEnabled());
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Orders, DestructionOrderTest, ::testing::ValuesIn(Orders()),
                         [](const ::testing::TestParamInfo<Order>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qm
