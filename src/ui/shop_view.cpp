/*
 * Runs the shop screen: two tabs of cells, the selected item, a random unlock paid in coins and
 * coins earned from adverts. The cells must be loaded before anything can be selected; after that,
 * tab changes, cell clicks and unlocks go through SelectItemShop, which stores the choice and
 * refreshes marks, scroll and preview. User data holds the balance, the selection and the unlock
 * strings, and the screen is redrawn from it. While isRunVFX is set, closing and changing tabs are
 * refused, so an unlock run keeps working on the tab it started with.
 */
#include "ui/shop_view.h"

#include <cmath>
#include <string>

#include "ads/ad_mob_banner.h"
#include "ads/mediation_manager.h"
#include "audio/sfx_manager.h"
#include "data/user_data.h"
#include "level/game_controller.h"
#include "platform/random.h"
#include "startup/game_manager.h"
#include "ui/coin_flight.h"
#include "ui/coin_icon.h"
#include "ui/item_shop.h"
#include "ui/shop_pictures.h"
#include "ui/ui_manager.h"

namespace qm {
namespace {

void Play(Config::SOUND_INDEX sound) {
  if (SFXManager* sfx = SFXManager::Instance()) sfx->PlaySound(sound, 1);
}

std::string UnlockData(int tab) {
  return tab == 1 ? UserData::_carTrailData() : UserData::_carSkinData();
}

// Falls back to the middle of the canvas when the object or its rectangle is absent.
Vec2 CenterOf(const GameObject* obj) {
  const UIRect* rect = obj ? obj->GetComponent<UIRect>() : nullptr;
  return rect ? rect->center : Vec2{540, 960};
}

}  // namespace

// Swaps each place with a random one from itself to the end. It relies on the integer Range
// leaving out its upper bound, since j is used as an index.
template <class T>
std::vector<T>& ShopView::ShuffleList(std::vector<T>& list) {
  const int count = static_cast<int>(list.size());
  for (int i = 0; i < count; ++i) {
    const int j = random::Range(i, count);
    std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
  }
  return list;
}
// The template's body is in this file, so other files can link only against the types instantiated
// here.
template std::vector<int>& ShopView::ShuffleList(std::vector<int>&);
template std::vector<Ref<ItemShop>>& ShopView::ShuffleList(std::vector<Ref<ItemShop>>&);

// Maps a cell's row to a scroll position where 1 is the top. With seven cells, rows is 2: index 0
// gives 1, index 4 gives 0.5 and index 6 gives 0, the bottom.
float ShopView::ScrollPositionFor(int index, int count) {
  const int r = index / 3;
  const int rows = count / 3;
  // A tab of fewer than three cells has a single row: it is always at the top.
  if (rows == 0) return 1;
  return std::fabs(1 - static_cast<float>(r) / static_cast<float>(rows));
}

void ShopView::LoadShopData() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !_prefItemShop) return;
  const size_t counts[2] = {gm->_carSkins.size(), gm->_trailSprites.size()};
  for (int tab = 0; tab < 2; ++tab) {
    ScrollRect* scroll = _listScroll[static_cast<size_t>(tab)].get();
    GameObject* content = scroll ? scroll->content.get() : nullptr;
    if (!content) continue;
    const UIRect* area = scroll->gameObject().GetComponent<UIRect>();
    // The centre less half the size is the top left corner, as y grows downward.
    const Vec2 top = area ? area->center - area->size * 0.5f : Vec2{120, 700};
    constexpr float kCell = 260;
    std::vector<Ref<ItemShop>> cells;
    // Cell 4 is in column 1 and row 1, so its centre is 420 right of and 400 below the corner.
    for (size_t i = 0; i < counts[tab]; ++i) {
      // The grid: three cells a row, from the top of the view.
      const Vec2 at = top + Vec2{kCell * (0.5f + static_cast<float>(i % 3)) + 30,
                                 kCell * (0.5f + static_cast<float>(i / 3)) + 10};
      GameObject& obj = _prefItemShop->Build(&content->transform());
      obj.SetName((tab == 0 ? "CarSkin0" : "Trail0") + std::to_string(i));
      obj.transform().SetLocalPosition({at.x - 540, 960 - at.y, 0});
      ItemShop* cell = obj.GetComponent<ItemShop>();
      if (!cell) continue;
      // The cell's rectangles sit at its place on the canvas, for the pointer and pictures.
      std::vector<UIRect*> rects;
      obj.GetComponentsInChildren<UIRect>(rects);
      // The shift assumes a prefab laid out around the canvas centre. It must come before
      // SetItemShopInfo, which places the picture by its holder's rectangle.
      for (UIRect* rect : rects) rect->center = rect->center + (at - Vec2{540, 960});
      // The rectangles now carry the offset; leaving it on the cell as well would move the picture
      // twice.
      obj.transform().SetLocalPosition({});
      cell->SetItemShopInfo(static_cast<int>(i), tab);
      cells.emplace_back(cell);
    }
    // The division rounds up, so a partly filled row counts: seven cells need three rows, 800
    // pixels.
    scroll->contentHeight = kCell * std::ceil(static_cast<float>(counts[tab]) / 3) + 20;
    _listItemShop[static_cast<size_t>(tab)] = std::move(cells);
  }
}

// Returns to the tab used last. OnClickTab selects the stored item again, which brings marks and
// preview in line with user data, and it also plays the button sound.
void ShopView::OnFadeIn() {
  Popup::OnFadeIn();
  OnClickTab(_selectedTab);
  UpdateCoinShop();
}

void ShopView::OnClickHide() {
  // Tested before the map is loaded, so a refused click has no effect at all.
  if (!_isAllowClick || isRunVFX) return;
  if (GameController* gc = GameController::Instance()) gc->LoadMap();
  OnFadeOut(nullptr);
  Play(Config::SOUND_INDEX::BUTTON);
  if (AdMobBanner* banner = AdMobBanner::Instance()) banner->ReloadBanner();
}

void ShopView::OnClickTab(int tabIndex) {
  if (isRunVFX) return;
  if (tabIndex < 0 || tabIndex > 1) return;
  _selectedTab = tabIndex;
  for (int t = 0; t < 2; ++t) {
    if (ScrollRect* s = _listScroll[static_cast<size_t>(t)].get())
      s->gameObject().SetActive(t == tabIndex);
    if (GameObject* m = _listTabMask[static_cast<size_t>(t)].get()) m->SetActive(t != tabIndex);
  }
  const int selected = tabIndex == 1 ? UserData::_selectedTrail() : UserData::_selectedSkin();
  const auto& cells = _listItemShop[static_cast<size_t>(tabIndex)];
  // A stored index with no live cell leaves the current selection as it is.
  if (selected >= 0 && static_cast<size_t>(selected) < cells.size())
    if (ItemShop* cell = cells[static_cast<size_t>(selected)].get()) SelectItemShop(*cell);
  // Each tab has its own unlock string, so the button must be worked out again after a change.
  SetupUnlockButton();
  Play(Config::SOUND_INDEX::BUTTON);
}

void ShopView::SelectItemShop(ItemShop& itemShop) {
  // Stored first, because SetPreview reads the skin back from user data.
  if (itemShop._itemType == 1)
    UserData::_selectedTrail(itemShop._itemIndex);
  else
    UserData::_selectedSkin(itemShop._itemIndex);
  _selectedItemShop = &itemShop;
  // Only the item's own tab is updated, so each tab keeps its own mark.
  for (const Ref<ItemShop>& ref : _listItemShop[static_cast<size_t>(itemShop._itemType == 1)])
    if (ItemShop* cell = ref.get()) cell->SelectItem(cell == &itemShop);
  ScrollTo(itemShop);
  SetPreview();
}

// Uses the open tab's scroll and cell count, so the item has to belong to that tab.
void ShopView::ScrollTo(const ItemShop& item) {
  ScrollRect* scroll = _listScroll[static_cast<size_t>(_selectedTab)].get();
  if (!scroll) return;
  const int count = static_cast<int>(_listItemShop[static_cast<size_t>(_selectedTab)].size());
  scroll->SetVerticalNormalizedPosition(ScrollPositionFor(item._itemIndex, count));
}

void ShopView::SetPreview() {
  // Only skins have a preview; on the trail tab the last car stays in place.
  if (_selectedTab != 0) return;
  GameObject* holder = _imgPreview.get();
  GameManager* gm = GameManager::Instance();
  if (!holder || !gm) return;
  const int skin = UserData::_selectedSkin();
  // Checked before the old picture is destroyed, so a bad index keeps it.
  if (skin < 0 || static_cast<size_t>(skin) >= gm->_carSkins.size()) return;
  for (int i = holder->transform().childCount() - 1; i >= 0; --i)
    DestroyImmediate(holder->transform().GetChild(i)->gameObject());
  GameObject& picture = gm->_carSkins[static_cast<size_t>(skin)]->Build(&holder->transform());
  const Vec2 center = CenterOf(holder);
  picture.transform().SetLocalScale({1.3f, 1.3f, 1});
  picture.transform().SetLocalPosition({center.x - 540, 960 - center.y, 0});
}

void ShopView::UpdateCoinShop() {
  if (TextLabel* label = _coinShopText.get()) label->SetText(std::to_string(UserData::_coin()));
  if (GameController* gc = GameController::Instance()) gc->OnCheckNotifyShop();
}

// Needs the price in coins and at least one '0' in the open tab's unlock string.
bool ShopView::CheckAvailableUnlock() const {
  return UserData::_coin() >= kUnlockPrice &&
         UnlockData(_selectedTab).find('0') != std::string::npos;
}

void ShopView::SetupUnlockButton() {
  const bool a = CheckAvailableUnlock();
  if (Button* b = _btnUnlock.get()) b->interactable = a;
  if (Image* face = _unlockFace.get()) face->color = _listUnlockBG[a ? 0 : 1];
  if (CanvasGroup* coin = _coinUnlock.get()) coin->SetAlpha(a ? 1.0f : 0.45f);
}

void ShopView::UnlockRandom() {
  // Disabled before the coroutine starts, so a second press cannot start another run.
  if (Button* b = _btnUnlock.get()) b->interactable = false;
  if (ItemShop* cell = _selectedItemShop.get()) cell->ShowUnlockProgress(false);
  StartSequence(ShowUnlockRandom());
  Play(Config::SOUND_INDEX::BUTTON);
}

Sequence ShopView::ShowUnlockRandom() {
  isRunVFX = true;
  std::vector<Ref<ItemShop>> locked;
  for (const Ref<ItemShop>& ref : _listItemShop[static_cast<size_t>(_selectedTab)])
    if (ItemShop* cell = ref.get(); cell && !cell->_isUnlocked) locked.push_back(ref);
  ShuffleList(locked);
  const size_t n = locked.size();
  // Lights the locked cells one at a time in shuffled order, three times over. With four locked
  // cells that is 12 steps of 0.1 s.
  for (int pass = 0; pass < 3 && n > 0; ++pass) {
    for (size_t k = 0; k < n; ++k) {
      if (ItemShop* c = locked[k].get()) c->ShowUnlockProgress(true);
      if (k > 0) {
        if (ItemShop* c = locked[k - 1].get()) c->ShowUnlockProgress(false);
      } else if (n > 1) {
        // At the start of a pass the previous light is on the last cell. A single cell is left
        // out, since it would switch itself off.
        if (ItemShop* c = locked[n - 1].get()) c->ShowUnlockProgress(false);
      }
      co_await WaitSeconds(0.1);
    }
  }
  if (Button* b = _btnUnlock.get()) b->interactable = true;
  // Nothing locked (the string and the cells disagree): nothing is sold.
  if (n > 0) {
    if (n > 1)
      if (ItemShop* c = locked[n - 1].get()) c->ShowUnlockProgress(false);
    // The prize is a draw of its own, not the cell where the light stopped.
    ItemShop* chosen = locked[static_cast<size_t>(random::Range(0, static_cast<int>(n)))].get();
    if (chosen) {
      UnlockItem(*chosen);
      UserData::_coin(UserData::_coin() - kUnlockPrice);
    }
  }
  // Both calls read the balance, so they follow the payment; the second also sets the button's
  // final state.
  UpdateCoinShop();
  SetupUnlockButton();
  isRunVFX = false;
}

void ShopView::UnlockItem(ItemShop& itemShop) {
  SelectItemShop(itemShop);
  if (UserData* data = UserData::Instance()) {
    if (itemShop._itemType == 1)
      data->SetTrailUnlockStatus(itemShop._itemIndex, 1);
    else
      data->SetSkinUnlockStatus(itemShop._itemIndex, 1);
  }
  ScrollTo(itemShop);
  // The order matters: the state is read from the string changed above, and the picture depends on
  // the state.
  itemShop.SetItemState();
  itemShop.SetPicture();
}

void ShopView::OnClickRewardAds() {
  Play(Config::SOUND_INDEX::BUTTON);
  MediationManager* ads = MediationManager::Instance();
  if (!ads) return;
  // The answer may come after the view is gone, which the Ref reveals.
  Ref<ShopView> self = this;
  ads->ShowRewarded([self](bool ok) {
    ShopView* shop = self.get();
    if (!ok || !shop) return;
    // The coins are credited before the effect starts, so the balance does not depend on the
    // animation finishing.
    UserData::_coin(UserData::_coin() + kAdvertCoins);
    shop->UpdateCoinShop();
    shop->SetupUnlockButton();
    shop->StartSequence(shop->ShowCoinEffect(10, CenterOf(shop->_btnAds.get())));
  });
}

Sequence ShopView::ShowCoinEffect(int numbOfCoin, Vec2 startPos) {
  GameObject* parent = _coinParent.get();
  if (!parent) co_return;
  const std::vector<Ref<GameObject>> coins = ui::BurstCoins(*parent, numbOfCoin, startPos, 100);
  // Longer than the 0.2 s burst, so the coins are at rest before their flight. With ten coins the
  // last lands about 1.95 s after the start.
  co_await WaitSeconds(0.5);
  Play(Config::SOUND_INDEX::COIN);
  Ref<ShopView> self = this;
  // Copied into the callback, because the vector ends with this coroutine while the coins are
  // still flying.
  const size_t count = coins.size();
  ui::FlyCoins(coins, CenterOf(_icCoin.get()) - startPos, [self, count](GameObject*, size_t i) {
    if (i + 1 == count)
      if (ShopView* shop = self.get()) shop->UpdateCoinShop();
  });
}

void ShopHintView::OnClickShop() {
  // The qualified call runs the base hide directly, and the shop is requested without waiting for
  // the animation.
  Popup::OnClickHide();
  if (UIManager* ui = UIManager::Instance()) ui->ShowShopView();
}

}  // namespace qm
