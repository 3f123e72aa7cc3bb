#pragma once
// One cell of the shop: an item's picture, its lock, and the tick and frame of the selected
// cell.
#include "platform/ui.h"

namespace qm {

class ItemShop : public Component {
 public:
  std::string TypeName() const override { return "ItemShop"; }
  int _itemIndex = 0;
  int _itemType = 0;  // 0 skin, 1 trail
  /// Holder of the picture; rebuilt when the cell's state changes.
  Ref<GameObject> _itemImage;
  Ref<GameObject> _icTick;
  Ref<GameObject> _icLock;
  bool _isUnlocked = false;
  Ref<GameObject> _selectedFrame;

  /// The size a picture of w x h pixels is shown at: fitted into 180 x 180, aspect kept.
  static Vec2 FitPicture(float w, float h);
  /// Whether item `index` is unlocked in a stored unlock string.
  static bool IsUnlockedIn(const std::string& data, int index);

  void SetItemShopInfo(int index, int type);
  void SetItemState();
  void SetPicture();
  void SelectItem(bool isSelect);
  void OnClick();
  void ShowUnlockProgress(bool isTurn);
  void ShowEffectUnlockItem();
};

}  // namespace qm
