// The camera's mapping between screen pixels and the world, and how the main camera is found.
#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/device/device_backend.h"
#include "engine/render/scene_draw.h"
#include "platform/render.h"

namespace qm {
namespace {
constexpr Vec2 kDefaultScreen{1080, 1920};

float SafeSize(float orthographicSize) { return std::max(orthographicSize, 1e-4f); }
Vec2 SafeScreen(Vec2 s) { return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)}; }
}  // namespace

Camera* Camera::Main() {
  if (!Runtime::Exists()) return nullptr;
  Camera* first = nullptr;
  for (GameObject* o : AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components()) {
      auto* cam = dynamic_cast<Camera*>(c.get());
      if (!cam || !cam->enabled() || cam->IsDestroyed()) continue;
      if (o->CompareTag("MainCamera")) return cam;
      if (!first) first = cam;
    }
  }
  return first;
}

Vec2 Camera::ScreenSize() {
  // The device service is asked through its interface only: the renderer does not need the
  // device library, and without a device service the screen is the logical portrait one.
  if (!Runtime::Exists()) return kDefaultScreen;
  auto* device = Runtime::Get().Service<device::DeviceBackend>();
  if (!device) return kDefaultScreen;
  return SafeScreen(
      {static_cast<float>(device->ScreenWidth()), static_cast<float>(device->ScreenHeight())});
}

Vec2 Camera::ScreenToWorld(Vec2 pixels, Vec2 screenSize) const {
  screenSize = SafeScreen(screenSize);
  const float ppu = screenSize.y / (2 * SafeSize(orthographicSize));
  const Vec2 cam = transform().position().xy();
  return {cam.x + (pixels.x - screenSize.x * 0.5f) / ppu,
          cam.y - (pixels.y - screenSize.y * 0.5f) / ppu};
}

Vec2 Camera::WorldToScreen(Vec3 world, Vec2 screenSize) const {
  return render::ViewOf(*this, SafeScreen(screenSize)).Apply(world.xy());
}

Bounds Camera::ViewBounds(Vec2 screenSize) const {
  screenSize = SafeScreen(screenSize);
  const float halfH = SafeSize(orthographicSize);
  const float halfW = halfH * screenSize.x / screenSize.y;
  const Vec2 cam = transform().position().xy();
  return {{cam.x - halfW, cam.y - halfH}, {cam.x + halfW, cam.y + halfH}};
}

void Camera::FitWidth(float worldWidth, Vec2 screenSize) {
  screenSize = SafeScreen(screenSize);
  orthographicSize = worldWidth * screenSize.y / screenSize.x * 0.5f;
}

namespace render {
Affine ViewOf(const Camera& camera, Vec2 targetSize) {
  const float ppu = targetSize.y / (2 * SafeSize(camera.orthographicSize));
  const Vec2 cam = camera.transform().position().xy();
  return {ppu, 0, 0, -ppu, targetSize.x * 0.5f - cam.x * ppu, targetSize.y * 0.5f + cam.y * ppu};
}
}  // namespace render

}  // namespace qm
