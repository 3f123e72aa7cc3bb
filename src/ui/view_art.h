#pragma once
// The popup views as prefabs built by code under "Views/...": each screen's layout and art,
// drawn from panels, icons and text on the 1080 x 1920 canvas.
namespace qm {

/// Registers "Views/WinView", "Views/ShopView", "Views/SettingView", "Views/TutorialView",
/// "Views/ShopHintView", "Views/ItemShop", "Views/Toast", "Views/RacerFrame", the tutorial
/// hints and the shop pictures.
void RegisterViewPrefabs();

}  // namespace qm
