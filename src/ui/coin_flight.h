#pragma once
// The coin burst the screens play when coins are paid: coins pop out around a point, then fly
// one after another to the balance.
#include <functional>
#include <vector>

#include "platform/scene.h"

namespace qm::ui {

/// Makes `count` coins under `parent` at `start`, each moved out by a random offset within
/// ±0.4 × `burstPixels`.
std::vector<Ref<GameObject>> BurstCoins(GameObject& parent, int count, Vec2 start,
                                        float burstPixels);
/// Flies each coin by `offset` (pixels, y down) over 1 s, 0.05 s apart. `onLanded` hears each
/// coin's index as it lands (with the coin, or nullptr if it is gone); the coin is then hidden
/// and destroyed at the end of the frame, outside the tween engine's step.
void FlyCoins(const std::vector<Ref<GameObject>>& coins, Vec2 offset,
              std::function<void(GameObject* coin, size_t index)> onLanded);

}  // namespace qm::ui
