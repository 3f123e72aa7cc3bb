/*
 * Flips the stored sound and vibration flags and redraws the icons from what was stored.
 */
#include "ui/setting_view.h"

#include "ads/ad_mob_banner.h"
#include "ads/mediation_manager.h"
#include "audio/sfx_manager.h"
#include "data/user_data.h"

namespace qm {
namespace {
// Entry 0 is the icon for on and entry 1 the icon for off.
void ShowIcons(const std::array<Ref<GameObject>, 2>& icons, int flag) {
  // A stored value other than 0 or 1 shows neither icon.
  if (GameObject* on = icons[0].get()) on->SetActive(flag == 1);
  if (GameObject* off = icons[1].get()) off->SetActive(flag == 0);
}
}  // namespace

void SettingView::CheckButtonState() {
  ShowIcons(_iconSound, UserData::_isSound());
  ShowIcons(_iconVibrate, UserData::_isVibration());
}

void SettingView::OnClickSound() {
  // Zero becomes 1 and every other value becomes 0. The flag is stored before the click is played,
  // so the click already follows the new setting.
  UserData::_isSound(UserData::_isSound() == 0 ? 1 : 0);
  CheckButtonState();
  PlayButton();
}

void SettingView::OnClickVibrate() {
  UserData::_isVibration(UserData::_isVibration() == 0 ? 1 : 0);
  CheckButtonState();
  PlayButton();
  if (SFXManager* sfx = SFXManager::Instance()) sfx->VibrateFX();
}

void SettingView::OnClickClose() {
  OnClickHide();
  if (AdMobBanner* banner = AdMobBanner::Instance()) banner->ReloadBanner();
}

}  // namespace qm
