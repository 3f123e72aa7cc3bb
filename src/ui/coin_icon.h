#pragma once
// Icons drawn from shapes, shared by the screens.
#include <string>

#include "platform/ui.h"

namespace qm::ui {

/// A gold coin: rim, face and a shine, `size` pixels across, centred at `center`.
GameObject& CoinIcon(GameObject& parent, const std::string& name, Vec2 center, float size);
/// A padlock `size` pixels high.
GameObject& LockIcon(GameObject& parent, const std::string& name, Vec2 center, float size);
/// A tick mark in a green disc.
GameObject& TickIcon(GameObject& parent, const std::string& name, Vec2 center, float size);
/// A pointing hand: palm, a raised index finger and a cuff, the finger tip at `tip`.
GameObject& HandIcon(GameObject& parent, const std::string& name, Vec2 tip, float size);
/// A speaker; with `on` false a red strike crosses it.
GameObject& SpeakerIcon(GameObject& parent, const std::string& name, Vec2 center, float size,
                        bool on);
/// A phone with vibration marks; with `on` false a red strike crosses it.
GameObject& VibrateIcon(GameObject& parent, const std::string& name, Vec2 center, float size,
                        bool on);

}  // namespace qm::ui
