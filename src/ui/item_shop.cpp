/*
 * Keeps one shop cell in step with the stored unlock data. Setting the cell's item reads its lock
 * state first and then builds the picture, because a locked skin shows a different one. A click on
 * an unlocked cell is passed to the shop view, which stores the choice and calls back to mark the
 * cell.
 */
#include "ui/item_shop.h"

#include "audio/sfx_manager.h"
#include "data/user_data.h"
#include "platform/log.h"
#include "startup/game_manager.h"
#include "ui/shop_pictures.h"
#include "ui/shop_view.h"
#include "ui/ui_manager.h"

namespace qm {

// The longer side becomes 180: 360 x 180 gives 180 x 90, and 100 x 200 gives 90 x 180. A size that
// is not positive falls back to the full square, which also avoids dividing by zero.
Vec2 ItemShop::FitPicture(float w, float h) {
  if (w <= 0 || h <= 0) return {180, 180};
  if (w > h) return {180, h * 180 / w};
  return {w * 180 / h, 180};
}

// An index beyond the end of the string counts as locked, as does a character other than '1'.
bool ItemShop::IsUnlockedIn(const std::string& data, int index) {
  return index >= 0 && static_cast<size_t>(index) < data.size() &&
         data[static_cast<size_t>(index)] == '1';
}

void ItemShop::SetItemShopInfo(int index, int type) {
  _itemIndex = index;
  _itemType = type;
  SetItemState();
  SetPicture();
  SelectItem(false);
}

void ItemShop::SetItemState() {
  const std::string data = _itemType == 1 ? UserData::_carTrailData() : UserData::_carSkinData();
  _isUnlocked = IsUnlockedIn(data, _itemIndex);
  if (GameObject* lock = _icLock.get()) lock->SetActive(!_isUnlocked);
}

void ItemShop::SetPicture() {
  GameObject* holder = _itemImage.get();
  GameManager* gm = GameManager::Instance();
  if (!holder || !gm) return;
  // Runs backwards because each removal shifts the later children down.
  for (int i = holder->transform().childCount() - 1; i >= 0; --i)
    DestroyImmediate(holder->transform().GetChild(i)->gameObject());
  const auto pick = [](const std::vector<PrefabPtr>& table, int i) -> PrefabPtr {
    return i >= 0 && static_cast<size_t>(i) < table.size() ? table[static_cast<size_t>(i)]
                                                           : nullptr;
  };
  // Trails look the same locked or unlocked. The shadow table starts at skin 1, so locked skin 3
  // takes entry 2.
  PrefabPtr sprite;
  if (_itemType == 1)
    sprite = pick(gm->_trailSprites, _itemIndex);
  else if (_isUnlocked)
    sprite = pick(gm->_carSkins, _itemIndex);
  else
    sprite = pick(gm->_carShadow, _itemIndex - 1);
  if (!sprite) {
    log::Warning("shop cell " + std::to_string(_itemIndex) + " of type " +
                 std::to_string(_itemType) + " has no picture");
    return;
  }
  GameObject& picture = sprite->Build(&holder->transform());
  const ShopPicture* info = picture.GetComponent<ShopPicture>();
  const Vec2 own = info ? info->pixelSize : Vec2{180, 180};
  const Vec2 shown = FitPicture(own.x, own.y);
  // One factor serves both axes, as the fit keeps the aspect: 360 shown at 180 gives 0.5.
  const float k = shown.x / own.x;
  picture.transform().SetLocalScale({k, k, 1});
  const UIRect* at = holder->GetComponent<UIRect>();
  const Vec2 center = at ? at->center : Vec2{540, 960};
  // Converts canvas pixels with y down into an offset from the canvas centre with y up.
  picture.transform().SetLocalPosition({center.x - 540, 960 - center.y, 0});
}

void ItemShop::SelectItem(bool isSelect) {
  if (GameObject* tick = _icTick.get()) tick->SetActive(isSelect);
  if (GameObject* frame = _selectedFrame.get()) frame->SetActive(isSelect);
}

void ItemShop::OnClick() {
  log::Info(std::string("on click:") + (_isUnlocked ? "True" : "False"));
  if (!_isUnlocked) return;
  if (UIManager* ui = UIManager::Instance())
    if (ShopView* shop = ui->_shopView.get()) shop->SelectItemShop(*this);
  if (SFXManager* sfx = SFXManager::Instance()) sfx->PlaySound(Config::SOUND_INDEX::BUTTON, 1);
}

// Touches the frame but not the tick, so the unlock run can light a cell without marking it as
// selected.
void ItemShop::ShowUnlockProgress(bool isTurn) {
  if (GameObject* frame = _selectedFrame.get()) frame->SetActive(isTurn);
}

void ItemShop::ShowEffectUnlockItem() {
  SetItemState();
  SetPicture();
}

}  // namespace qm
