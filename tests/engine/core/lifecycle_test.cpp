// Object and component lifecycle: hook order, activation, destruction and safe references.
#include <gtest/gtest.h>

#include "platform/scene.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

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
  EXPECT_EQ(journal_, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  journal_.clear();
  // One 1/60 s frame holds no 0.02 s physics step; the second one does.
  Frames(2);
  EXPECT_EQ(journal_, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate",
                                                "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  journal_.clear();
  Destroy(obj);
  EXPECT_TRUE(journal_.empty()) << "destruction waits for the end of the frame";
  Frames(1);
  ASSERT_GE(journal_.size(), 2u);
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
  EXPECT_EQ(journal_, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndActivationAwakesLateComers) {
  GameObject& parent = CreateObject("P");
  GameObject& child = CreateObject("C");
  child.transform().SetParent(&parent.transform());
  parent.SetActive(false);
  child.AddComponent<Recorder>("c");
  EXPECT_TRUE(journal_.empty()) << "an inactive object's components are not awoken";
  parent.SetActive(true);
  EXPECT_EQ(journal_, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  journal_.clear();
  parent.SetActive(false);
  EXPECT_EQ(journal_, (std::vector<std::string>{"c.OnDisable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
}

TEST_F(LifecycleTest, SafeReferencesSeeDeferredAndImmediateDestruction) {
  GameObject& deferred = CreateObject("Deferred");
  Recorder& comp = deferred.AddComponent<Recorder>();
  GameObject& immediate = CreateObject("Immediate");
  GameObject& child = CreateObject("Child");
  child.transform().SetParent(&immediate.transform());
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
  EXPECT_EQ(names, (std::vector<std::string>{"Kept", "FromMain"}));
  EXPECT_NE(keptRef, nullptr);
  EXPECT_EQ(ActiveScene().name(), "Main");
}

TEST_F(LifecycleTest, BackgroundLoadHoldsAtNinetyPercentUntilReleased) {
  RegisterScene("Main", [] { CreateObject("FromMain"); });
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

}  // namespace
}  // namespace qm
