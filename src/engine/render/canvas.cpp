#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"

namespace qm::render {
namespace {
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

Canvas::Canvas(SDL_Renderer* renderer, int width, int height, TextCache* text)
    : renderer_(renderer), width_(width), height_(height), text_(text) {}

void Canvas::Begin(bool opaque) {
  // Opaque and translucent triangles go in separate batches: the software rasteriser fills
  // opaque ones without blending, which is several times faster, and the order is kept.
  if (opaque != batchOpaque_ && !indices_.empty()) Flush();
  batchOpaque_ = opaque;
}

Canvas::~Canvas() { Flush(); }

float Canvas::pixelsPerUnit() const { return std::sqrt(view_.c * view_.c + view_.d * view_.d); }

void Canvas::AddMesh(const Affine& toView, const std::vector<Vec2>& points,
                     const std::vector<uint32_t>& indices, Color color) {
  if (color.a <= 0 || indices.empty()) return;
  const Affine m = view_ * toView;
  const SDL_Color c = ToSdl(color);
  Begin(c.a == 255);
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  vertices_.reserve(vertices_.size() + points.size());
  for (Vec2 p : points) {
    Vec2 q = m.Apply(p);
    vertices_.push_back({q.x, q.y, c});
  }
  indices_.reserve(indices_.size() + indices.size());
  for (uint32_t i : indices) indices_.push_back(base + i);
}

void Canvas::AddMesh(const Affine& toView, const std::vector<Vec2>& points,
                     const std::vector<uint32_t>& indices, const std::vector<Color>& colors) {
  if (indices.empty()) return;
  const Affine m = view_ * toView;
  bool opaque = true;
  for (size_t i = 0; i < points.size(); ++i)
    opaque = opaque && ToSdl(i < colors.size() ? colors[i] : Color{}).a == 255;
  Begin(opaque);  // may flush: the base index is taken after it
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  vertices_.reserve(vertices_.size() + points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    Vec2 q = m.Apply(points[i]);
    vertices_.push_back({q.x, q.y, ToSdl(i < colors.size() ? colors[i] : Color{})});
  }
  indices_.reserve(indices_.size() + indices.size());
  for (uint32_t i : indices) indices_.push_back(base + i);
}

void Canvas::DrawTexture(SDL_Texture* texture, const SDL_FRect& target, Color modulate,
                         double degrees) {
  Flush();
  if (!renderer_) return;
  SDL_Color c = ToSdl(modulate);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Upright copies take the plain path: the software renderer's turned copy is far slower.
  const int failed = degrees == 0 ? SDL_RenderCopyF(renderer_, texture, nullptr, &target)
                                  : SDL_RenderCopyExF(renderer_, texture, nullptr, &target, degrees,
                                                      nullptr, SDL_FLIP_NONE);
  if (failed != 0) log::Warning(std::string("render: drawing a texture failed: ") + SDL_GetError());
}

void Canvas::Flush() {
  if (indices_.empty()) {
    vertices_.clear();
    return;
  }
  const int count = static_cast<int>(vertices_.size());
  if (renderer_)
    SDL_SetRenderDrawBlendMode(renderer_, batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (renderer_ &&
      SDL_RenderGeometryRaw(renderer_, nullptr, &vertices_[0].x, sizeof(Vertex),
                            &vertices_[0].color, sizeof(Vertex), nullptr, 0, count, indices_.data(),
                            static_cast<int>(indices_.size()), 4) != 0)
    log::Warning(std::string("render: drawing ") + std::to_string(indices_.size() / 3) +
                 " triangles failed: " + SDL_GetError());
  if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  trianglesDrawn_ += indices_.size() / 3;
  vertices_.clear();
  indices_.clear();
}

}  // namespace qm::render
