/*
 * Turns an event code into calls to the subscribers of that event.
 */
#include "core/event_manager.h"

namespace qm {

void GameEvent::Invoke() const {
  // Holding the pointer keeps this list alive while a callback's Add or Remove puts a new one in
  // place.
  auto snapshot = entries_;
  for (const Entry& e : *snapshot) {
    if (!e.isEngineObject) {
      e.call();
    } else if (auto alive = e.alive.lock(); alive && *alive) {
      e.call();
    }
  }
}

void EventManager::EmitGameEvent(Config::EVENT_TYPE eventType) {
  switch (eventType) {
    case Config::EVENT_TYPE::GAME_START:
      onGameStart.Invoke();
      break;
    case Config::EVENT_TYPE::GAME_RESET:
      onGameReset.Invoke();
      break;
    case Config::EVENT_TYPE::GAME_WIN:
      onGameWin.Invoke();
      break;
  }
}

}  // namespace qm
