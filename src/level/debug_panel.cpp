#include "level/debug_panel.h"

#include "core/config.h"
#include "data/user_data.h"
#include "level/game_controller.h"
#include "platform/log.h"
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
  if (!GameController::ParseLevel(input->text, level)) return;
  if (level < 1) {
    log::Warning("debug level input " + std::to_string(level) + " ignored: levels start at 1");
    return;
  }
  UserData::_currentLevel(level);
  if (GameController* gc = GameController::Instance()) gc->LoadMap();
  if (UIManager* ui = UIManager::Instance()) ui->Settings().OnClickClose();
}

}  // namespace qm
