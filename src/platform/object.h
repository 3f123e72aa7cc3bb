#pragma once
// Liveness of engine objects and safe references to them.
//
// Every scene object and component carries a liveness token. A Ref<T> watches that
// token: once the engine has destroyed the object, the Ref compares equal to none and
// get() returns nullptr, so a stale reference never dangles.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace qm {

class Object {
 public:
  Object() : token_(std::make_shared<bool>(true)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// True once the engine has carried out this object's destruction.
  bool IsDestroyed() const { return !token_ || !*token_; }
  /// True between a Destroy() request and the moment it takes effect, and while the
  /// engine is destroying the object.
  bool IsDestroyPending() const { return destroyPending_ || beingDestroyed_; }
  /// True while the engine runs this object's destruction hooks: any further destroy of
  /// it does nothing, since it is already going.
  bool IsBeingDestroyed() const { return beingDestroyed_; }

  /// The liveness token: true while the object lives. Read its value (lock, then test it):
  /// whoever holds it (Ref and tweens do) keeps it from expiring after the object is gone, so
  /// expiry alone tells nothing.
  std::weak_ptr<bool> Token() const { return token_; }

 protected:
  /// Called by the engine when destruction takes effect: every Ref turns to none.
  void MarkDestroyed() {
    if (token_) *token_ = false;
    token_.reset();
  }
  bool destroyPending_ = false;
  bool beingDestroyed_ = false;  // set before the first destruction hook runs

 private:
  std::shared_ptr<bool> token_;
  friend class SceneRuntime;
  template <class T>
  friend class Ref;
};

/// A reference that turns to none when its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Shares the token itself (one count up) rather than locking a weak copy of it: the same
  // token, or none once the object is destroyed.
  Ref(T* p) : ptr_(p) {
    if (p) token_ = static_cast<const Object*>(p)->token_;
  }
  Ref(T& p) : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.get()) {
    if (ptr_) token_ = static_cast<const Object*>(ptr_)->token_;
  }

  T* get() const {
    // The reference shares the token and reads its value: no atomic operation on this hot
    // path, and a token kept alive by others (tweens) still says the object is gone.
    return (token_ && *token_) ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<const bool> token_;
};

}  // namespace qm
