#pragma once
// Single-instance base of the game's managers.
//
// Instance() finds the one component of type T (searching the loaded scenes) or creates a
// bare object for it, and returns nullptr for good once a T has been destroyed: a manager
// torn down at shutdown is never brought back by a late caller.
#include "platform/scene.h"

namespace qm {
namespace detail {

template <class T, class Family>
class SingletonBase : public Component {
 public:
  /// The single instance, or nullptr once a component of type T has been destroyed.
  static T* Instance() {
    auto& s = State();
    if (s.isQuit) return nullptr;
    if (s.instance == nullptr) s.instance = FindFirstActive<T>();
    if (s.instance == nullptr) {
      GameObject& obj = CreateObject("");
      T& created = obj.AddComponent<T>();
      obj.SetName(created.TypeName());
      s.instance = &created;
    }
    return s.instance.get();
  }
  /// True when the remembered instance is a live component; never searches or creates.
  static bool Exists() { return State().instance != nullptr; }
  /// Forgets the remembered instance; the next Instance() searches again.
  void Reset() { State().instance = nullptr; }
  /// Marks T as quit. A manager that overrides OnDestroy without calling this keeps its
  /// type from quitting.
  void OnDestroy() override { State().isQuit = true; }

 protected:
  struct StateData {
    uint64_t generation = 0;
    Ref<T> instance;
    bool isQuit = false;
  };
  static StateData& State() {
    static StateData s;
    // A new runtime is a new process as far as the game is concerned.
    if (s.generation != RuntimeGeneration()) s = StateData{RuntimeGeneration(), nullptr, false};
    return s;
  }
};

struct GameFamily;
struct TidewellFamily;

}  // namespace detail

/// Base of the game's managers.
template <class T>
class Singleton : public detail::SingletonBase<T, detail::GameFamily> {};

/// The same base for the managers of the advertising and analytics layer; its state is its own.
template <class T>
class TW_Singleton : public detail::SingletonBase<T, detail::TidewellFamily> {};

}  // namespace qm
