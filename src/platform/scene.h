#pragma once
// Scene objects, their transforms and components.
//
// Hook order within one frame (see engine/core/runtime.cpp):
//   1. the clock advances (scaled and real time)
//   2. Start() of every component that has not started yet, in the order they were enabled
//   3. zero or more fixed steps: FixedUpdate(), then the physics step, then the contact and
//      trigger hooks gathered during it (so a hook may destroy objects safely)
//   4. Update()
//   5. sequences whose scaled, real or next-frame wait has ended
//   6. tweens
//   7. LateUpdate()
//   8. rendering (window mode and screenshots)
//   9. sequences waiting for the end of the frame
//  10. destruction requested with Destroy() takes effect: OnDisable(), OnDestroy()
// Awake() runs when a component is added to an active object (or when its object first
// becomes active), OnEnable()/OnDisable() whenever it becomes active-and-enabled or stops
// being so. Within a phase components are called in creation order.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace qm {

class GameObject;
class Component;
class Collider;
class Scene;

/// What a collision hook learns about the contact.
struct Collision {
  GameObject* other = nullptr;  // the other object (never null inside the hook)
  Collider* otherCollider = nullptr;
  Collider* collider = nullptr;  // this side's collider
  Vec2 point;                    // a world contact point
  Vec2 normal;                   // from this side towards the other
};

/// Placement of an object relative to its parent: position (with depth z), Euler angles in
/// degrees and scale. Rendering and physics are 2D: the world placement is the projection
/// onto the view plane, where a turn about the vertical axis (y) mirrors along x.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  /// Reparents; with keepWorld the world placement stays, otherwise the local one does.
  /// The object and its subtree join the parent's scene. Refused (logged) when the parent
  /// is being destroyed, or when this object is and its hooks have already run.
  void SetParent(Transform* parent, bool keepWorld = true);
  /// Finds a direct child by object name (nullptr when absent).
  Transform* Find(std::string_view name) const;
  /// Moves the object to the end of its parent's children: drawn last, so on top.
  void SetAsLastSibling();

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
  }
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
    Touch();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
  }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  /// World rotation about the view axis, in degrees.
  float rotationZ() const;
  void SetRotationZ(float worldDegrees);
  /// World scale along x and y (negative when mirrored).
  Vec2 lossyScale() const;
  /// True when the object is turned about the vertical axis (its y angle is not 0 mod 360).
  bool IsTurnedAboutVertical() const;

  Vec2 TransformPoint(Vec2 local) const;
  Vec2 InverseTransformPoint(Vec2 world) const;

  /// Grows on every change of this transform or of an ancestor (a stamp from one
  /// process-wide counter, so it never repeats); physics uses it to notice moves made by
  /// game code. A parent's change also changes its children's version.
  uint64_t version() const;

 private:
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx; y' = b x + d y + ty
  };
  Affine LocalMatrix() const;
  Affine WorldMatrix() const;
  friend class GameObject;
  friend class SceneRuntime;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_;
  Vec3 localEuler_;
  Vec3 localScale_{1, 1, 1};
  uint64_t stamp_ = 0;
  // The world matrix as of transform version worldVersion_ (computed once per change).
  mutable Affine world_;
  mutable uint64_t worldVersion_ = 0;
  mutable bool worldKnown_ = false;
  // The local matrix as of this transform's own stamp, and the world rotation as of its
  // version: worked out once per change instead of on every call up the whole chain.
  mutable Affine local_;
  mutable uint64_t localStamp_ = 0;
  mutable bool localKnown_ = false;
  // The version as of the moment the process-wide counter stood at versionAt_: while no
  // transform anywhere has changed since, it still holds.
  mutable uint64_t version_ = 0;
  mutable uint64_t versionAt_ = ~0ull;
  mutable float rotationZ_ = 0;
  mutable uint64_t rotationVersion_ = 0;
  mutable bool rotationKnown_ = false;
  void Touch();
};

/// Base of all behaviour. Every hook does nothing by default.
/// Bits of the per-frame phases a component takes part in.
constexpr uint8_t kUpdatePhase = 1, kLatePhase = 2, kFixedPhase = 4;
/// Set for components that override a contact or trigger hook (the physics world calls only
/// those).
constexpr uint8_t kContactHooks = 8;

class Component : public Object {
 public:
  ~Component() override;
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool hasContactHooks() const { return (phases_ & kContactHooks) != 0; }
  /// The component's type name, used for object names and log lines.
  virtual std::string TypeName() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  /// Starts a sequence owned by this component; it runs at once up to its first wait.
  SequenceId StartSequence(Sequence sequence);
  /// Starts a sequence from a callable (a lambda may capture; it is kept alive).
  template <class F>
  SequenceId StartSequenceFn(F fn) {
    auto holder = std::make_shared<F>(std::move(fn));
    return StartSequenceKeeping((*holder)(), holder);
  }
  void StopSequence(SequenceId id);
  void StopAllSequences();
  bool IsSequenceRunning(SequenceId id) const;

 private:
  SequenceId StartSequenceKeeping(Sequence sequence, std::shared_ptr<void> keepAlive);
  friend class GameObject;
  friend class SceneRuntime;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyNotified_ = false;  // OnDestroy has run (it runs once)
  bool hasSequences_ = false;     // it has started a sequence: destruction must look for it
  uint8_t phases_ = 0;  // kUpdatePhase | kLatePhase | kFixedPhase | kContactHooks it overrides
};

class GameObject final : public Object {
 public:
  GameObject(std::string name, Scene* scene);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c), PhasesOf<T>());
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// This object first, then its descendants depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : transform_.children())
      if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : transform_.children())
      ch->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  /// This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Changes whenever a component is added or removed (lets callers keep a filtered list).
  uint64_t componentsVersion() const { return componentsVersion_; }

 private:
  // The per-frame hooks a type overrides: only those components are visited in a phase
  // (most parts of a scene, renderers for instance, have none).
  template <class T>
  static constexpr uint8_t PhasesOf() {
    uint8_t phases = 0;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) phases |= kUpdatePhase;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) phases |= kLatePhase;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) phases |= kFixedPhase;
    using CollisionHook = void (Component::*)(const Collision&);
    using TriggerHook = void (Component::*)(Collider&);
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook> ||
        !std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook> ||
        !std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
        !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>)
      phases |= kContactHooks;
    return phases;
  }
  void Attach(std::unique_ptr<Component> c, uint8_t phases);
  friend class SceneRuntime;
  friend class Transform;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool destroyHooksStarted_ = false;  // its components have begun to hear OnDisable/OnDestroy
  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t componentsVersion_ = 0;
};

/// A named collection of top-level objects. The runtime holds the loaded scenes.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  /// Top-level objects in creation order.
  std::vector<GameObject*> RootObjects() const;

 private:
  friend class SceneRuntime;
  std::string name_;
  bool loaded_ = false;
};

// --- Object creation, destruction and lookup (the current runtime's scenes) ---

/// Raised each time a runtime starts. Per-process state of the game (single-instance
/// managers) keys on it, so a test's fresh runtime is a fresh process to the game.
uint64_t RuntimeGeneration();

/// Creates an empty, active, top-level object in the active scene.
GameObject& CreateObject(std::string name = "GameObject");
/// Destruction takes effect at the end of the frame (children go with their parent).
void Destroy(GameObject& obj);
void Destroy(Component& c);
/// Destruction takes effect at once. Destroying an object that is already being destroyed
/// (from one of its own hooks, or a descendant's) does nothing more: it goes once, when the
/// destruction under way ends. A hook may move a child whose hooks have not run yet out to a
/// surviving object: that child and its subtree stay. Nothing can be put under an object
/// that is being destroyed.
void DestroyImmediate(GameObject& obj);
/// The object stays alive when another scene is loaded.
void DontDestroyOnLoad(GameObject& obj);

/// All objects of all loaded scenes, in creation order (destroyed ones skipped).
std::vector<GameObject*> AllObjects();

/// The first active-and-enabled component of type T in the loaded scenes, or nullptr.
template <class T>
T* FindFirstActive() {
  for (GameObject* o : AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled() && !t->IsDestroyed()) return t;
  }
  return nullptr;
}

/// Objects built while a scope is alive are awoken (Awake, OnEnable) when the outermost scope
/// ends, so a loader can fill in component fields first.
class ConstructionScope {
 public:
  ConstructionScope();
  ~ConstructionScope();
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
};

/// Scene loading. Scenes are built by functions registered under their name.
using SceneBuilder = std::function<void()>;
void RegisterScene(const std::string& name, SceneBuilder build);
/// The scene new objects go to.
Scene& ActiveScene();

/// A background scene load. Progress climbs to 0.9 while the scene is prepared and
/// stops there while activation is held; releasing activation completes it.
class SceneLoad {
 public:
  float progress() const;
  bool isDone() const;
  bool allowActivation() const;
  void SetAllowActivation(bool allow);

 private:
  friend class SceneRuntime;
  struct State;
  std::shared_ptr<State> state_;
};
/// Loads a scene at once, replacing the current one (kept objects survive).
void LoadScene(const std::string& name);
/// Starts loading a scene in the background over the next frames.
SceneLoad LoadSceneAsync(const std::string& name, bool allowActivation);

}  // namespace qm
