/*
 * Builds the view prefabs in code: RegisterViewPrefabs ties each resource path to a builder, which
 * fills an empty root with panels, labels and buttons. A popup's builder adds its view component
 * first, lets Skeleton lay the backdrop and card, then stores references to the parts in the
 * view's fields and connects the buttons to its methods. Positions are canvas pixels on a 1080 by
 * 1920 field with y growing downwards. Nested parts use the same absolute coordinates, so moving a
 * card means moving the centres of its contents too.
 */
#include "ui/view_art.h"

#include <string>

#include "level/debug_panel.h"
#include "platform/resources.h"
#include "ui/coin_icon.h"
#include "ui/item_shop.h"
#include "ui/racer_frame.h"
#include "ui/setting_view.h"
#include "ui/shop_pictures.h"
#include "ui/shop_view.h"
#include "ui/toast.h"
#include "ui/tutorial_hint_art.h"
#include "ui/tutorial_view.h"
#include "ui/ui_parts.h"
#include "ui/win_view.h"

namespace qm {
namespace {

using ui::Element;
using ui::Label;
using ui::Panel;
using ui::PillButton;

constexpr Color kCard{1, 0.98f, 0.94f, 1};
constexpr Color kInk{0.18f, 0.20f, 0.32f, 1};
constexpr Color kGreen{0.24f, 0.76f, 0.42f, 1};
constexpr Color kOrange{1.0f, 0.62f, 0.20f, 1};
constexpr Color kGrey{0.62f, 0.64f, 0.72f, 1};

// Root, backdrop and panel of a popup. The backdrop takes presses (a button that does
// nothing) unless `blocking` is false.
GameObject& Skeleton(GameObject& root, Popup& popup, Vec2 panelCenter, Vec2 panelSize,
                     bool blocking = true) {
  auto& rect = root.AddComponent<UIRect>();
  rect.center = {540, 960};
  rect.size = {1080, 1920};
  // The popup keeps references to its rectangle, backdrop and panel, so its component must already
  // be on the root when this runs.
  popup._rectTransform = &rect;
  Image& mask = Panel(root, "Mask", {540, 960}, {1080, 1920}, {0.03f, 0.04f, 0.10f, 0.7f}, 0);
  if (blocking) mask.gameObject().AddComponent<Button>().sinksWhenPressed = false;
  popup._mask = &mask;
  GameObject& panel = Element(root, "Panel", panelCenter, panelSize);
  popup._panel = &panel.AddComponent<CanvasGroup>();
  // A panel of zero width stays an empty holder without shadow or card, which is what the tutorial
  // view asks for.
  if (panelSize.x > 0) {
    Panel(panel, "Shadow", panelCenter + Vec2{0, 16}, panelSize, ui::kShadow, 60);
    Panel(panel, "Card", panelCenter, panelSize, kCard, 60);
  }
  return panel;
}

// A title ribbon across the top of a card.
void Ribbon(GameObject& panel, Vec2 center, float width, const std::string& text, Color face) {
  // The lower layer reaches 73 pixels below the centre and the face 62, so an 11-pixel darker edge
  // shows under the ribbon.
  Panel(panel, "RibbonLow", center + Vec2{0, 8}, {width, 130}, ui::Darker(face, 0.75f), 40);
  Panel(panel, "Ribbon", center, {width, 124}, face, 40);
  TextLabel& title = Label(Element(panel, "Title", center, {width, 124}), text, 70);
  title.shadowColor = {0.18f, 0.14f, 0.30f, 0.35f};
  title.shadowOffset = {0, 3};
}

// A round close button with an X.
Button& CloseButton(GameObject& panel, Vec2 center) {
  Button& b = PillButton(panel, "BtnClose", center, {110, 110}, "", 10, {0.92f, 0.30f, 0.34f, 1},
                         {1, 1, 1, 1});
  for (float deg : {45.0f, -45.0f}) {
    // Two bars crossed at 45 and -45 degrees. They sit 3 pixels up because PillButton raises its
    // face by that much.
    Image& bar = Panel(b.gameObject(), "X", center - Vec2{0, 3}, {62, 16}, {1, 1, 1, 1}, 8);
    bar.transform().SetLocalEulerAngles({0, 0, deg});
  }
  return b;
}

// A coin balance pill: the coin icon (returned) and the label.
GameObject& Balance(GameObject& parent, Vec2 center, Ref<TextLabel>& label) {
  Panel(parent, "BalanceBack", center, {300, 96}, {0.12f, 0.14f, 0.26f, 0.85f}, 48);
  // The number starts beside the coin and grows to the right.
  label = &Label(Element(parent, "LbCoin", center + Vec2{40, 0}, {200, 96}), "0", 52);
  // The label box runs from 60 pixels left of the centre to 140 right of it, so it stays inside
  // the pill, which reaches 150 each way.
  label->alignment = TextLabel::Align::Left;
  return ui::CoinIcon(parent, "IcCoin", center - Vec2{112, 0}, 84);
}

// Listeners capture the view by reference. It sits on the root above the buttons that hold them,
// so the view and its buttons have to stay in one object tree.
void BuildWinView(GameObject& root) {
  auto& view = root.AddComponent<WinView>();
  GameObject& panel = Skeleton(root, view, {540, 1010}, {920, 1200});
  // The spinning light behind the reward.
  GameObject& light = Element(panel, "Light", {540, 640}, {620, 620});
  // Each ray is a bar through the middle that shows on both sides, so eight bars at 22.5-degree
  // steps cover 180 degrees and give 16 even spokes.
  for (int k = 0; k < 8; ++k) {
    Image& ray = Panel(light, "Ray", {540, 640}, {70, 640}, {1.0f, 0.88f, 0.40f, 0.35f}, 35);
    ray.transform().SetLocalEulerAngles({0, 0, 22.5f * static_cast<float>(k)});
  }
  // The rays are children of the light, so turning this one object turns them together.
  view._light = &light;
  Ribbon(panel, {540, 440}, 700, "Level Complete!", {1.0f, 0.74f, 0.22f, 1});
  // The reward: a big coin and the amount.
  ui::CoinIcon(panel, "RewardCoin", {430, 640}, 150);
  // An empty element at the centre of the reward coin, which gives the view a position to refer
  // to.
  view._startCoin = &Element(panel, "StartCoin", {430, 640}, {10, 10});
  view._lbReward = &Label(Element(panel, "LbReward", {610, 640}, {260, 150}), "10", 120, kInk);
  // The scale of bands and the needle, pivoting at its foot.
  const Vec2 pivot{540, 1230};
  // The limits are degrees away from upright, and a band is painted on both sides of it.
  struct Band {
    float from, to;
    Color color;
    const char* text;
  };
  // Each band begins where the one before it ends, so the scale has no gaps; a changed limit must
  // be changed in both neighbours.
  const Band bands[] = {{0, 7.3f, {0.30f, 0.78f, 0.40f, 1}, "x5"},
                        {7.3f, 15.5f, {0.98f, 0.80f, 0.22f, 1}, "x4"},
                        {15.5f, 22.235f, {1.0f, 0.58f, 0.20f, 1}, "x3"},
                        {22.235f, 27, {0.94f, 0.32f, 0.32f, 1}, "x2"}};
  GameObject& scale = Element(panel, "Scale", pivot, {10, 10});
  constexpr float kRadius = 330;
  for (const Band& b : bands) {
    for (int side : {-1, 1}) {
      // The middle band is painted in one pass from -7.3 to 7.3. Without this skip the left-hand
      // pass would lay the same tiles and label a second time.
      if (b.from == 0 && side < 0) continue;
      const float from = b.from == 0 ? -b.to : b.from;
      // Small tiles along the arc, 1.5 degrees apart.
      for (float a = from; a <= b.to; a += 1.5f) {
        const float deg = static_cast<float>(side) * a;
        const float rad = deg * 3.14159265f / 180;
        // Zero degrees is straight above the pivot and positive angles lean left: at 7.3 degrees
        // the tile's centre is near (498, 903).
        const Vec2 at = pivot + Vec2{-std::sin(rad) * kRadius, -std::cos(rad) * kRadius};
        // At radius 330 a step of 1.5 degrees is about 8.6 pixels, so the 20-pixel tiles overlap
        // and read as one solid arc.
        Image& tile = Panel(scale, "Tile", at, {20, 70}, b.color, 4);
        tile.transform().SetLocalEulerAngles({0, 0, deg});
      }
      // The label goes to the middle of its band: 0 for x5, and 11.4 degrees to either side for
      // x4.
      const float mid = static_cast<float>(side) * (b.from == 0 ? 0 : (b.from + b.to) / 2);
      const float rad = mid * 3.14159265f / 180;
      // The outer bands are narrow: their labels step outwards so they do not touch, and
      // every label leans with the arc.
      const float out = b.from >= 22 ? 165 : (b.from >= 15 ? 115 : 70);
      // This puts x5 and x4 at 400 pixels from the pivot, x3 at 445 and x2 at 495.
      const Vec2 at =
          pivot + Vec2{-std::sin(rad) * (kRadius + out), -std::cos(rad) * (kRadius + out)};
      TextLabel& mark = Label(Element(scale, "Band", at, {90, 56}), b.text, 36, kInk);
      mark.transform().SetLocalEulerAngles({0, 0, mid});
    }
  }
  // The rotor is centred on the pivot and the needle parts are its children, so turning the rotor
  // swings the needle about its foot.
  GameObject& rotor = Element(panel, "Rotor", pivot, {40, 40});
  Panel(rotor, "NeedleShadow", pivot + Vec2{4, -150}, {22, 310}, ui::kShadow, 11);
  // The needle reaches 309 pixels above the pivot, 14 past the tiles' inner edge at 295, so it
  // overlaps the band it points to.
  Panel(rotor, "Needle", pivot + Vec2{0, -154}, {22, 310}, kInk, 11);
  Panel(rotor, "Tip", pivot + Vec2{0, -296}, {12, 30}, {0.94f, 0.32f, 0.32f, 1}, 6);
  Panel(rotor, "Hub", pivot, {60, 60}, kInk, 30);
  Panel(rotor, "HubDot", pivot, {24, 24}, {1, 1, 1, 1}, 12);
  view._rotor = &rotor;
  // Claim with the advert: the multiplied amount on the button.
  Button& ads = PillButton(panel, "BtnAds", {540, 1370}, {600, 160}, "", 10, kGreen, {1, 1, 1, 1});
  // The contents are centred at 1367, not 1370, to sit in the middle of the raised face.
  Label(Element(ads.gameObject(), "Play", {330, 1367}, {90, 90}), "\u25B6", 60);
  Label(Element(ads.gameObject(), "Claim", {470, 1367}, {200, 120}), "Claim", 58);
  ui::CoinIcon(ads.gameObject(), "Coin", {620, 1367}, 70);
  view._lbRewardMultiply =
      &Label(Element(ads.gameObject(), "LbRewardMultiply", {730, 1367}, {150, 120}), "20", 62);
  ads.AddListener([&view] { view.OnClickAds(); });
  view._btnAds = &ads.gameObject();
  Button& no = PillButton(panel, "BtnNothanks", {540, 1520}, {360, 100}, "No thanks", 44,
                          {1, 1, 1, 1}, kGrey);
  no.AddListener([&view] { view.OnClickNoThanks(); });
  view._btnNothanks = &no.gameObject();
  // The balance above the card, below the level's own top row (the "Level N" pill and its
  // buttons stay visible behind the backdrop): where the coins land.
  GameObject& top = Element(panel, "Top", {540, 290}, {1080, 120});
  view._icCoin = &Balance(top, {540, 290}, view._lbCoin);
  // Added to the root after the panel, so its contents come later in sibling order than the card
  // and stay outside the panel's CanvasGroup.
  view._coinParent = &Element(root, "CoinParent", {540, 960}, {1080, 1920});
  // Confetti above the card, in the game's bright colours.
  GameObject& confetti = Element(root, "Confeti", {540, 960}, {1080, 1920});
  const Color colours[] = {{0.95f, 0.32f, 0.36f, 1},
                           {0.30f, 0.78f, 0.44f, 1},
                           {0.26f, 0.56f, 0.96f, 1},
                           {1.0f, 0.80f, 0.22f, 1},
                           {0.70f, 0.46f, 0.92f, 1}};
  for (int k = 0; k < 30; ++k) {
    // The 30 pieces run from x 160 to 920, in three repeating heights of 300, 360 and 420.
    const float x = 160 + 760.0f * static_cast<float>(k) / 29;
    const float y = 300 + 60.0f * static_cast<float>(k % 3);
    Image& piece = Panel(confetti, "Piece", {x, y}, {18, 30}, colours[k % 5], 4);
    // The pieces start fully transparent, so they cannot be seen until their alpha is raised.
    piece.SetAlpha(0);
  }
  view._confeti = &confetti;
}

void BuildSettingView(GameObject& root) {
  auto& view = root.AddComponent<SettingView>();
  GameObject& panel = Skeleton(root, view, {540, 900}, {820, 780});
  Ribbon(panel, {540, 560}, 600, "Settings", {0.52f, 0.50f, 0.92f, 1});
  CloseButton(panel, {890, 550}).AddListener([&view] { view.OnClickClose(); });
  struct Row {
    const char* name;
    float y;
    bool sound;
  };
  // The flag in each row chooses its icons, the view's array and the click handler, so both rows
  // share the same layout code.
  for (const Row& row : {Row{"Sound", 740, true}, Row{"Vibration", 910, false}}) {
    Label(Element(panel, std::string("Lb") + row.name, {400, row.y}, {360, 120}), row.name, 60,
          kInk);
    const Color face{0.40f, 0.62f, 0.95f, 1};
    Button& b = PillButton(panel, std::string("Btn") + row.name, {740, row.y}, {150, 150}, "", 10,
                           face, {1, 1, 1, 1});
    const Vec2 at{740, row.y - 3};
    GameObject& on = row.sound ? ui::SpeakerIcon(b.gameObject(), "On", at, 110, true)
                               : ui::VibrateIcon(b.gameObject(), "On", at, 110, true);
    GameObject& off = row.sound ? ui::SpeakerIcon(b.gameObject(), "Off", at, 110, false)
                                : ui::VibrateIcon(b.gameObject(), "Off", at, 110, false);
    auto& icons = row.sound ? view._iconSound : view._iconVibrate;
    // Index 0 is the on icon and index 1 the off icon. Both lie at the same spot, so they cover
    // each other if both are active.
    icons = {&on, &off};
    // The choice is made while building, and the listeners capture just the view, because the row
    // exists only during the loop.
    if (row.sound)
      b.AddListener([&view] { view.OnClickSound(); });
    else
      b.AddListener([&view] { view.OnClickVibrate(); });
  }
  // The level jump for testers: type a level number and press enter.
  Label(Element(panel, "LbLevel", {400, 1090}, {360, 100}), "Go to level", 44, kGrey);
  GameObject& field = Element(panel, "InputLevel", {740, 1090}, {220, 96});
  Panel(field, "Back", {740, 1090}, {220, 96}, {0.90f, 0.90f, 0.94f, 1}, 20);
  auto& input = field.AddComponent<InputField>();
  input.characterLimit = 6;
  input.textComponent =
      &Label(Element(field, "Text", {740, 1090}, {200, 96}), "", 48, {0.16f, 0.17f, 0.24f, 1});
  auto& debug = field.AddComponent<Test>();
  // The listener below ignores the text passed to it, so this pointer is how the component gets at
  // the field.
  debug.input = &input;
  input.AddEndEditListener([&debug](const std::string&) { debug.EndInput(); });
}

void BuildTutorialView(GameObject& root) {
  auto& view = root.AddComponent<TutorialView>();
  // Without a card or a blocking backdrop, the player's strokes pass through to the level.
  GameObject& panel = Skeleton(root, view, {540, 960}, {0, 0}, false);
  view._targetAlpha = 0;
  // The frame is at the canvas centre because SetupTutorial computes its offset from (540, 960).
  view._frame = &Element(panel, "Frame", {540, 960}, {10, 10});
  // The array position is the tutorial index, so Hint0 to Hint3 must keep this order. The hints
  // have to be registered before this view is built; one that did not load is reported by
  // SetupTutorial.
  for (int i = 0; i < 4; ++i)
    view._listDirection[static_cast<size_t>(i)] =
        resources::LoadPrefab("Views/TutorialHints/Hint" + std::to_string(i));
}

void BuildShopHintView(GameObject& root) {
  auto& view = root.AddComponent<ShopHintView>();
  GameObject& panel = Skeleton(root, view, {540, 960}, {800, 700});
  Ribbon(panel, {540, 660}, 600, "New looks!", kGreen);
  ui::CoinIcon(panel, "Coin", {540, 860}, 140);
  Label(Element(panel, "Text", {540, 1010}, {700, 120}), "You have enough coins\nfor a new car", 46,
        kInk);
  Button& b =
      PillButton(panel, "BtnShop", {540, 1190}, {440, 140}, "Open shop", 56, kOrange, {1, 1, 1, 1});
  b.AddListener([&view] { view.OnClickShop(); });
}

// Draws one cell around the canvas centre, as a prefab for the shop to copy.
void BuildItemShop(GameObject& root) {
  auto& cell = root.AddComponent<ItemShop>();
  const Vec2 c{540, 960};
  auto& rect = root.AddComponent<UIRect>();
  rect.center = c;
  rect.size = {230, 230};
  // Built before the smaller Back panel, so it lies behind it and shows as an 11-pixel rim when
  // the cell is selected.
  cell._selectedFrame =
      &Panel(root, "SelectedFrame", c, {246, 246}, {1.0f, 0.72f, 0.18f, 1}, 40).gameObject();
  Panel(root, "Back", c, {224, 224}, {0.92f, 0.93f, 0.97f, 1}, 34);
  cell._itemImage = &Element(root, "ItemImage", c, {180, 180});
  cell._icLock = &ui::LockIcon(root, "IcLock", c + Vec2{70, -70}, 70);
  cell._icTick = &ui::TickIcon(root, "IcTick", c + Vec2{76, 76}, 60);
  root.AddComponent<Button>().AddListener([&cell] { cell.OnClick(); });
}

void BuildShopView(GameObject& root) {
  // The card sits low enough that the balance fits between it and the level's top row (the
  // "Level N" pill and the round buttons beside it stay visible behind the backdrop).
  constexpr float kDown = 90;
  // With these values the balance spans y 224 to 320, the ribbon starts at 328 and the card at
  // 340; a larger balance or a smaller kDown would make them touch.
  constexpr float kBalanceY = 272;
  auto& view = root.AddComponent<ShopView>();
  GameObject& panel = Skeleton(root, view, {540, 1000 + kDown}, {960, 1500});
  Ribbon(panel, {540, 300 + kDown}, 600, "Shop", kOrange);
  // The button covers x 900 to 1010 and the stage below ends at x 900. Their heights overlap from
  // 475 to 502, so widening either makes them collide.
  CloseButton(panel, {955, 357 + kDown}).AddListener([&view] { view.OnClickHide(); });
  GameObject& top = Element(panel, "Top", {540, kBalanceY}, {1080, 120});
  view._icCoin = &Balance(top, {540, kBalanceY}, view._coinShopText);
  // The preview of the selected skin on a stage, narrow enough to leave the close button
  // its corner of the card below the level's settings button.
  Panel(panel, "Stage", {540, 500 + kDown}, {720, 230}, {0.86f, 0.92f, 1.0f, 1}, 40);
  view._imgPreview = &Element(panel, "ImgPreview", {540, 500 + kDown}, {360, 180});
  // The two tabs; the mask dims the tab that is not open.
  const char* names[2] = {"Cars", "Trails"};
  for (int t = 0; t < 2; ++t) {
    const Vec2 at{330 + 420.0f * static_cast<float>(t), 690 + kDown};
    Button& tab = PillButton(panel, std::string("Tab") + names[t], at, {400, 110}, names[t], 52,
                             {0.40f, 0.62f, 0.95f, 1}, {1, 1, 1, 1});
    // The tab number is captured by value, because the loop variable is gone by the time the tab
    // is pressed.
    tab.AddListener([&view, t] { view.OnClickTab(t); });
    view._listTabMask[static_cast<size_t>(t)] =
        &Panel(tab.gameObject(), "Mask", at, {400, 110}, {0.95f, 0.95f, 0.98f, 0.6f}, 55)
             .gameObject();
    GameObject& scroll =
        Element(panel, std::string("Scroll") + names[t], {540, 1150 + kDown}, {840, 800});
    auto& sr = scroll.AddComponent<ScrollRect>();
    // Must equal the height given to the scroll element above. Both scroll areas take up the same
    // place on the card, one for each tab.
    sr.viewHeight = 800;
    sr.content = &Element(scroll, "Content", {540, 1150 + kDown}, {840, 800});
    view._listScroll[static_cast<size_t>(t)] = &sr;
  }
  // The view gets just the cell prefab here; UIManager::Shop calls LoadShopData once the view has
  // been built.
  view._prefItemShop = resources::LoadPrefab("Views/ItemShop");
  // Random unlock for 300 coins, and free coins through an advert.
  Button& unlock =
      PillButton(panel, "BtnUnlock", {330, 1630 + kDown}, {400, 150}, "", 10, kGreen, {1, 1, 1, 1});
  view._btnUnlock = &unlock;
  // Looks up the panel by the name PillButton gives it, so renaming that panel there breaks this
  // line.
  view._unlockFace =
      unlock.gameObject().transform().Find("Face")->gameObject().GetComponent<Image>();
  view._listUnlockBG = {kGreen, kGrey};
  Label(Element(unlock.gameObject(), "Text", {290, 1600 + kDown}, {300, 70}), "Unlock", 46);
  GameObject& price = Element(unlock.gameObject(), "Price", {330, 1660 + kDown}, {300, 70});
  // The group covers the coin and the amount together, so one alpha value dims the whole price.
  view._coinUnlock = &price.AddComponent<CanvasGroup>();
  ui::CoinIcon(price, "Coin", {270, 1660 + kDown}, 50);
  // Fixed text that has to be kept equal to ShopView::kUnlockPrice by hand.
  Label(Element(price, "Text", {350, 1660 + kDown}, {120, 70}), "300", 44);
  unlock.AddListener([&view] { view.UnlockRandom(); });
  Button& ads =
      PillButton(panel, "BtnAds", {750, 1630 + kDown}, {400, 150}, "", 10, kOrange, {1, 1, 1, 1});
  Label(Element(ads.gameObject(), "Play", {610, 1627 + kDown}, {80, 80}), "\u25B6", 50);
  ui::CoinIcon(ads.gameObject(), "Coin", {700, 1627 + kDown}, 60);
  // Likewise tied by hand to ShopView::kAdvertCoins.
  Label(Element(ads.gameObject(), "Text", {810, 1627 + kDown}, {220, 80}), "+100", 50);
  ads.AddListener([&view] { view.OnClickRewardAds(); });
  view._btnAds = &ads.gameObject();
  view._coinParent = &Element(root, "CoinParent", {540, 960}, {1080, 1920});
}

void BuildToast(GameObject& root) {
  auto& toast = root.AddComponent<Toast>();
  auto& rect = root.AddComponent<UIRect>();
  rect.center = {540, 1300};
  rect.size = {700, 110};
  // On the root, so the background and the text fade as one.
  toast._canvasGroup = &root.AddComponent<CanvasGroup>();
  Image& back = Panel(root, "Background", {540, 1300}, {700, 110}, {0.10f, 0.12f, 0.22f, 0.9f}, 55);
  // Toast::RebuildLayout changes the width of this rectangle to fit the message, so 700 is just
  // the starting width.
  toast._background = back.gameObject().GetComponent<UIRect>();
  toast._text = &Label(Element(root, "Text", {540, 1300}, {700, 110}), "", 48);
}

}  // namespace

// Must run before UIManager::Awake, which loads several of these paths at once. The strings have
// to match those passed to LoadPrefab exactly; a popup whose path is not found is logged and left
// out.
void RegisterViewPrefabs() {
  RegisterShopPictures();
  resources::RegisterPrefab("Views/WinView", BuildWinView);
  resources::RegisterPrefab("Views/ShopView", BuildShopView);
  resources::RegisterPrefab("Views/SettingView", BuildSettingView);
  resources::RegisterPrefab("Views/TutorialView", BuildTutorialView);
  resources::RegisterPrefab("Views/ShopHintView", BuildShopHintView);
  resources::RegisterPrefab("Views/ItemShop", BuildItemShop);
  resources::RegisterPrefab("Views/Toast", BuildToast);
  resources::RegisterPrefab("Views/RacerFrame", BuildRacerFrame);
  for (int i = 0; i < 4; ++i)
    resources::RegisterPrefab("Views/TutorialHints/Hint" + std::to_string(i),
                              [i](GameObject& root) { ui::TutorialHintArt(root, i); });
}

}  // namespace qm
