#include "level/background_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/user_data.h"
#include "platform/random.h"
#include "platform/time.h"

namespace qm {
namespace {

// Sorting orders behind the map: sky -100, glow and sun -96..-95, clouds -90, far hills -82,
// near hills -80. The map's own field sits at -50 and the ground at 0 and above.
constexpr int kGlowOrder = -96, kSunOrder = -95, kCloudOrder = -90, kFarHillOrder = -82,
              kNearHillOrder = -80;
// Half the decor frame's width: clouds leaving on one side come back on the other.
constexpr float kDriftHalfWidth = 7.5f;
// How often the clouds move.
constexpr float kCloudStepsPerSecond = 2;
// Hills are cut flat at this height of the decor frame, well under where maps put their
// ground, so a gap in the ground still shows hills behind it.
constexpr float kHorizon = -6.5f;

// The part of a circle above the horizontal line y = cut (the rest would be hidden behind the
// ground and only cost fill time), as a polygon in the circle's local space.
std::vector<Vec2> HillTop(float radius, float cut) {
  constexpr int kSteps = 40;
  const float c = std::clamp(cut / radius, -1.0f, 1.0f);
  const float a0 = std::asin(c), a1 = std::numbers::pi_v<float> - a0;
  std::vector<Vec2> pts;
  for (int i = 0; i <= kSteps; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / kSteps;
    pts.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return pts;
}

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

void BackgroundController::Start() {
  BuildDecor();
  ChangeBackgroundRandom();
}

void BackgroundController::BuildDecor() {
  ShapeRenderer* image = _backgroundImage.get();
  if (!image || _decor) return;
  GameObject& decor = CreateObject("Decor");
  decor.transform().SetParent(&image->transform(), false);
  _decor = &decor;

  // The sun, high on the right, inside a soft glow.
  const Vec2 sunAt{3.0f, 6.6f};
  for (auto [r, a] : {std::pair{1.6f, 0.22f}}) {
    auto& glow = AddShapeChild(decor, "Glow", sunAt, kGlowOrder);
    glow.SetCircle(r);
    glow.fillColor = {1, 1, 1, a};
    _sun.push_back(&glow);
  }
  auto& sun = AddShapeChild(decor, "Sun", sunAt, kSunOrder);
  sun.SetCircle(1.05f);
  sun.useGradient = true;
  _sun.push_back(&sun);

  // Clouds: a flat capsule with three puffs on it, of a few sizes, drifting slowly right.
  struct CloudSpot {
    Vec2 at;
    float scale, speed;
  };
  for (const CloudSpot& c :
       {CloudSpot{{-2.9f, 5.3f}, 1.0f, 0.06f}, CloudSpot{{1.7f, 2.9f}, 0.7f, 0.09f},
        CloudSpot{{-5.2f, 3.5f}, 0.55f, 0.12f}}) {
    GameObject& cloud = CreateObject("Cloud");
    cloud.transform().SetParent(&decor.transform(), false);
    cloud.transform().SetLocalPosition({c.at.x, c.at.y, 0});
    cloud.transform().SetLocalScale({c.scale, c.scale, 1});
    auto& base = AddShapeChild(cloud, "Base", {0, 0}, kCloudOrder);
    base.SetCapsule({3.2f, 0.9f});
    _clouds.push_back(&base);
    for (auto [x, y, r] :
         {std::tuple{-0.7f, 0.35f, 0.62f}, {0.25f, 0.55f, 0.82f}, {1.0f, 0.2f, 0.5f}}) {
      auto& puff = AddShapeChild(cloud, "Puff", {x, y}, kCloudOrder);
      puff.SetCircle(r);
      _clouds.push_back(&puff);
    }
    _drifts.push_back({&cloud, c.at.x, c.speed});
  }

  // Distant hills behind the ground: the tops of big circles, the far row paler and higher
  // than the near one.
  struct Hill {
    Vec2 at;
    float r;
  };
  for (const Hill& h : {Hill{{-4.4f, -2.5f}, 4.2f}, Hill{{2.8f, -3.4f}, 5.4f}}) {
    auto& hill = AddShapeChild(decor, "FarHill", h.at, kFarHillOrder);
    hill.SetPolygon(HillTop(h.r, kHorizon - h.at.y));
    hill.useGradient = true;
    _farHills.push_back(&hill);
  }
  for (const Hill& h :
       {Hill{{-1.2f, -4.0f}, 4.4f}, Hill{{5.4f, -2.4f}, 3.4f}, Hill{{-6.2f, -3.2f}, 3.0f}}) {
    auto& hill = AddShapeChild(decor, "NearHill", h.at, kNearHillOrder);
    hill.SetPolygon(HillTop(h.r, kHorizon - h.at.y));
    hill.useGradient = true;
    _nearHills.push_back(&hill);
  }
}

void BackgroundController::ApplyPicture() {
  if (_shown < 0 || static_cast<size_t>(_shown) >= _listOfBG_Sprite.size()) return;
  const BackgroundPicture& pic = _listOfBG_Sprite[static_cast<size_t>(_shown)];
  if (ShapeRenderer* image = _backgroundImage.get()) {
    image->topColor = pic.top;
    image->bottomColor = pic.bottom;
  }
  for (size_t i = 0; i < _sun.size(); ++i) {
    ShapeRenderer* s = _sun[i].get();
    if (!s) continue;
    if (i + 1 < _sun.size()) {
      s->fillColor = WithAlpha(pic.sun, s->fillColor.a);  // a glow keeps its own strength
    } else {
      s->topColor = pic.sun;
      s->bottomColor = Shade(pic.sun, 0.93f);
      s->bottomColor.g *= 0.9f;
    }
  }
  for (auto& ref : _clouds)
    if (ShapeRenderer* s = ref.get()) s->fillColor = pic.clouds;
  for (auto& ref : _farHills)
    if (ShapeRenderer* s = ref.get()) {
      s->topColor = pic.farHills;
      s->bottomColor = Shade(pic.farHills, 0.90f);
    }
  for (auto& ref : _nearHills)
    if (ShapeRenderer* s = ref.get()) {
      s->topColor = pic.nearHills;
      s->bottomColor = Shade(pic.nearHills, 0.86f);
    }
}

void BackgroundController::ChangeBackgroundRandom() {
  if (_listOfBG_Sprite.empty()) return;
  _shown = random::Range(0, static_cast<int>(_listOfBG_Sprite.size()));
  ApplyPicture();
}

void BackgroundController::LateUpdate() {
  ShapeRenderer* image = _backgroundImage.get();
  if (_camera == nullptr) _camera = Camera::Main();  // found once: a search walks every object
  Camera* cam = _camera.get();
  if (!image || !cam) return;
  Transform& backdrop = image->transform();
  GameObject* decor = _decor.get();
  // The view depends only on the camera's place, its size and the screen's: while none of
  // them changed and nothing else moved or resized the backdrop, it is where it belongs.
  const Vec2 screen = Camera::ScreenSize();
  const uint64_t cameraVersion = cam->transform().version();
  const bool viewSame = _placed && cameraVersion == _seenCameraVersion &&
                        cam->orthographicSize == _seenOrthographicSize && screen == _seenScreen &&
                        backdrop.version() == _placedVersion && image->size() == _placedSize &&
                        (!decor || decor->transform().localScale().x == _placedScale);
  if (!viewSame) {
    Bounds view = cam->ViewBounds(screen);
    // Placed again only when the view moved or something else moved the backdrop: placing it
    // where it already is would still mark it and all its decor as moved.
    const Vec3 at{view.Center().x, view.Center().y, 0};
    if (!_placed || at != _placedAt || backdrop.version() != _placedVersion) {
      backdrop.SetPosition(at);
      _placed = true;
      _placedAt = at;
    }
    if (image->size() != view.Size()) image->SetBox(view.Size());
    if (decor) {
      const float s = view.Size().y / kDecorFrameHeight;
      if (decor->transform().localScale().x != s) decor->transform().SetLocalScale({s, s, 1});
      _placedScale = decor->transform().localScale().x;
    }
    _placedVersion = backdrop.version();
    _placedSize = image->size();
    _seenCameraVersion = cam->transform().version();
    _seenOrthographicSize = cam->orthographicSize;
    _seenScreen = screen;
  }
  // Clouds drift on game time (so a replay shows them in the same places), wrapping around.
  // They move a few times a second, all at once, not every frame: at their slow speeds the
  // steps read as drift, and a level left alone stays still between them, so the window
  // has nothing new to draw most frames. Between steps only a cloud something else moved
  // is put back.
  const auto step =
      static_cast<int64_t>(std::floor(static_cast<float>(time::Now()) * kCloudStepsPerSecond));
  const float t = static_cast<float>(step) / kCloudStepsPerSecond;
  const bool sameStep = step == _driftStep;
  _driftStep = step;
  for (Drift& d : _drifts) {
    GameObject* cloud = d.cloud.get();
    if (!cloud) continue;
    const Vec3 p = cloud->transform().localPosition();
    if (sameStep && p.x == d.placedX) continue;
    float x = std::fmod(d.x + d.speed * t + kDriftHalfWidth, 2 * kDriftHalfWidth);
    if (x < 0) x += 2 * kDriftHalfWidth;
    d.placedX = x - kDriftHalfWidth;
    if (p.x != d.placedX) cloud->transform().SetLocalPosition({d.placedX, p.y, p.z});
  }
}

void BackgroundController::ChangeBackgroundAfterLevel() {
  int level = UserData::_currentLevel();
  int r = random::Range(3, 6);
  if (ShouldChange(level, r)) ChangeBackgroundRandom();
}

}  // namespace qm
