/*
 * Copies the advert test flag between its global and a switch, and turns a typed level number into
 * a jump.
 */
#include "level/debug_panel.h"

#include "core/config.h"
#include "data/user_data.h"
#include "level/game_controller.h"
#include "ui/ui_manager.h"

namespace qm {

void Test::Start() {
  if (Toggle* t = toggle.get()) t->SetIsOn(CONFIG::IS_HACK_ADS, false);
}

void Test::OnChange() {
  if (Toggle* t = toggle.get()) CONFIG::IS_HACK_ADS = t->isOn();
}

void Test::EndInput() {
  if (!input) return;
  int level = 0;
  if (!GameController::ReadDebugLevel(input->text, level)) return;
  // Stored before LoadMap, which reads the level back to pick the map.
  UserData::_currentLevel(level);
  if (GameController* gc = GameController::Instance()) gc->LoadMap();
  if (UIManager* ui = UIManager::Instance()) ui->Settings().OnClickClose();
}

}  // namespace qm
