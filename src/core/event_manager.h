#pragma once
// The hub of the three game events: start, reset and win.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/config.h"
#include "core/singleton.h"

namespace qm {

/// A list of parameterless callbacks, each identified by its receiver and operation so
/// that the receiver can remove exactly the entry it added.
class GameEvent {
 public:
  template <class C>
  void Add(C& receiver, void (C::*operation)()) {
    Entry e{&receiver, KeyOf(operation), std::is_base_of_v<Object, C>, Liveness(receiver),
            [&receiver, operation] { (receiver.*operation)(); }};
    auto next = std::make_shared<std::vector<Entry>>(*entries_);
    next->push_back(std::move(e));
    entries_ = std::move(next);
  }
  /// Removes the most recently added matching entry; nothing when there is none.
  template <class C>
  void Remove(C& receiver, void (C::*operation)()) {
    const void* r = &receiver;
    auto key = KeyOf(operation);
    for (size_t i = entries_->size(); i-- > 0;) {
      const Entry& e = (*entries_)[i];
      if (e.receiver == r && e.key == key) {
        auto next = std::make_shared<std::vector<Entry>>(*entries_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        entries_ = std::move(next);
        return;
      }
    }
  }
  /// Calls the subscribers in subscription order. The list is read once: entries added or
  /// removed during the call take effect from the next one.
  void Invoke() const;
  size_t size() const { return entries_->size(); }

 private:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  template <class M>
  static Key KeyOf(M operation) {
    static_assert(sizeof(M) <= sizeof(Key));
    Key k{};
    std::memcpy(k.data(), &operation, sizeof(M));
    return k;
  }
  template <class C>
  static std::weak_ptr<bool> Liveness(C& receiver) {
    if constexpr (std::is_base_of_v<Object, C>) return static_cast<const Object&>(receiver).Token();
    return {};
  }
  struct Entry {
    const void* receiver;
    Key key;
    bool isEngineObject;
    std::weak_ptr<bool> alive;  // a destroyed receiver is skipped, never called
    std::function<void()> call;
  };
  std::shared_ptr<const std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
};

class EventManager : public Singleton<EventManager> {
 public:
  GameEvent onGameStart;
  GameEvent onGameReset;
  GameEvent onGameWin;

  /// Calls every subscriber of the selected event; a value outside the enumeration does nothing.
  void EmitGameEvent(Config::EVENT_TYPE eventType);
};

}  // namespace qm
