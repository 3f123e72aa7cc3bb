#pragma once
// The level screen of a fresh game with its popups, and taps on the screen's elements by
// pointer events, as the mouse or a finger would give them.
#include <string>

#include "ads/mediation_manager.h"
#include "data/user_data.h"
#include "level/game_controller.h"
#include "platform/input.h"
#include "support/game_fixture.h"
#include "ui/ui_manager.h"

namespace qm::test {

class ScreenTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int index = 0; index < 12; ++index) RegisterFixtureMap(index, {});
  }
  /// A press and release at a canvas pixel, a frame apart.
  void TapAt(Vec2 pixel) {
    input::InjectPointerDown(pixel);
    Frames(1);
    input::InjectPointerUp(pixel);
    Frames(1);
  }
  /// Taps the centre of an object's rectangle (it must have one).
  void Tap(const GameObject* obj) {
    ASSERT_NE(obj, nullptr);
    const UIRect* rect = obj->GetComponent<UIRect>();
    ASSERT_NE(rect, nullptr) << obj->name();
    TapAt(rect->center);
  }
  /// A descendant by name, searched depth first.
  static GameObject* Find(const GameObject& root, const std::string& name) {
    for (Transform* child : root.transform().children()) {
      if (child->gameObject().name() == name) return &child->gameObject();
      if (GameObject* found = Find(child->gameObject(), name)) return found;
    }
    return nullptr;
  }
  int ButtonSounds() {
    int n = 0;
    for (const std::string& name : Audio().OneShotNames())
      if (name.find("button") != std::string::npos && name.find("trigger") == std::string::npos)
        ++n;
    return n;
  }
  static bool Shown(const GameObject* obj) { return obj && obj->activeInHierarchy(); }
};

}  // namespace qm::test
