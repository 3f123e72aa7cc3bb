// The UI of platform/ui.h drawn over the world: panels (Image) and text (TextLabel), in
// hierarchy order (a parent before its children, siblings in order). An object's transform
// scale and z rotation act about its rectangle's centre (the canvas centre without one) and
// carry over to its children, so a popup that tweens its scale grows with its contents. A
// CanvasGroup's opacity multiplies into everything below it. A button held down is drawn
// slightly smaller. The tree is first turned into a list of parts in draw order; with the
// still layers kept (a window) the parts go through the popup cache, which copies still ones
// from a texture.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/geometry.h"
#include "engine/render/layer_cache.h"
#include "engine/render/popup_cache.h"
#include "engine/render/scene_draw.h"
#include "engine/render/text.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qm::render {
namespace {

constexpr Vec2 kCanvasSize{1080, 1920};

// One thing the pass draws: an image, a label, a canvas trail or a model picture, with its
// placement, opacity and cut as the walk over the tree found them.
struct UiPart {
  enum class Kind : uint8_t { Image, Label, Trail, Model };
  Kind kind;
  const Component* component;
  const UIRect* rect;
  Affine place;  // the object's placement (the parent's for a trail)
  float alpha;
  int clip;  // index into the pass's cuts, -1: none
};

struct UiPass {
  Affine canvasToTarget;
  const Camera* camera;
  std::vector<UiPart> parts{};
  std::vector<SDL_Rect> cuts{};

  void Visit(const GameObject& obj, const Affine& parent, float parentAlpha) {
    if (!obj.activeSelf()) return;
    float alpha = parentAlpha;
    if (auto* group = obj.GetComponent<CanvasGroup>(); group && group->enabled())
      alpha *= group->alpha();
    const UIRect* rect = obj.GetComponent<UIRect>();
    const Vec2 pivot = rect ? rect->center : kCanvasSize * 0.5f;
    const Transform& t = obj.transform();
    Affine local = parent;
    const Vec3 offset = t.localPosition();
    if (offset.x != 0 || offset.y != 0) local = local * Affine::Translate({offset.x, -offset.y});
    const Vec3 s = t.localScale();
    const float z = t.localEulerAngles().z;
    if (s.x != 1 || s.y != 1 || z != 0) {
      // The canvas has y down: a counter-clockwise turn in the world is a negative angle here.
      local = local * Affine::Translate(pivot) * Affine::Rotate(-z) * Affine::Scale({s.x, s.y}) *
              Affine::Translate(pivot * -1.0f);
    }
    if (const Button* button = obj.GetComponent<Button>();
        button && button->isPressed && button->sinksWhenPressed && rect) {
      // A held button sinks a little, with everything on it.
      local = local * Affine::Translate(pivot) * Affine::Scale({0.94f, 0.94f}) *
              Affine::Translate(pivot * -1.0f);
    }
    if (alpha > 0) {
      const int clip = open.empty() ? -1 : open.back();
      for (auto& c : obj.components()) {
        if (!c->enabled() || c->IsDestroyed()) continue;
        if (auto* image = dynamic_cast<const Image*>(c.get()); image && rect)
          parts.push_back({UiPart::Kind::Image, image, rect, local, alpha, clip});
        else if (auto* label = dynamic_cast<const TextLabel*>(c.get()))
          parts.push_back({UiPart::Kind::Label, label, rect, local, alpha, clip});
        else if (auto* trail = dynamic_cast<const TrailRenderer*>(c.get());
                 trail && trail->onCanvas && rect)
          parts.push_back({UiPart::Kind::Trail, trail, rect, parent, alpha, clip});
      }
      if (auto* model = obj.GetComponent<ModelPicture>(); model && model->enabled() && rect)
        parts.push_back({UiPart::Kind::Model, model, rect, local, alpha, clip});
    }
    const ScrollRect* scroll = obj.GetComponent<ScrollRect>();
    const bool clips = scroll && scroll->enabled() && rect;
    if (clips) PushClip(*rect, local);
    for (const Transform* child : t.children()) Visit(child->gameObject(), local, alpha);
    if (clips) open.pop_back();
  }

  // A scroll view's content is cut at its rectangle (intersected with any outer cut).
  std::vector<int> open{};
  void PushClip(const UIRect& rect, const Affine& place) {
    const Affine m = canvasToTarget * place;
    const Vec2 a = m.Apply(rect.center - rect.size * 0.5f);
    const Vec2 b = m.Apply(rect.center + rect.size * 0.5f);
    SDL_Rect clip{static_cast<int>(std::floor(std::min(a.x, b.x))),
                  static_cast<int>(std::floor(std::min(a.y, b.y))), 0, 0};
    clip.w = static_cast<int>(std::ceil(std::max(a.x, b.x))) - clip.x;
    clip.h = static_cast<int>(std::ceil(std::max(a.y, b.y))) - clip.y;
    if (!open.empty()) {
      const SDL_Rect& outer = cuts[static_cast<size_t>(open.back())];
      const int x0 = std::max(outer.x, clip.x), y0 = std::max(outer.y, clip.y);
      const int x1 = std::min(outer.x + outer.w, clip.x + clip.w);
      const int y1 = std::min(outer.y + outer.h, clip.y + clip.h);
      clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    cuts.push_back(clip);
    open.push_back(static_cast<int>(cuts.size()) - 1);
  }

  // An opaque panel drawn upright: where its rectangle's corners land on the target (a top
  // left, b bottom right), its scale to target pixels and its corner radius in canvas units.
  struct Upright {
    Vec2 a, b, scale;
    float radius;
  };
  std::optional<Upright> OpaqueUpright(const UiPart& part) const {
    if (part.kind != UiPart::Kind::Image || part.alpha < 1) return std::nullopt;
    const auto& image = static_cast<const Image&>(*part.component);
    const Affine m = canvasToTarget * part.place;
    if (image.fillAmount < 1 || ToSdl(image.color).a != 255 || m.b != 0 || m.c != 0 || m.a <= 0 ||
        m.d <= 0)
      return std::nullopt;
    const UIRect& rect = *part.rect;
    return Upright{
        m.Apply(rect.center - rect.size * 0.5f),
        m.Apply(rect.center + rect.size * 0.5f),
        {m.a, m.d},
        std::max(0.0f, std::min(image.cornerRadius, std::min(rect.size.x, rect.size.y) * 0.5f))};
  }

  // The last part that fills every pixel of the target (an opaque, upright, uncut panel reaching
  // past each edge by its corner radius, as the loading view does), or -1. Nothing drawn
  // before it shows, the world included.
  int CoveringPart(const Canvas& canvas) const {
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    for (size_t i = parts.size(); i-- > 0;) {
      if (parts[i].clip >= 0) continue;
      const std::optional<Upright> u = OpaqueUpright(parts[i]);
      if (!u) continue;
      const float rx = u->radius * u->scale.x, ry = u->radius * u->scale.y;
      if (u->a.x <= -rx && u->a.y <= -ry && u->b.x >= w + rx && u->b.y >= h + ry)
        return static_cast<int>(i);
    }
    return -1;
  }
  // Leaves out the parts a covering part hides; true when there is one.
  bool DropCovered(const Canvas& canvas) {
    const int from = CoveringPart(canvas);
    if (from > 0) parts.erase(parts.begin(), parts.begin() + from);
    return from >= 0;
  }

  // What the popup cache needs to know of a part: an opaque, upright panel fills its rectangle
  // but for the rounded corners, and a label's texture is known by its text.
  UiPiece Piece(const UiPart& part) const {
    UiPiece piece;
    piece.id = reinterpret_cast<uintptr_t>(part.component);
    piece.clip = part.clip;
    if (part.kind == UiPart::Kind::Label) {
      const auto& label = static_cast<const TextLabel&>(*part.component);
      piece.extra = std::hash<std::string>{}(label.text());
    } else if (const std::optional<Upright> u = OpaqueUpright(part)) {
      // Inside the corners' arcs: in by the radius times 1 - 1/sqrt(2), and a pixel more
      // for where pixel centres fall.
      const float inX = u->radius * u->scale.x * 0.2929f + 1.5f;
      const float inY = u->radius * u->scale.y * 0.2929f + 1.5f;
      piece.opaque = true;
      piece.cover = {u->a.x + inX, u->a.y + inY, u->b.x - u->a.x - 2 * inX,
                     u->b.y - u->a.y - 2 * inY};
    }
    return piece;
  }

  void Draw(Canvas& canvas, const UiPart& part) const {
    switch (part.kind) {
      case UiPart::Kind::Image:
        DrawImage(canvas, static_cast<const Image&>(*part.component), *part.rect, part.place,
                  part.alpha);
        break;
      case UiPart::Kind::Label:
        DrawLabel(canvas, static_cast<const TextLabel&>(*part.component), part.rect, part.place,
                  part.alpha);
        break;
      case UiPart::Kind::Trail:
        DrawCanvasTrail(canvas, static_cast<const TrailRenderer&>(*part.component), *part.rect,
                        part.place);
        break;
      case UiPart::Kind::Model:
        DrawModel(canvas, part.component->gameObject(),
                  static_cast<const ModelPicture&>(*part.component), *part.rect, part.place,
                  part.alpha);
        break;
    }
  }

  void DrawImage(Canvas& canvas, const Image& image, const UIRect& rect, const Affine& place,
                 float alpha) const {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    // A partial fill keeps the left part (progress bars grow to the right).
    const Vec2 size{rect.size.x * fill, rect.size.y};
    const Vec2 center{rect.center.x - rect.size.x * 0.5f + size.x * 0.5f, rect.center.y};
    std::vector<Vec2> edge = RoundedBoxEdge(center, size, image.cornerRadius);
    const std::vector<uint32_t> indices = Triangulate(edge);
    Color c = image.color;
    c.a *= alpha;
    canvas.AddMesh(canvasToTarget * place, edge, indices, c);
  }

  // The model's renderers are placed relative to the picture's object (whatever UI offsets
  // move that object in the world), then into its rectangle; below the first, in their
  // sorting order as in the world.
  void DrawModel(Canvas& canvas, const GameObject& obj, const ModelPicture& model,
                 const UIRect& rect, const Affine& place, float alpha) const {
    std::vector<Renderer*> parts;
    obj.GetComponentsInChildren<Renderer>(parts);
    std::erase_if(parts, [](const Renderer* r) { return !r->drawnByUi || !r->visible(); });
    std::stable_sort(parts.begin(), parts.end(), [](const Renderer* a, const Renderer* b) {
      return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                : a->creationIndex() < b->creationIndex();
    });
    const float ppu = model.pixelsPerUnit;
    canvas.SetView(canvasToTarget * place * Affine::Translate(rect.center + model.origin) *
                   Affine::Scale({ppu, -ppu}) * Inverse(Affine::Of(obj.transform())));
    for (Renderer* r : parts) {
      // The group's opacity (a popup fading) fades the model too.
      const float own = r->color.a;
      r->color.a = own * alpha;
      r->Draw(canvas);
      r->color.a = own;
    }
    canvas.SetView(Affine{});
  }

  static Affine Inverse(const Affine& m) {
    const float det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12f) return Affine{};
    Affine r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    return r;
  }

  // The trail's points are offsets from the rectangle's centre, y up (where the object's local
  // positions put it), so it is drawn without the object's own offset.
  void DrawCanvasTrail(Canvas& canvas, const TrailRenderer& trail, const UIRect& rect,
                       const Affine& parent) const {
    canvas.SetView(canvasToTarget * parent * Affine::Translate(rect.center) *
                   Affine::Scale({1, -1}));
    trail.Draw(canvas);
    canvas.SetView(Affine{});
  }

  void DrawLabel(Canvas& canvas, const TextLabel& label, const UIRect* rect, const Affine& place,
                 float alpha) const {
    TextCache* cache = canvas.text();
    if (!cache || label.text().empty()) return;
    const float uiScale = canvasToTarget.a;
    Vec2 center;
    Affine m = canvasToTarget * place;
    int wrap = 0;
    if (rect) {
      center = m.Apply(rect->center);
      wrap = static_cast<int>(std::lround(rect->size.x * uiScale));
    } else if (camera) {
      // A label without a rectangle belongs to the world: it sits over its object.
      center =
          ViewOf(*camera, {static_cast<float>(canvas.width()), static_cast<float>(canvas.height())})
              .Apply(label.transform().position().xy());
      m = canvasToTarget;
    } else {
      return;
    }
    const TextCache::Text* text =
        cache->Get(label.text(), static_cast<int>(std::lround(label.fontSize * uiScale)), wrap,
                   static_cast<int>(label.alignment) - 1);
    if (!text) return;
    // Scale and turn of the placement, applied to the texture drawn at its base size.
    const float sx = std::sqrt(m.a * m.a + m.b * m.b) / uiScale;
    const float sy = std::sqrt(m.c * m.c + m.d * m.d) / uiScale;
    if (sx <= 0 || sy <= 0) return;
    const double degrees = std::atan2(m.b, m.a) * kRadToDeg;
    const float w = static_cast<float>(text->width) * sx, h = static_cast<float>(text->height) * sy;
    if (rect && label.alignment != TextLabel::Align::Center) {
      // Slide along the placement's x axis to the rectangle's left or right edge.
      const float len = std::sqrt(m.a * m.a + m.b * m.b);
      const Vec2 axis{m.a / len, m.b / len};
      const float room = (rect->size.x * len - w) * 0.5f;
      const float side = label.alignment == TextLabel::Align::Left ? -1.0f : 1.0f;
      if (room > 0) center = center + axis * (side * room);
    }
    auto draw = [&](Vec2 at, Color c) {
      c.a *= alpha;
      if (c.a <= 0) return;
      canvas.DrawTexture(text->texture, SDL_FRect{at.x - w * 0.5f, at.y - h * 0.5f, w, h}, c,
                         degrees);
    };
    const float toTarget = std::sqrt(m.a * m.a + m.b * m.b);
    if (label.shadowColor.a > 0) {
      const Vec2 off{label.shadowOffset.x * m.a + label.shadowOffset.y * m.c,
                     label.shadowOffset.x * m.b + label.shadowOffset.y * m.d};
      draw(center + off, label.shadowColor);
    }
    if (label.outlineWidth > 0 && label.outlineColor.a > 0) {
      // Eight copies around the letters make the ring.
      const float r = label.outlineWidth * toTarget;
      for (int k = 0; k < 8; ++k) {
        const float turn = static_cast<float>(k) * 0.785398f;
        draw(center + Vec2{std::cos(turn) * r, std::sin(turn) * r}, label.outlineColor);
      }
    }
    draw(center, label.color);
  }
};

}  // namespace

namespace {
// The UI's parts in draw order, walked from every root by its sorting order.
std::shared_ptr<UiPass> WalkUi(const Canvas& canvas) {
  const float s = static_cast<float>(canvas.height()) / kCanvasSize.y;
  auto pass = std::make_shared<UiPass>(UiPass{
      Affine{s, 0, 0, s, canvas.width() * 0.5f - kCanvasSize.x * 0.5f * s, 0}, Camera::Main()});
  std::vector<std::pair<int, GameObject*>> roots;
  for (GameObject* obj : AllObjects()) {
    if (obj->transform().parent()) continue;
    const UICanvas* order = obj->GetComponent<UICanvas>();
    roots.emplace_back(order ? order->sortingOrder : 0, obj);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, obj] : roots) pass->Visit(*obj, Affine{}, 1);
  return pass;
}
}  // namespace

bool PrepareUi(Canvas& canvas) {
  LayerCache* layers = canvas.layers();
  if (!layers) return false;
  std::shared_ptr<UiPass> pass = WalkUi(canvas);
  const bool covered = pass->DropCovered(canvas);
  std::vector<UiPiece> pieces;
  pieces.reserve(pass->parts.size());
  for (const UiPart& part : pass->parts) pieces.push_back(pass->Piece(part));
  // The cuts go to the cache, which sets them; the parts stay with the pass it draws from.
  layers->ui().Prepare(canvas, std::move(pieces), std::move(pass->cuts),
                       [pass](size_t i, Canvas& on) { pass->Draw(on, pass->parts[i]); });
  return covered;
}

void DrawUi(Canvas& canvas, const std::function<void()>& drawUnder) {
  canvas.SetView(Affine{});
  if (LayerCache* layers = canvas.layers()) {
    if (!layers->ui().prepared() && !PrepareUi(canvas) && drawUnder) {
      drawUnder();
      canvas.SetView(Affine{});
    }
    layers->ui().Draw(canvas);
  } else {
    // Drawn as they come, each in its cut.
    const std::shared_ptr<UiPass> pass = WalkUi(canvas);
    if (!pass->DropCovered(canvas) && drawUnder) {
      drawUnder();
      canvas.SetView(Affine{});
    }
    int applied = -1;
    for (const UiPart& part : pass->parts) {
      if (part.clip != applied && canvas.sdl()) {
        canvas.Flush();
        SetCut(canvas.sdl(), pass->cuts, part.clip);
      }
      applied = part.clip;
      pass->Draw(canvas, part);
    }
    canvas.Flush();
    if (applied >= 0 && canvas.sdl()) SetCut(canvas.sdl(), pass->cuts, -1);
  }
  canvas.SetView(Affine{});
  canvas.Flush();
}

}  // namespace qm::render
