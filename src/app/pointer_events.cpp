#include "app/pointer_events.h"

#include <algorithm>
#include <cmath>

namespace qm::app {

void PushPointer(GameWindow& window, Uint32 mouseType, Vec2 canvas, bool touch) {
  SDL_Event e{};
  if (touch) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window.window(), &w, &h);
    const Vec2 at = window.CanvasToWindow(canvas);
    e.type = mouseType == SDL_MOUSEBUTTONDOWN ? SDL_FINGERDOWN
             : mouseType == SDL_MOUSEBUTTONUP ? SDL_FINGERUP
                                              : SDL_FINGERMOTION;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = at.x / static_cast<float>(std::max(w - 1, 1));
    e.tfinger.y = at.y / static_cast<float>(std::max(h - 1, 1));
    e.tfinger.pressure = 1;
    e.tfinger.windowID = SDL_GetWindowID(window.window());
  } else {
    const Vec2 at = window.CanvasToWindow(canvas);
    e.type = mouseType;
    if (mouseType == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window.window());
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = static_cast<int>(std::lround(at.x));
      e.motion.y = static_cast<int>(std::lround(at.y));
    } else {
      e.button.windowID = SDL_GetWindowID(window.window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = mouseType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<int>(std::lround(at.x));
      e.button.y = static_cast<int>(std::lround(at.y));
    }
  }
  SDL_PushEvent(&e);
}

void ClickAt(GameWindow& window, Vec2 canvas) {
  PushPointer(window, SDL_MOUSEBUTTONDOWN, canvas, false);
  window.RunFrame();
  PushPointer(window, SDL_MOUSEBUTTONUP, canvas, false);
  window.RunFrame();
}

}  // namespace qm::app
