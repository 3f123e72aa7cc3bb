#pragma once
// Pointer events pushed through SDL's queue, as the mouse or a finger would make them: how
// `timedemo` and the window tests play a level without a person at the mouse.
#include "app/game_window.h"

namespace qm::app {

/// Pushes one press, motion or release (`mouseType` is the mouse event's type) at a point of
/// the logical canvas; `touch` sends the first finger's event instead.
void PushPointer(GameWindow& window, Uint32 mouseType, Vec2 canvas, bool touch);

/// A left click at a point of the canvas: press, a frame, release, a frame.
void ClickAt(GameWindow& window, Vec2 canvas);

}  // namespace qm::app
