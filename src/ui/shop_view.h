#pragma once
// The shop: two tabs (car skins, trails) of item cells. Items are unlocked only at random,
// 300 coins a time, after a highlight that runs over the locked cells; a rewarded advert
// gives 100 coins. Closing the shop rebuilds the level with the chosen skin and trail.
#include <array>
#include <vector>

#include "platform/resources.h"
#include "ui/popup.h"

namespace qm {

class ItemShop;

class ShopView : public Popup {
 public:
  std::string TypeName() const override { return "ShopView"; }
  static constexpr int kUnlockPrice = 300;
  static constexpr int kAdvertCoins = 100;

  std::array<Ref<ScrollRect>, 2> _listScroll;
  std::array<Ref<GameObject>, 2> _listTabMask;
  PrefabPtr _prefItemShop;
  /// Holder of the large picture of the selected skin.
  Ref<GameObject> _imgPreview;
  Ref<ItemShop> _selectedItemShop;
  int _selectedTab = 0;
  std::array<std::vector<Ref<ItemShop>>, 2> _listItemShop;
  Ref<Button> _btnUnlock;
  Ref<TextLabel> _coinShopText;
  /// Unlock button face and coin colour: [0] an unlock is possible, [1] it is not.
  std::array<Color, 2> _listUnlockBG{};
  std::array<Color, 2> _listUnlockCoin{};
  Ref<Image> _unlockFace;
  Ref<CanvasGroup> _coinUnlock;
  Ref<GameObject> _icCoin;
  Ref<GameObject> _btnAds;
  Ref<GameObject> _coinParent;
  bool isRunVFX = false;

  /// The scroll position that shows the row of cell `index` in a tab of `count` cells.
  static float ScrollPositionFor(int index, int count);

  void LoadShopData();
  void OnFadeIn() override;
  void OnClickHide() override;
  void OnClickTab(int tabIndex);
  void SelectItemShop(ItemShop& itemShop);
  void UnlockRandom();
  void OnClickRewardAds();
  void SetPreview();
  void UpdateCoinShop();
  bool CheckAvailableUnlock() const;
  void SetupUnlockButton();
  void UnlockItem(ItemShop& itemShop);

  /// Fisher-Yates in place with the game's seeded generator; returns the same list.
  template <class T>
  static std::vector<T>& ShuffleList(std::vector<T>& list);

 private:
  Sequence ShowUnlockRandom();
  Sequence ShowCoinEffect(int numbOfCoin, Vec2 startPos);
  void ScrollTo(const ItemShop& item);
};

/// The shop hint: one button that opens the shop.
class ShopHintView : public Popup {
 public:
  std::string TypeName() const override { return "ShopHintView"; }
  void OnClickShop();
};

}  // namespace qm
