/*
 * Plays the part of an advert network with built-in house adverts: loads succeed or fail by script
 * or by chance, and full-screen adverts and a banner are drawn as UI trees. A full-screen advert
 * goes from a load through a show call to Open, is counted down by Tick each frame, and ends in
 * Close and Finish. Listener calls for loads, shows, clicks and closes are delayed through After,
 * so they arrive after the call that caused them. Impressions take another path: a queue emptied
 * by a worker thread, which calls the impression listener off the main thread.
 */
#include "services/desktop_mediation.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui_build.h"
#include "services/service_clock.h"
#include "services/service_set.h"

namespace qm::services {
namespace {

constexpr const char* kNetwork = "house";
constexpr const char* kRewardedPlacement = "DefaultRewardedVideo";
// Above every view of the game (the loading view's canvas is at 100).
constexpr int kAdvertOrder = 1000;
// Below kAdvertOrder, so a full-screen advert covers the banner.
constexpr int kBannerOrder = 900;
// Seconds before the network tries again to keep a rewarded advert loaded.
constexpr double kRewardedRetrySeconds = 5;

// Counts the advert on screen down, frame by frame.
class CountdownDriver : public Component {
 public:
  std::string TypeName() const override { return "HouseAdvertCountdown"; }
  // Cleared by the DesktopMediation destructor, because the object carrying this component is not
  // destroyed with it.
  DesktopMediation* owner = nullptr;
  void Update() override {
    if (owner) owner->Tick();
  }
};

// The house adverts take turns: a title, a line of copy and the picture's colours.
struct HouseAdvert {
  const char* title;
  const char* copy;
  Color sky, hill, sun;
};
constexpr HouseAdvert kHouseAdverts[] = {
    {"Marsh Runner",
     "Race the tide across the reeds!",
     {0.36f, 0.62f, 0.95f, 1},
     {0.30f, 0.66f, 0.38f, 1},
     {1.0f, 0.84f, 0.30f, 1}},
    {"Quill Quest",
     "Draw your way out of 300 rooms.",
     {0.96f, 0.55f, 0.40f, 1},
     {0.55f, 0.30f, 0.52f, 1},
     {1.0f, 0.95f, 0.70f, 1}},
    {"Heron Harbour",
     "Build the busiest port on the coast.",
     {0.30f, 0.78f, 0.78f, 1},
     {0.20f, 0.44f, 0.62f, 1},
     {1.0f, 1.0f, 1.0f, 1}},
};

}  // namespace

// random_ is seeded from the settings_ member, so settings_ must be declared before random_ in the
// class. Fills and revenues draw from this one generator, so an extra impression shifts the fills
// that follow.
DesktopMediation::DesktopMediation(MediationSettings settings, bool adsEnabled)
    : settings_(std::move(settings)), adsEnabled_(adsEnabled), random_(settings_.seed) {}

DesktopMediation::~DesktopMediation() {
  {
    // Setting the flag under the mutex keeps the worker from missing the wake-up between testing
    // its condition and going to sleep. Impressions still queued are dropped, and the join waits
    // for a listener call in progress.
    std::lock_guard lock(impressionMutex_);
    stopping_ = true;
  }
  impressionWake_.notify_all();
  if (impressionThread_.joinable()) impressionThread_.join();
  // Without this the driver's next Update would call Tick on a destroyed object.
  if (auto* driver = driver_.get())
    if (auto* d = driver->GetComponent<CountdownDriver>()) d->owner = nullptr;
}

void DesktopMediation::ValidateIntegration() {
  log::Debug("mediation: integration checked: the desktop house-advert adapter is present");
}

void DesktopMediation::SetConsent(bool granted) { consent_ = granted; }

void DesktopMediation::SetMetaData(const std::string& key, const std::string& value) {
  // Appended, not replaced: setting the same key twice keeps both pairs in call order.
  metaData_.emplace_back(key, value);
}

std::string DesktopMediation::PluginVersion() const { return "desktop-house-1.0"; }

void DesktopMediation::SetInitCompletedListener(std::function<void()> listener) {
  initCompleted_ = std::move(listener);
}

void DesktopMediation::Init(const std::string& appKey) {
  appKey_ = appKey;
  // An empty key leaves initialised_ false, so loads go on failing and a later Init with a real
  // key can still start the network.
  if (appKey.empty()) {
    log::Error("mediation: no application key given; the network does not start");
    return;
  }
  // A repeated Init changes the stored key but does not announce completion or start loading a
  // second time.
  if (initialised_) return;
  initialised_ = true;
  After(settings_.latencySeconds, [this] {
    // The listener is looked up when the wait ends, so one set after Init but before that moment
    // is still called.
    if (initCompleted_) initCompleted_();
  });
  // The network keeps a rewarded advert loaded by itself once it has started.
  LoadRewardedSoon(0);
}

void DesktopMediation::ShouldTrackNetworkState(bool) {}

// ---- loads --------------------------------------------------------------------------------

void DesktopMediation::ScriptLoads(Format format, std::vector<bool> outcomes) {
  // Each format has its own queue and each draw takes one entry. Scripting true, false makes the
  // first load fill and the second fail; the third is left to chance.
  auto& queue = scripted_[static_cast<int>(format)];
  queue.insert(queue.end(), outcomes.begin(), outcomes.end());
}

// Call it once per load, because it uses up a scripted outcome or a random number. When adverts
// are off or the network is not started it returns first, and the script stays intact.
bool DesktopMediation::DrawFill(Format format) {
  if (!adsEnabled_ || !initialised_) return false;
  auto& queue = scripted_[static_cast<int>(format)];
  if (!queue.empty()) {
    const bool filled = queue.front();
    queue.pop_front();
    return filled;
  }
  // The draw lies from 0 up to but not including 1, so a rate of 0 never fills and 0.25 fills
  // about one load in four.
  return std::uniform_real_distribution<double>(0, 1)(random_) < settings_.fillRate;
}

// Checks the causes in the same order as DrawFill. A scripted failure reads "No Fill", just like a
// random one.
std::string DesktopMediation::NoFillReason() const {
  if (!adsEnabled_) return "adverts are switched off for this run (--no-ads)";
  if (!initialised_) return "the network has not been started";
  return "No Fill";
}

void DesktopMediation::SetInterstitialListener(InterstitialListener listener) {
  interstitial_ = std::move(listener);
}

void DesktopMediation::LoadInterstitial() {
  // Counts requests, including those the next line turns away. Such a request gets no callback of
  // its own.
  ++interstitialLoads_;
  if (interstitialReady_ || interstitialLoading_) return;
  interstitialLoading_ = true;
  After(settings_.latencySeconds, [this] {
    // Cleared before the listeners run, so that onLoadFailed can start the next load from inside
    // its call.
    interstitialLoading_ = false;
    if (DrawFill(Format::Interstitial)) {
      // Set before onReady, so that the listener can show the advert straight away.
      interstitialReady_ = true;
      if (interstitial_.onReady) interstitial_.onReady(Info("interstitial"));
    } else if (interstitial_.onLoadFailed) {
      interstitial_.onLoadFailed(NoFillReason());
    }
  });
}

void DesktopMediation::SetRewardedListener(RewardedListener listener) {
  rewarded_ = std::move(listener);
}

void DesktopMediation::LoadRewardedSoon(double seconds) {
  // At most one rewarded load is under way, and none starts while an advert is waiting to be
  // shown.
  if (rewardedLoading_ || rewardedAvailable_) return;
  rewardedLoading_ = true;
  After(seconds + settings_.latencySeconds, [this] {
    // Must be cleared before the retry below, which would otherwise be turned away by the check at
    // the top. With a latency of 1 second the retry answers after 5 + 1 = 6 seconds, and this
    // repeats until a load fills.
    rewardedLoading_ = false;
    if (DrawFill(Format::Rewarded)) {
      rewardedAvailable_ = true;
      if (rewarded_.onAvailable) rewarded_.onAvailable(Info("rewarded_video"));
      return;
    }
    if (rewarded_.onUnavailable) rewarded_.onUnavailable();
    if (adsEnabled_) LoadRewardedSoon(kRewardedRetrySeconds);
  });
}

void DesktopMediation::SetBannerListener(BannerListener listener) { banner_ = std::move(listener); }

void DesktopMediation::LoadBanner(BannerSize, BannerPosition) {
  ++bannerLoads_;
  // Two loads within the latency get numbers 1 and 2. When the first wait ends it finds 2, and
  // stops without telling the listener; only the second reports.
  const uint64_t generation = ++bannerGeneration_;
  After(settings_.latencySeconds, [this, generation] {
    if (generation != bannerGeneration_) return;  // a newer load replaced this one
    if (!DrawFill(Format::Banner)) {
      if (banner_.onLoadFailed) banner_.onLoadFailed(NoFillReason());
      return;
    }
    bannerLoaded_ = true;
    // Each filled load may earn one impression, posted by SetBannerStrip when the banner is first
    // shown.
    bannerPaid_ = false;
    if (banner_.onLoaded) banner_.onLoaded(Info("banner"));
    if (bannerWanted_) SetBannerStrip(true);
  });
}

void DesktopMediation::DisplayBanner() {
  // The wish is remembered, so a call made before the load has finished takes effect when it does.
  bannerWanted_ = true;
  if (bannerLoaded_) SetBannerStrip(true);
}

void DesktopMediation::HideBanner() {
  // The loaded banner is kept: a later DisplayBanner brings it back without a new load and without
  // a second impression.
  bannerWanted_ = false;
  SetBannerStrip(false);
}

// ---- full-screen adverts -------------------------------------------------------------------

void DesktopMediation::FailNextShow(std::string error) { failNextShow_ = std::move(error); }

void DesktopMediation::ShowInterstitial() {
  // The forced error serves one show call, of whichever format comes first. The explicit clear is
  // needed because a moved-from string has no guaranteed content.
  std::string error = std::move(failNextShow_);
  failNextShow_.clear();
  if (error.empty() && showing_ != Showing::None) error = "another advert is on screen";
  if (error.empty() && !interstitialReady_) error = "no interstitial is loaded";
  if (!error.empty()) {
    // A failed show leaves the ready flag alone, so after a forced error the same advert can still
    // be shown.
    After(0, [this, error] {
      if (interstitial_.onShowFailed) interstitial_.onShowFailed(error, Info("interstitial"));
    });
    return;
  }
  interstitialReady_ = false;
  Open(Showing::Interstitial);
}

void DesktopMediation::ShowRewarded() {
  std::string error = std::move(failNextShow_);
  failNextShow_.clear();
  if (error.empty() && showing_ != Showing::None) error = "another advert is on screen";
  if (error.empty() && !rewardedAvailable_) error = "no rewarded advert is available";
  if (!error.empty()) {
    After(0, [this, error] {
      if (rewarded_.onShowFailed) rewarded_.onShowFailed(error, Info("rewarded_video"));
    });
    return;
  }
  // Given up on opening; Finish can then start the next load, which LoadRewardedSoon would refuse
  // while this flag is set.
  rewardedAvailable_ = false;
  Open(Showing::Rewarded);
}

void DesktopMediation::Open(Showing kind) {
  // The kind and the countdown must be set before BuildCard, which ends by writing the countdown
  // text from them.
  showing_ = kind;
  countdown_ =
      kind == Showing::Interstitial ? settings_.interstitialSeconds : settings_.rewardedSeconds;
  EnsureDriver();
  BuildCard(kind);
  // Raised after BuildCard and before the impression: the first advert uses entry 0 of the house
  // adverts and reports instance id "1".
  ++advertsShown_;
  After(0, [this, kind] {
    if (kind == Showing::Interstitial) {
      const AdInfo info = Info("interstitial");
      if (interstitial_.onOpened) interstitial_.onOpened(info);
      if (interstitial_.onShowSucceeded) interstitial_.onShowSucceeded(info);
      PostImpressionFor("interstitial");
    } else {
      if (rewarded_.onOpened) rewarded_.onOpened(Info("rewarded_video"));
      // Showing used up the loaded advert, so the listener is told that none is available now.
      if (rewarded_.onUnavailable) rewarded_.onUnavailable();
      PostImpressionFor("rewarded_video");
    }
  });
}

// An interstitial cannot be closed while its countdown runs. A rewarded advert can: closed with 3
// seconds left, it ends as not watched and earns no reward. Returns whether an advert was closed.
bool DesktopMediation::Close() {
  if (showing_ == Showing::None) return false;
  if (showing_ == Showing::Interstitial && countdown_ > 0) return false;
  Finish(countdown_ <= 0);
  return true;
}

// Frees the screen before any listener hears of the close, so onClosed can show another advert. A
// rewarded advert also starts its next load here; an interstitial waits for a LoadInterstitial
// call.
void DesktopMediation::Finish(bool watched) {
  const Showing kind = showing_;
  showing_ = Showing::None;
  countdown_ = 0;
  if (GameObject* card = card_.get()) Destroy(*card);
  card_ = nullptr;
  if (kind == Showing::Interstitial) {
    After(0, [this] {
      if (interstitial_.onClosed) interstitial_.onClosed(Info("interstitial"));
    });
    return;
  }
  // A watched rewarded advert reports its reward and its close in separate frames, in the
  // order the settings ask for; one closed early only closes.
  auto reward = [this] {
    if (rewarded_.onRewarded) rewarded_.onRewarded(kRewardedPlacement, Info("rewarded_video"));
  };
  auto close = [this] {
    if (rewarded_.onClosed) rewarded_.onClosed(Info("rewarded_video"));
  };
  if (!watched) {
    After(0, close);
  } else if (settings_.rewardBeforeClose) {
    After(0, [this, reward, close] {
      reward();
      // Scheduled from inside the first callback, which puts it in a later frame and fixes the
      // order of the two.
      After(0, close);
    });
  } else {
    After(0, [this, reward, close] {
      close();
      After(0, reward);
    });
  }
  LoadRewardedSoon(0);
}

void DesktopMediation::ClickAdvert() {
  // Copied now, because the advert may be closed before the delayed callback runs. With nothing on
  // screen neither listener is called.
  const Showing kind = showing_;
  After(0, [this, kind] {
    if (kind == Showing::Interstitial && interstitial_.onClicked)
      interstitial_.onClicked(Info("interstitial"));
    if (kind == Showing::Rewarded && rewarded_.onClicked)
      rewarded_.onClicked(kRewardedPlacement, Info("rewarded_video"));
  });
}

void DesktopMediation::ClickBanner() {
  if (!bannerShown_) return;
  // A banner click opens the advertiser's page: the player leaves the game for it.
  After(0, [this] {
    if (banner_.onClicked) banner_.onClicked(Info("banner"));
    if (banner_.onLeftApplication) banner_.onLeftApplication(Info("banner"));
  });
}

AdInfo DesktopMediation::Info(const std::string& adUnit) const {
  // For "banner" this gives "house", "house-banner" and "banner".
  return {kNetwork, "house-" + adUnit, adUnit};
}

// ---- the frame -----------------------------------------------------------------------------

void DesktopMediation::After(double seconds, std::function<void()> run) {
  // Answers that come after this stand-in is gone (a test replacing it) are dropped.
  AfterRealSeconds(seconds, [alive = std::weak_ptr<bool>(alive_), run = std::move(run)] {
    if (alive.lock()) run();
  });
}

void DesktopMediation::EnsureDriver() {
  // One driver is made at the first show and reused. Without a runtime there is none, and the
  // countdown moves only when Tick is called directly.
  if (driver_.get() || !Runtime::Exists()) return;
  GameObject& obj = CreateObject("HouseAdverts");
  DontDestroyOnLoad(obj);
  obj.AddComponent<CountdownDriver>().owner = this;
  driver_ = &obj;
}

void DesktopMediation::Tick() {
  // The countdown stands still while the window has no focus, so time spent elsewhere does not
  // count as watching.
  if (showing_ == Showing::None || countdown_ <= 0 || !device::HasFocus()) return;
  // Unscaled time keeps counting when the game's time scale is 0. The clamp makes the end exactly
  // 0: 0.010 left and a 0.016 frame give 0, not -0.006.
  countdown_ = std::max(0.0, countdown_ - time::UnscaledDeltaTime());
  UpdateCard();
}

// ---- drawing -------------------------------------------------------------------------------

void DesktopMediation::BuildCard(Showing kind) {
  // Without a runtime nothing is drawn, but Open carries on and the listeners are still called.
  if (!Runtime::Exists()) return;
  // The three adverts rotate by the number shown so far: counts 0, 1 and 2 pick each once, and 3
  // starts again.
  const HouseAdvert& ad = kHouseAdverts[advertsShown_ % std::size(kHouseAdverts)];
  GameObject& root = CreateObject("HouseAdvert");
  DontDestroyOnLoad(root);
  root.AddComponent<UICanvas>().sortingOrder = kAdvertOrder;
  auto& backdropRect = root.AddComponent<UIRect>();
  backdropRect.center = {540, 960};
  backdropRect.size = {1080, 1920};
  root.AddComponent<Image>().color = {0.02f, 0.03f, 0.08f, 0.88f};
  // The backdrop takes every press that misses the card's buttons: nothing reaches the game.
  auto& blocker = root.AddComponent<Button>();
  blocker.sinksWhenPressed = false;

  const Color ink{0.12f, 0.14f, 0.22f, 1};
  ui::Panel(root, "Card", {540, 960}, {920, 1320}, {1, 1, 1, 1}, 44);
  ui::Panel(root, "AdBadge", {190, 380}, {110, 60}, {1.0f, 0.80f, 0.20f, 1}, 14);
  ui::Text(root, "AdBadgeText", {190, 380}, {110, 60}, "Ad", 38, ink);
  ui::Text(root, "Title", {540, 480}, {820, 100}, ad.title, 72, ink);

  // The picture: sky, sun and two hills; a click on it is a click on the advert.
  GameObject& picture = ui::Element(root, "Picture", {540, 900}, {800, 660});
  picture.AddComponent<Image>().color = ad.sky;
  picture.AddComponent<Button>().AddListener([this] { ClickAdvert(); });
  ui::Panel(picture, "Sun", {760, 720}, {150, 150}, ad.sun, 75);
  // A fifth brighter than the near hill: the first advert's green goes from 0.66 to 0.792. A hill
  // channel above about 0.83 would pass 1.
  const Color farHill{ad.hill.r * 1.2f, ad.hill.g * 1.2f, ad.hill.b * 1.2f, 1};
  // The hills are pills whose rounded ends stand out against the sky. The ground strip, from 1150
  // to the picture's bottom edge at 1230, overlaps the lower part of both.
  ui::Panel(picture, "FarHill", {360, 1110}, {440, 200}, farHill, 100);
  ui::Panel(picture, "NearHill", {720, 1130}, {440, 160}, ad.hill, 80);
  ui::Panel(picture, "Ground", {540, 1190}, {800, 80}, ad.hill, 0);
  ui::Text(root, "Copy", {540, 1310}, {820, 80}, ad.copy, 44, {0.30f, 0.33f, 0.42f, 1});

  GameObject& cta = ui::Element(root, "PlayNow", {540, 1480}, {560, 130});
  cta.AddComponent<Image>().color = {0.18f, 0.68f, 0.36f, 1};
  cta.GetComponent<Image>()->cornerRadius = 65;
  cta.AddComponent<Button>().AddListener([this] { ClickAdvert(); });
  ui::Text(cta, "Caption", {540, 1480}, {560, 130}, "PLAY NOW", 56, {1, 1, 1, 1});

  // Right-aligned, so the text ends at 620 + 210 = 830, just left of the close button, which
  // starts at 852. UpdateCard fills it in below.
  auto& countdown = ui::Text(root, "Countdown", {620, 380}, {420, 70}, "", 40, ink);
  countdown.alignment = TextLabel::Align::Right;
  countdownLabel_ = &countdown.gameObject();

  GameObject& close = ui::Element(root, "Close", {900, 380}, {96, 96});
  close.AddComponent<Image>().color = {0.12f, 0.14f, 0.22f, 0.85f};
  close.GetComponent<Image>()->cornerRadius = 48;
  ui::Text(close, "X", {900, 380}, {96, 96}, "X", 48, {1, 1, 1, 1});
  close.AddComponent<Button>().AddListener([this] { Close(); });
  closeButton_ = &close;
  card_ = &root;
  (void)kind;
  // Needs both references set above; it writes the first text and hides an interstitial's close
  // button from the start.
  UpdateCard();
}

void DesktopMediation::UpdateCard() {
  GameObject* label = countdownLabel_.get();
  GameObject* close = closeButton_.get();
  // Without a card, as when there is no runtime, there is nothing to update.
  if (!label || !close) return;
  // Rounds up, so a running count does not read one too low: 4.2 becomes 5.199 and shows 5, while
  // exactly 5 becomes 5.999 and also shows 5.
  const int seconds = static_cast<int>(countdown_ + 0.999);
  std::string text;
  if (showing_ == Showing::Interstitial) {
    text = countdown_ > 0 ? "Close in " + std::to_string(seconds) : "";
    // Applies to interstitials only; a rewarded advert keeps its close button throughout, since it
    // may be left early.
    close->SetActive(countdown_ <= 0);
  } else {
    text = countdown_ > 0 ? "Reward in " + std::to_string(seconds) : "Reward earned";
  }
  if (auto* t = label->GetComponent<TextLabel>()) t->SetText(text);
}

void DesktopMediation::SetBannerStrip(bool shown) {
  // The first display after a load posts the impression; hiding and showing again does not. This
  // comes before the runtime check, so it also happens with nothing drawn.
  if (shown && !bannerPaid_) {
    bannerPaid_ = true;
    PostImpressionFor("banner");
  }
  // Recorded even without a runtime, because ClickBanner goes by this flag and not by the strip
  // object.
  bannerShown_ = shown;
  if (!Runtime::Exists()) return;
  GameObject* strip = strip_.get();
  // The strip is built the first time it is needed and afterwards only switched on and off. Hiding
  // before that finds no strip and does nothing more.
  if (!strip && shown) {
    GameObject& root = CreateObject("HouseBanner");
    DontDestroyOnLoad(root);
    root.AddComponent<UICanvas>().sortingOrder = kBannerOrder;
    // Half the height above 1920 puts the strip's lower edge exactly on the bottom of the canvas.
    const Vec2 center{540, 1920 - kBannerHeight / 2}, size{1080, kBannerHeight};
    GameObject& bar = ui::Element(root, "Strip", center, size);
    bar.AddComponent<Image>().color = {0.98f, 0.97f, 0.93f, 1};
    bar.AddComponent<Button>().AddListener([this] { ClickBanner(); });
    ui::Panel(root, "Edge", {540, 1920 - kBannerHeight}, {1080, 4}, {0.75f, 0.74f, 0.70f, 1}, 0);
    ui::Panel(root, "Icon", {100, center.y}, {110, 110}, {0.36f, 0.62f, 0.95f, 1}, 24);
    ui::Panel(root, "IconSun", {120, center.y - 20}, {40, 40}, {1.0f, 0.84f, 0.30f, 1}, 20);
    ui::Panel(root, "AdBadge", {210, center.y - 40}, {60, 36}, {1.0f, 0.80f, 0.20f, 1}, 8);
    ui::Text(root, "AdBadgeText", {210, center.y - 40}, {60, 36}, "Ad", 24,
             {0.12f, 0.14f, 0.22f, 1});
    auto& text = ui::Text(root, "Text", {555, center.y + 12}, {610, 70},
                          "Marsh Runner - race the tide!", 36, {0.12f, 0.14f, 0.22f, 1});
    text.alignment = TextLabel::Align::Left;
    ui::Panel(root, "Install", {960, center.y}, {170, 80}, {0.18f, 0.68f, 0.36f, 1}, 40);
    ui::Text(root, "InstallText", {960, center.y}, {170, 80}, "GET", 38, {1, 1, 1, 1});
    strip_ = &root;
    return;
  }
  if (strip) strip->SetActive(shown);
}

// ---- impressions ---------------------------------------------------------------------------

void DesktopMediation::PostImpressionFor(const std::string& adUnit) {
  // Varies the revenue between half and one and a half times the setting: 0.01 gives 0.005 to
  // 0.015.
  const double spread = std::uniform_real_distribution<double>(0.5, 1.5)(random_);
  Impression impression;
  impression.adNetwork = kNetwork;
  impression.instanceName = "house-" + adUnit;
  // The count covers full-screen adverts only, so a banner carries the number of the last one
  // opened, "0" before the first.
  impression.instanceId = std::to_string(advertsShown_);
  impression.adUnit = adUnit;
  impression.revenue = settings_.revenuePerImpression * spread;
  PostImpression(std::move(impression));
}

void DesktopMediation::PostImpression(Impression impression) {
  std::lock_guard lock(impressionMutex_);
  if (stopping_) return;
  impressionQueue_.push_back(std::move(impression));
  // The worker starts with the first impression. It begins by taking the mutex held here, so it
  // sees the queue with the new entry in it.
  if (!impressionThread_.joinable())
    impressionThread_ = std::thread([this] { ImpressionThread(); });
  // Wakes all waiters because FlushImpressions sleeps on the same condition; waking just one could
  // pick that and leave the worker asleep.
  impressionWake_.notify_all();
}

void DesktopMediation::FlushImpressions() {
  std::unique_lock lock(impressionMutex_);
  // An empty queue is not enough, since the last impression is taken off before its listener runs;
  // impressionBusy_ covers that gap. Do not call this from the impression listener, as the wait
  // would then be for its own end.
  impressionWake_.wait(
      lock, [this] { return stopping_ || (impressionQueue_.empty() && !impressionBusy_); });
}

void DesktopMediation::SetImpressionListener(std::function<void(const Impression&)> listener) {
  // The worker holds this mutex during a listener call, so replacing the listener waits for that
  // call, and the old one does not run after the return.
  std::lock_guard lock(listenerMutex_);
  impressionListener_ = std::move(listener);
}

void DesktopMediation::ImpressionThread() {
  std::unique_lock lock(impressionMutex_);
  for (;;) {
    impressionWake_.wait(lock, [this] { return stopping_ || !impressionQueue_.empty(); });
    // Tested before the queue is used, so a stop wins over impressions still waiting.
    if (stopping_) return;
    Impression next = std::move(impressionQueue_.front());
    impressionQueue_.pop_front();
    impressionBusy_ = true;
    // The queue's mutex is released during the listener call, so a slow listener does not hold up
    // PostImpression on the main thread.
    lock.unlock();
    {
      std::lock_guard listening(listenerMutex_);
      if (impressionListener_) impressionListener_(next);
    }
    lock.lock();
    impressionBusy_ = false;
    // Wakes FlushImpressions, whose condition can become true only once impressionBusy_ is
    // cleared.
    impressionWake_.notify_all();
  }
}

DesktopMediation* InstalledDesktopMediation() {
  // Gives nullptr when the installed service is of another type, so callers must check the result.
  return dynamic_cast<DesktopMediation*>(&MediationService());
}

}  // namespace qm::services
