/*
 * Rebuilds the two advert views from the state held in DesktopMobileAds. Sync destroys what it
 * built last time, asks the ads object what is showing and builds a fresh root for each, so
 * nothing is updated in place. The buttons keep no state that changes: they call back into the ads
 * object, and the new state shows on screen only after another Sync.
 */
#include "services/desktop_mobile_ads_view.h"

#include "platform/ui_build.h"
#include "services/desktop_mobile_ads.h"

namespace qm::services {
namespace {

// Positions are absolute canvas units with y growing downward: a strip 150 high has its top at
// 1920 - 150 = 1770.
constexpr float kWidth = 1080;
constexpr float kHeight = 1920;
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.13f, 0.15f, 0.22f, 1};
constexpr Color kMuted{0.42f, 0.45f, 0.52f, 1};
constexpr Color kBadge{0.98f, 0.76f, 0.18f, 1};
constexpr Color kAction{0.16f, 0.52f, 0.96f, 1};

// The children repeat the element's own centre because positions are not relative to the parent.
// The Button is returned without a listener, so the caller has to add one.
Button& ButtonOn(GameObject& parent, const char* name, Vec2 center, Vec2 size, Color face,
                 const std::string& caption, float fontSize) {
  GameObject& obj = ui::Element(parent, name, center, size);
  ui::Panel(obj, "Face", center, size, face, size.y / 2);
  ui::Text(obj, "Caption", center, size, caption, fontSize, kWhite);
  return obj.AddComponent<Button>();
}

// The little "Ad" mark every advert carries.
void AdBadge(GameObject& parent, Vec2 center) {
  ui::Panel(parent, "AdBadge", center, {64, 38}, kBadge, 8);
  ui::Text(parent, "AdMark", center, {64, 38}, "Ad", 26, kInk);
}

// The root survives scene loads, so it stays until Drop destroys it; keep the reference.
GameObject& Root(const char* name, int order) {
  GameObject& root = CreateObject(name);
  root.AddComponent<UICanvas>().sortingOrder = order;
  DontDestroyOnLoad(root);
  return root;
}

// An object that is already gone only has its reference cleared, so Sync may call this whether or
// not an advert was up.
void Drop(Ref<GameObject>& ref) {
  if (GameObject* obj = ref.get()) {
    obj->SetActive(false);
    Destroy(*obj);
  }
  ref = nullptr;
}

}  // namespace

void MobileAdsOverlay::Sync() {
  Drop(banner_);
  Drop(appOpen_);
  if (ads_.BannerVisible(BannerSlot::CollapsibleBanner)) {
    GameObject& root = Root("CollapsibleBannerAd", kBannerOrder);
    // The view pointer is dereferenced untested, so this must stay inside the BannerVisible check.
    BuildBanner(root, ads_.BannerView(BannerSlot::CollapsibleBanner)->expanded);
    banner_ = &root;
  }
  if (ads_.AppOpenShowing()) {
    GameObject& root = Root("AppOpenAd", kAppOpenOrder);
    BuildAppOpen(root);
    appOpen_ = &root;
  }
}

void MobileAdsOverlay::BuildBanner(GameObject& root, bool expanded) {
  const float height = expanded ? kExpandedHeight : kStripHeight;
  // Anchors the banner to the bottom edge: expanded gives a top of 1520 and a centre of 1720,
  // collapsed 1770 and 1845.
  const float top = kHeight - height;
  // Capturing this reference binds the listeners to the ads object itself, not to the local or the
  // overlay, so the ads object must outlive the buttons.
  DesktopMobileAds& ads = ads_;
  // The whole advert is its click area; the chevron sits above it.
  GameObject& card = ui::Element(root, "Banner", {kWidth / 2, top + height / 2}, {kWidth, height});
  card.AddComponent<Image>().color = kWhite;
  card.AddComponent<Button>().AddListener(
      [&ads] { ads.ClickBanner(BannerSlot::CollapsibleBanner); });
  ui::Panel(card, "TopLine", {kWidth / 2, top + 2}, {kWidth, 4}, {0.85f, 0.87f, 0.91f, 1}, 0);
  if (expanded) {
    ui::Panel(card, "Picture", {kWidth / 2, top + 165}, {1000, 260}, {0.36f, 0.70f, 0.52f, 1}, 24);
    ui::Panel(card, "Hill", {380, top + 250}, {560, 90}, {0.28f, 0.58f, 0.42f, 1}, 45);
    ui::Panel(card, "Sun", {930, top + 85}, {90, 90}, {1.0f, 0.90f, 0.50f, 1}, 45);
    ui::Text(card, "Headline", {kWidth / 2, top + 160}, {900, 90}, "Marble Meadow", 72, kWhite);
    AdBadge(card, {90, top + 60});
    ui::Text(card, "Title", {380, top + 345}, {640, 60}, "Roll, bounce and bloom.", 40, kInk,
             TextLabel::Align::Left);
  } else {
    ui::Panel(card, "Icon", {95, top + height / 2}, {110, 110}, {0.36f, 0.70f, 0.52f, 1}, 24);
    ui::Panel(card, "IconSun", {120, top + height / 2 - 20}, {40, 40}, {1.0f, 0.90f, 0.50f, 1}, 20);
    ui::Text(card, "Title", {470, top + 52}, {600, 56}, "Marble Meadow", 44, kInk,
             TextLabel::Align::Left);
    ui::Text(card, "Subtitle", {470, top + 102}, {600, 44}, "Roll, bounce and bloom.", 32, kMuted,
             TextLabel::Align::Left);
    AdBadge(card, {62, top + 34});
  }
  // As top + height is 1920 in both layouts, the button's centre stays at y 1865.
  Button& install =
      ButtonOn(card, "Install", {920, top + height - 55}, {220, 90}, kAction, "Install", 38);
  install.AddListener([&ads] { ads.ClickBanner(BannerSlot::CollapsibleBanner); });
  // The chevron tab: collapses the expanded banner, opens the collapsed one again.
  const Vec2 tab{kWidth - 90, top - 34};
  GameObject& chevron = ui::Element(root, "Chevron", tab, {120, 68});
  ui::Panel(chevron, "Tab", tab, {120, 68}, kWhite, 16);
  ui::Text(chevron, "Arrow", tab, {120, 68}, expanded ? "v" : "^", 44, kInk);
  // The flag is copied at build time, so a press asks for the opposite of what is drawn.
  chevron.AddComponent<Button>().AddListener(
      [&ads, expanded] { ads.SetCollapsibleExpanded(!expanded); });
}

void MobileAdsOverlay::BuildAppOpen(GameObject& root) {
  DesktopMobileAds& ads = ads_;
  // The backdrop takes every press, so nothing under the advert can be touched.
  GameObject& back = ui::Element(root, "Backdrop", {kWidth / 2, kHeight / 2}, {kWidth, kHeight});
  back.AddComponent<Image>().color = {0.06f, 0.08f, 0.14f, 0.96f};
  // No listener is added: a press on the backdrop does not close the advert.
  back.AddComponent<Button>().sinksWhenPressed = false;
  ui::Panel(root, "Card", {540, 980}, {920, 1300}, kWhite, 44);
  // Dune, moon and headline overlap this picture, so keep the calls in back-to-front order.
  ui::Panel(root, "Picture", {540, 760}, {840, 720}, {0.95f, 0.52f, 0.30f, 1}, 32);
  ui::Panel(root, "Dune", {470, 1010}, {640, 200}, {0.86f, 0.40f, 0.24f, 1}, 100);
  ui::Panel(root, "Moon", {760, 560}, {170, 170}, {1.0f, 0.94f, 0.74f, 1}, 85);
  ui::Text(root, "Headline", {540, 700}, {800, 120}, "Lantern Drift", 96, kWhite);
  AdBadge(root, {160, 440});
  ui::Text(root, "Title", {540, 1230}, {820, 70}, "Guide the lanterns home.", 52, kInk);
  ui::Text(root, "Subtitle", {540, 1310}, {820, 56}, "A calm puzzle for the evening.", 38, kMuted);
  ButtonOn(root, "Continue", {540, 1480}, {620, 130}, kAction, "Continue to the game", 44)
      .AddListener([&ads] { ads.CloseAppOpen(); });
  Button& close =
      ButtonOn(root, "Close", {940, 400}, {100, 100}, {0.20f, 0.22f, 0.30f, 0.9f}, "X", 48);
  close.AddListener([&ads] { ads.CloseAppOpen(); });
}

}  // namespace qm::services
