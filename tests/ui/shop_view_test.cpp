// The shop: the unlock button's states, the random unlock (never an owned item, each locked
// one as likely), selection, the scroll position and picture sizes, the free coins.
#include <gtest/gtest.h>

#include <array>

#include "actors/car.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "ui/item_shop.h"
#include "ui/screen_fixture.h"

namespace qm {
namespace {

class ShopViewTest : public test::ScreenTest {
 protected:
  ShopView& Shop() { return *Ui().Shop(); }
  // Opens the shop through its real button, then waits half a second for the entry animation,
  // since clicks are refused until it is over.
  void OpenShop() {
    Tap(Controller()._btnShop.get());
    RunSeconds(0.5);
  }
  ItemShop& Cell(int tab, int i) { return *Shop()._listItemShop[tab][static_cast<size_t>(i)]; }
};

TEST(ShopFormulas, ScrollPositionForSevenCells) {
  // Seven cells in rows of three make three rows, and the position falls from 1 at the top to 0 at
  // the bottom. Cell 5 is in row 1, so it gets 1 - 1/2 = 0.5; cell 6 is alone in row 2 and gets 0.
  const std::pair<int, float> cases[] = {{0, 1}, {2, 1}, {3, 0.5f}, {5, 0.5f}, {6, 0}};
  for (auto [index, position] : cases)
    EXPECT_FLOAT_EQ(ShopView::ScrollPositionFor(index, 7), position) << "cell " << index;
  // Two cells make a single row, where dividing by the number of rows less one would divide by
  // zero.
  EXPECT_FLOAT_EQ(ShopView::ScrollPositionFor(1, 2), 1) << "one short row stays at the top";
}

TEST(ShopFormulas, PicturesFitIn180KeepingTheirAspect) {
  struct Case {
    Vec2 own, shown;
  };
  // The longer side becomes 180: 360x180 is halved to 180x90, 100x200 is scaled by 0.9 to 90x180,
  // and 50x50 is enlarged by 3.6 to fill the square.
  const Case cases[] = {{{360, 180}, {180, 90}}, {{100, 200}, {90, 180}}, {{50, 50}, {180, 180}}};
  for (const Case& c : cases) {
    const Vec2 got = ItemShop::FitPicture(c.own.x, c.own.y);
    EXPECT_FLOAT_EQ(got.x, c.shown.x);
    EXPECT_FLOAT_EQ(got.y, c.shown.y);
  }
}

TEST_F(ShopViewTest, FreshInstallOwnsTheFirstItemOfEachTabAndLocksTheRest) {
  StartLevel(2);
  OpenShop();
  for (int tab = 0; tab < 2; ++tab) {
    // An assertion that stops the test, because Cell indexes the list without a bounds check.
    ASSERT_EQ(Shop()._listItemShop[tab].size(), 7u);
    EXPECT_TRUE(Cell(tab, 0)._isUnlocked);
    for (int i = 1; i < 7; ++i) {
      EXPECT_FALSE(Cell(tab, i)._isUnlocked);
      EXPECT_TRUE(Cell(tab, i)._icLock->activeSelf());
    }
  }
  EXPECT_TRUE(Shown(Cell(0, 0)._icTick.get())) << "the stored skin is selected";
}

TEST_F(ShopViewTest, TheUnlockButtonNeedsThreeHundredCoinsAndSomethingLocked) {
  struct Case {
    int coins;
    const char* skins;
    bool enabled;
  };
  // One coin short, exactly the price, and plenty of coins with nothing left to buy.
  const Case cases[] = {{299, "1000000", false}, {300, "1000000", true}, {5000, "1111111", false}};
  StartLevel(2);
  OpenShop();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins, skins " + c.skins);
    UserData::_coin(c.coins);
    UserData::_carSkinData(c.skins);
    // The stored values were changed behind the shop's back, so the button is told to work out its
    // state again.
    Shop().SetupUnlockButton();
    EXPECT_EQ(Shop()._btnUnlock->interactable, c.enabled);
    // Background 0 is the enabled look and 1 the disabled one.
    EXPECT_EQ(Shop()._unlockFace->color, Shop()._listUnlockBG[c.enabled ? 0 : 1]);
  }
  // The other tab still has locked trails.
  Shop().OnClickTab(1);
  // The last case left 5000 coins, so on this tab the button depends on the trails alone.
  EXPECT_TRUE(Shop()._btnUnlock->interactable);
}

TEST_F(ShopViewTest, UnlockingTheLastLockedSkinCostsThreeHundredAndDisablesTheButton) {
  // One character per skin, '1' for owned: skin 5 is the single locked one, which makes the random
  // pick certain. It is stored before the shop is made so the cells start out with it.
  UserData::_carSkinData("1111101");
  StartLevel(2);
  UserData::_coin(700);
  OpenShop();
  Tap(&Shop()._btnUnlock->gameObject());
  // The flag is up while the highlight runs, and the calls below rely on that to be ignored.
  EXPECT_TRUE(Shop().isRunVFX);
  // Tabs and close do nothing during the highlight; the single locked cell stays lit.
  Shop().OnClickTab(1);
  EXPECT_EQ(Shop()._selectedTab, 0);
  Shop().OnClickHide();
  EXPECT_TRUE(Shop().gameObject().activeSelf());
  RunSeconds(0.2);
  EXPECT_TRUE(Shown(Cell(0, 5)._selectedFrame.get()));
  RunSeconds(0.5);
  EXPECT_FALSE(Shop().isRunVFX);
  EXPECT_EQ(UserData::_carSkinData(), "1111111");
  // 700 - 300 = 400.
  EXPECT_EQ(UserData::_coin(), 400);
  // Unlocking also selects the new skin, with no tap on its cell.
  EXPECT_EQ(UserData::_selectedSkin(), 5);
  EXPECT_FALSE(Shown(Cell(0, 5)._icLock.get()));
  EXPECT_FALSE(Shop()._btnUnlock->interactable) << "nothing left to unlock on this tab";
  EXPECT_EQ(Shop()._coinShopText->text(), "400");
}

TEST_F(ShopViewTest, RandomUnlocksPickEachLockedItemAlikeAndNeverAnOwnedOne) {
  StartLevel(2);
  OpenShop();
  std::array<int, 7> picked{};
  // With three locked cells, 150 runs give an expected 50 picks each.
  constexpr int kRuns = 150;
  for (int run = 0; run < kRuns; ++run) {
    UserData::_carSkinData("1011010");  // locked: 1, 4, 6
    // The cells keep their own unlocked state, so after the store is reset they must read it
    // again, or the skin won in the previous run would still look owned.
    for (int i = 0; i < 7; ++i) Cell(0, i).SetItemState();
    UserData::_coin(300);
    Shop().SetupUnlockButton();
    Shop().UnlockRandom();
    // The highlight has to finish before the result is read and the next run resets the store.
    RunSeconds(1.0);
    ASSERT_FALSE(Shop().isRunVFX);
    const std::string after = UserData::_carSkinData();
    int changed = 0;
    for (int i = 0; i < 7; ++i)
      if (after[static_cast<size_t>(i)] != "1011010"[i]) {
        ++picked[static_cast<size_t>(i)];
        ++changed;
      }
    // Exactly one character may differ from the starting string; two would be a double unlock,
    // none a lost one.
    ASSERT_EQ(changed, 1) << after;
  }
  for (int owned : {0, 2, 3, 5}) EXPECT_EQ(picked[static_cast<size_t>(owned)], 0);
  // Chi-square against 50 each, two degrees of freedom: 13.8 is p = 0.001.
  double chi = 0;
  for (int locked : {1, 4, 6}) {
    const double d = picked[static_cast<size_t>(locked)] - kRuns / 3.0;
    // Adds the squared distance from 50, divided by 50. Picks of 60, 50 and 40 give 2 + 0 + 2 = 4
    // and pass; 75, 50 and 25 give 12.5 + 0 + 12.5 = 25 and fail.
    chi += d * d / (kRuns / 3.0);
  }
  EXPECT_LT(chi, 13.8) << picked[1] << " " << picked[4] << " " << picked[6];
}

TEST_F(ShopViewTest, BuyASkinWithTheMouseSelectItAndSeeItOnTheNextBuild) {
  StartLevel(2);
  // Exactly one price, so the balance must end at zero.
  UserData::_coin(300);
  OpenShop();
  EXPECT_EQ(ButtonSounds(), 1) << "the tab selection's click";
  Tap(&Shop()._btnUnlock->gameObject());
  RunSeconds(2.0);
  const int skin = UserData::_selectedSkin();
  // Skin 0 is owned from the start and cannot be the one unlocked.
  EXPECT_NE(skin, 0);
  EXPECT_EQ(UserData::_coin(), 0);
  // Back to the old skin by tapping its cell, then to the new one.
  Tap(&Cell(0, 0).gameObject());
  EXPECT_EQ(UserData::_selectedSkin(), 0);
  Tap(&Cell(0, skin).gameObject());
  EXPECT_EQ(UserData::_selectedSkin(), skin);
  // A locked cell does nothing.
  const int locked = skin == 1 ? 2 : 1;
  // Skin 0 and the bought one are owned, so cell 1 is locked, or cell 2 when skin 1 was the one
  // bought.
  Tap(&Cell(0, locked).gameObject());
  EXPECT_EQ(UserData::_selectedSkin(), skin);
  Tap(Find(Shop().gameObject(), "BtnClose"));
  RunSeconds(0.5);
  EXPECT_FALSE(Shop().gameObject().activeSelf());
  ASSERT_NE(PlayerCar(), nullptr);
  const std::string name = PlayerCar()->gameObject().name();
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix
  // and lets the name go on after the number.
  EXPECT_EQ(name.rfind("Car" + std::to_string(skin), 0), 0u) << name;
}

TEST_F(ShopViewTest, OpeningFromTheHintClicksTwice) {
  StartLevel(2);
  Ui().ShowShopHintView();
  RunSeconds(0.5);
  // Forgets the sounds made up to here, leaving the clicks of this one tap to be counted.
  Audio().ClearRequests();
  Tap(Find(Ui()._shopHintView->gameObject(), "BtnShop"));
  EXPECT_EQ(ButtonSounds(), 2) << "the hint's close, then the tab selection";
  RunSeconds(0.5);
  EXPECT_FALSE(Ui()._shopHintView->gameObject().activeSelf());
  EXPECT_TRUE(Ui().Shop()->gameObject().activeSelf());
}

TEST_F(ShopViewTest, FreeCoinsAddAHundredAndTheLabelCatchesUp) {
  StartLevel(2);
  UserData::_coin(20);
  OpenShop();
  WaitForRewarded();
  Tap(Shop()._btnAds.get());
  EXPECT_EQ(UserData::_coin(), 20) << "the reward waits for the advert";
  WatchAdvert();
  EXPECT_EQ(UserData::_coin(), 120);
  EXPECT_EQ(Shop()._coinShopText->text(), "120");
  // The reward sends ten coin objects flying under this parent; the balance and the label are
  // already right while they fly.
  EXPECT_EQ(Shop()._coinParent->transform().childCount(), 10);
  RunSeconds(2.2);
  // The coins must remove themselves, or each reward would leave ten more objects behind.
  EXPECT_EQ(Shop()._coinParent->transform().childCount(), 0);
}

// The list made longer than its view (500 px overhang) so it can scroll; all skins owned so a
// tap on a cell selects it.
class ShopScrollTest : public ShopViewTest {
 protected:
  ScrollRect& Scroll() { return *Shop()._listScroll[0]; }
  void SetUpLongList() {
    UserData::_carSkinData("1111111");
    StartLevel(2);
    OpenShop();
    // The overhang of 500 px sets the scale for the tests below: dragging by 250 px moves the
    // normalized position by 0.5.
    Scroll().contentHeight = Scroll().viewHeight + 500;
    Scroll().SetVerticalNormalizedPosition(1);
  }
  // Moves in four equal steps with a frame after each, so the list sees a pointer travelling and
  // not a jump from press to release.
  void Drag(Vec2 from, Vec2 to) {
    input::InjectPointerDown(from);
    Frames(1);
    for (int step = 1; step <= 4; ++step) {
      input::InjectPointerMove(from + (to - from) * (static_cast<float>(step) / 4));
      Frames(1);
    }
    input::InjectPointerUp(to);
    Frames(1);
  }
  // The centre of the cell's unscrolled place. Scrolling does not change it, so callers add the
  // list's shift themselves.
  Vec2 CellCenter(int i) { return Cell(0, i).gameObject().GetComponent<UIRect>()->center; }
};

TEST_F(ShopScrollTest, DraggingFollowsThePointerAndLetsTheCellUnderThePressGo) {
  SetUpLongList();
  struct Case {
    float dy, position;
  };
  // Up by half the overhang, down past the top, up past the bottom.
  const Case cases[] = {{-250, 0.5f}, {300, 1}, {-800, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dy);
    const float before = Scroll().verticalNormalizedPosition();
    // The cases run on from each other, so the press is moved to where cell 4 is drawn now. After
    // the first case the position is 0.5 and the cell is 250 px higher.
    const Vec2 from = CellCenter(4) + Vec2{0, -(1 - before) * 500};
    Drag(from, from + Vec2{0, c.dy});
    // The second case drags down 300 px with only 250 px left to the top, and the third drags up
    // 800 px against 500, so both must stop at the ends, 1 and 0.
    EXPECT_FLOAT_EQ(Scroll().verticalNormalizedPosition(), c.position);
    // The content's offset mirrors the position: 0 at the top, 250 halfway and 500 at the bottom.
    EXPECT_FLOAT_EQ(Scroll().content->transform().localPosition().y, (1 - c.position) * 500);
    EXPECT_EQ(UserData::_selectedSkin(), 0) << "a drag is not a click on the cell under it";
    EXPECT_FALSE(Cell(0, 4).gameObject().GetComponent<Button>()->isPressed);
  }
}

TEST_F(ShopScrollTest, TapsLandWhereTheScrolledCellsAreDrawn) {
  SetUpLongList();
  Drag({540, 1300}, {540, 1050});
  ASSERT_FLOAT_EQ(Scroll().verticalNormalizedPosition(), 0.5f);
  // Cell 6 is drawn 250 px above its place; cell 3 sits in that place before scrolling.
  TapAt(CellCenter(6) + Vec2{0, -250});
  // A result of 3 would mean that hits are tested against the unscrolled places.
  EXPECT_EQ(UserData::_selectedSkin(), 6);
}

TEST_F(ShopScrollTest, CellsScrolledOutOfTheViewAreNotHit) {
  SetUpLongList();
  Drag({540, 1300}, {540, 1050});
  // Cell 0 is now drawn above the view's top, over the tabs: the press goes to the tab.
  const Vec2 hidden = CellCenter(0) + Vec2{0, -250};
  const UIRect& view = *Scroll().gameObject().GetComponent<UIRect>();
  // Canvas y grows downwards, so a smaller y than the view's upper edge lies above it. Without
  // this check the tap might land inside the view and prove nothing.
  ASSERT_LT(hidden.y, view.center.y - view.size.y / 2);
  // Skin 0 is selected by default, so another one is chosen first; otherwise a wrong hit on cell 0
  // would change nothing.
  UserData::_selectedSkin(2);
  TapAt(hidden);
  EXPECT_EQ(UserData::_selectedSkin(), 2);
}

// The shapes of a built object's renderers, in hierarchy order, each as its local outline.
std::vector<std::vector<Vec2>> OutlinesOf(const GameObject& obj) {
  std::vector<ShapeRenderer*> shapes;
  obj.GetComponentsInChildren<ShapeRenderer>(shapes);
  std::vector<std::vector<Vec2>> out;
  for (const ShapeRenderer* s : shapes) out.push_back(s->Outline());
  return out;
}

TEST_F(ShopViewTest, PicturesAreTheCarModelsOwnShapesAndLockedOnesAreOneDarkInk) {
  StartLevel(2);
  for (int skin = 0; skin < 7; ++skin) {
    SCOPED_TRACE("skin " + std::to_string(skin));
    const std::string n = std::to_string(skin);
    GameObject& car = resources::LoadPrefab("Models/Cars/Car" + n)->Build(nullptr);
    GameObject& shown = resources::LoadPrefab("Sprites/CarSkins/Skin" + n)->Build(nullptr);
    const auto outlines = OutlinesOf(car);
    // Two empty lists would compare equal, so the car must have shapes for the checks below to
    // mean anything.
    ASSERT_FALSE(outlines.empty());
    EXPECT_EQ(OutlinesOf(shown), outlines);
    std::vector<Renderer*> parts;
    shown.GetComponentsInChildren<Renderer>(parts);
    for (const Renderer* r : parts) EXPECT_TRUE(r->drawnByUi) << "drawn in the picture only";
    // Shadows are numbered one behind the skins: Shadow0 belongs to skin 1 and Shadow5 to skin 6.
    // Skin 0 is owned from the start and has none here.
    if (skin > 0) {
      GameObject& locked =
          resources::LoadPrefab("Sprites/CarShadows/Shadow" + std::to_string(skin - 1))
              ->Build(nullptr);
      EXPECT_EQ(OutlinesOf(locked), outlines) << "the silhouette of the next skin";
      std::vector<ShapeRenderer*> shapes;
      locked.GetComponentsInChildren<ShapeRenderer>(shapes);
      for (const ShapeRenderer* s : shapes) {
        EXPECT_FALSE(s->useGradient);
        // Every fill and outline is compared with the first shape's fill, so the silhouette must
        // be one colour without the test fixing which.
        EXPECT_EQ(s->fillColor, shapes.front()->fillColor);
        EXPECT_EQ(s->outlineColor, shapes.front()->fillColor);
      }
      Destroy(locked);
    }
    // These objects were built with no parent, so the test destroys them itself before the next
    // skin.
    Destroy(car);
    Destroy(shown);
  }
}

}  // namespace
}  // namespace qm
