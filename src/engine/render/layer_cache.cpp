#include "engine/render/layer_cache.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/hash_mix.h"
#include "engine/render/rect_cut.h"
#include "platform/log.h"

namespace qm::render {
namespace {
// A layer smaller than this is drawn as it is: copying a whole-target texture costs more.
constexpr size_t kMinTriangles = 256;
// Textures kept at once (each is the target's size: 8 MB at 1080 x 1920), and how many
// frames an unused one stays. A level has one big still layer (the sky, the hills, the ground
// and its decor, with the clouds and the cars drawn over it where they touch none of it); a
// second texture costs more memory than it saves time.
constexpr size_t kMaxSlots = 1;
constexpr uint64_t kKeepFrames = 120;
// A still run that grows past the kept layer (the cars stop for a frame between two physics
// steps, so everything looks still) is drawn as the kept layer plus the rest until it has
// held this many frames: rebuilding at once, and again when the cars move on, drew the
// whole layer twice for one still frame.
constexpr int kGrowFrames = 8;
// A renderer that has changed this many times, and the frames it must then stay still.
constexpr int kMoverChanges = 2;
constexpr uint64_t kSettleFrames = 30;

}  // namespace

LayerCache::LayerCache(SDL_Renderer* renderer)
    : renderer_(renderer),
      textures_(renderer, kMaxSlots, kKeepFrames, "layer texture, drawing everything"),
      steadiness_(kMoverChanges, kSettleFrames, false),
      ui_(renderer) {
  const TargetSupport support = SupportOf(renderer_);
  usable_ = support.targets;
  premultiplied_ = support.premultiplied;
  over_ = support.over;
}

LayerCache::~LayerCache() { Clear(); }

void LayerCache::Clear() {
  textures_.Clear();
  steadiness_.Clear();
  ui_.Clear();
}

bool LayerCache::DrawLayer(Canvas& canvas, const std::vector<Renderer*>& order,
                           std::span<const size_t> members, uint64_t key, bool opaque,
                           SDL_Color background, const Box& box) {
  // The texture has the target's own pixels, so a copy lands pixel for pixel where the
  // triangles would have.
  int w = 0, h = 0;
  if (!TargetPixelSize(renderer_, w, h)) return false;
  KeptTextures::Slot* slot = textures_.Find(key, w, h);
  canvas.Flush();  // what lies under the layer goes first
  if (!slot) {
    slot = textures_.Claim(w, h, SDL_PIXELFORMAT_ARGB8888, frame_);
    if (!slot) {
      if (textures_.failed()) usable_ = false;
      return false;
    }
    if (SDL_SetRenderTarget(renderer_, slot->texture) != 0) {
      log::Warning(std::string("render: cannot draw into a layer texture, drawing everything: ") +
                   SDL_GetError());
      usable_ = false;
      return false;
    }
    SDL_RenderSetScale(renderer_, static_cast<float>(w) / static_cast<float>(canvas.width()),
                       static_cast<float>(h) / static_cast<float>(canvas.height()));
    // The bottom layer starts from the background, so even its translucent parts come out
    // as on the target. A layer above starts clear: its pixels carry colour times alpha and
    // are put back with that in mind; without such blending a layer above holds only
    // opaque triangles, whose pixels are either fully there or not at all.
    if (opaque)
      SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    else
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    for (size_t k : members) order[k]->Draw(canvas);
    canvas.Flush();
    SDL_SetRenderTarget(renderer_, nullptr);  // brings back the window's logical size
    slot->key = key;
    ++lastBuilt_;
  }
  slot->lastUsed = frame_;
  const SDL_BlendMode mode =
      opaque ? SDL_BLENDMODE_NONE : (premultiplied_ ? over_ : SDL_BLENDMODE_BLEND);
  if (SDL_SetTextureBlendMode(slot->texture, mode) != 0) {
    // Not this renderer's blending after all: from now on, opaque layers only.
    premultiplied_ = false;
    slot->key = 0;
    return false;
  }
  SDL_SetTextureColorMod(slot->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(slot->texture, 255);
  // Only the part the layer covers (with a pixel to spare) is copied: the rest is clear,
  // and copying it would cost a whole target of blending for nothing.
  const float px = static_cast<float>(w) / static_cast<float>(canvas.width());
  const float py = static_cast<float>(h) / static_cast<float>(canvas.height());
  SDL_Rect part{0, 0, w, h};
  if (!opaque) {
    const int x0 = std::clamp(static_cast<int>(std::floor(box.minX * px)) - 1, 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(box.minY * py)) - 1, 0, h);
    const int x1 = std::clamp(static_cast<int>(std::ceil(box.maxX * px)) + 1, x0, w);
    const int y1 = std::clamp(static_cast<int>(std::ceil(box.maxY * py)) + 1, y0, h);
    part = {x0, y0, x1 - x0, y1 - y0};
  }
  if (part.w <= 0 || part.h <= 0) return true;  // nothing of it on the target
  // The bottom layer is copied around what a kept popup card covers (it comes over it).
  SDL_Rect holePixels{};
  const SDL_Rect hole = ui_.hole();
  if (opaque && hole.w > 0 && hole.h > 0) {
    const int hx0 = std::clamp(static_cast<int>(std::ceil(hole.x * px)), 0, w);
    const int hy0 = std::clamp(static_cast<int>(std::ceil(hole.y * py)), 0, h);
    const int hx1 = std::clamp(static_cast<int>(std::floor((hole.x + hole.w) * px)), hx0, w);
    const int hy1 = std::clamp(static_cast<int>(std::floor((hole.y + hole.h) * py)), hy0, h);
    holePixels = {hx0, hy0, hx1 - hx0, hy1 - hy0};
  }
  SDL_Rect pieces[4];
  const int count = CutHole(part, holePixels, pieces);
  // Where the copy lands in output pixels: on whole pixels (a window of the canvas's size,
  // or one scaled evenly) every texel goes to one pixel, and sampling the nearest one gives
  // the same picture as filtering for a good part less of the rasteriser's work.
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
  bool aligned = true;
  for (int k = 0; k < count && aligned; ++k) {
    const SDL_Rect& p = pieces[k];
    aligned = whole((static_cast<float>(viewport.x) + static_cast<float>(p.x) / px) * sx) &&
              whole((static_cast<float>(viewport.y) + static_cast<float>(p.y) / py) * sy) &&
              whole(static_cast<float>(p.w) / px * sx) && whole(static_cast<float>(p.h) / py * sy);
  }
  SDL_SetTextureScaleMode(slot->texture, aligned ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  for (int k = 0; k < count; ++k) {
    const SDL_Rect& p = pieces[k];
    const SDL_FRect at{static_cast<float>(p.x) / px, static_cast<float>(p.y) / py,
                       static_cast<float>(p.w) / px, static_cast<float>(p.h) / py};
    if (SDL_RenderCopyF(renderer_, slot->texture, &p, &at) != 0)
      log::Warning(std::string("render: copying a layer failed: ") + SDL_GetError());
  }
  ++lastCopied_;
  return true;
}

bool LayerCache::Keeps(const Canvas& canvas) const {
  const Vec2 shift = canvas.worldShift();
  return usable_ && canvas.sdl() == renderer_ && shift.x == 0 && shift.y == 0;
}

uint64_t LayerCache::Probe(Canvas& canvas, const std::vector<Renderer*>& order,
                           SDL_Color background) {
  ++frame_;
  lastCopied_ = lastBuilt_ = 0;
  probed_ = true;
  // A shake moves the whole world for a few frames. Its frames are drawn as they are and
  // teach the cache nothing: had they counted as changes, every still renderer would have
  // become a mover and waited out its settling after the shake, drawing everything for half
  // a second. Once the shake is over, the world is compared with the frame before it and the
  // kept layer is copied at once.
  if (!Keeps(canvas)) return 0;
  // What each renderer would draw this frame, and whether that is what it drew the last.
  Canvas probe(nullptr, canvas.width(), canvas.height());
  probe.SetView(canvas.view());
  probe.SetWorldShift(canvas.worldShift());
  probe.RecordContent(true);
  items_.clear();
  looks_.clear();
  for (Renderer* r : order) {
    probe.ResetContent();
    r->Draw(probe);
    probe.Flush();
    const Canvas::Content& c = probe.content();
    const uint64_t hash = MixHash(c.hash, r->creationIndex());
    const bool steady = steadiness_.See(r->creationIndex(), hash, frame_);
    items_.push_back(
        {hash, c.triangles, steady, c.translucent, c.textured, c.minX, c.minY, c.maxX, c.maxY});
    looks_.push_back({hash, c.minX, c.minY, c.maxX, c.maxY});
  }
  steadiness_.EndFrame();
  // The whole world as drawn: a texture (its pixels are not in the hash) makes it unknown.
  uint64_t world =
      MixHash(3, (uint64_t{background.r} << 16) | (uint64_t{background.g} << 8) | background.b);
  for (const Item& item : items_) {
    if (item.textured) return 0;
    world = MixHash(world, item.hash);
  }
  int w = 0, h = 0;
  TargetPixelSize(renderer_, w, h);
  return MixHash(MixHash(world, static_cast<uint64_t>(w)), static_cast<uint64_t>(h));
}

void LayerCache::Draw(Canvas& canvas, const std::vector<Renderer*>& order, SDL_Color background) {
  if (!probed_) Probe(canvas, order, background);
  probed_ = false;
  if (!Keeps(canvas)) {
    for (Renderer* r : order) r->Draw(canvas);
    return;
  }

  const SDL_Color bg{background.r, background.g, background.b, 255};
  // Layer keys include the target's pixel size: a resize draws every layer anew.
  int targetW = 0, targetH = 0;
  TargetPixelSize(renderer_, targetW, targetH);
  const auto sized = [&](uint64_t k) {
    return MixHash(MixHash(k, static_cast<uint64_t>(targetW)), static_cast<uint64_t>(targetH));
  };
  // A renderer drawn as it is but wholly under a kept popup card (which is copied over it
  // later in the frame) need not be drawn at all.
  const SDL_Rect hole = ui_.hole();
  const auto draw = [&](size_t k) {
    const Item& item = items_[k];
    constexpr float kMargin = 3;  // edge ramps and rounding
    if (hole.w > 0 && item.minX - kMargin >= hole.x && item.minY - kMargin >= hole.y &&
        item.maxX + kMargin <= hole.x + hole.w && item.maxY + kMargin <= hole.y + hole.h)
      return;
    order[k]->Draw(canvas);
  };
  // Whether a renderer's box meets one of `boxes`, with room for the edge ramps (one output
  // pixel, in canvas units) and rounding.
  const float margin =
      1 + 2 * (targetW > 0 ? static_cast<float>(canvas.width()) / static_cast<float>(targetW) : 1);
  // Boxes are coarse for a big shape (the ground's reaches over the sky), so one that meets
  // by its box is drawn on a probe and its triangles are tested.
  const auto meets = [&](size_t k, const std::vector<Box>& boxes) {
    const Item& item = items_[k];
    if (!(item.minX <= item.maxX && item.minY <= item.maxY)) return false;  // draws nothing
    std::vector<SDL_FRect>& near = nearBoxes_;
    near.clear();
    for (const Box& b : boxes)
      if (item.minX - margin < b.maxX && b.minX < item.maxX + margin &&
          item.minY - margin < b.maxY && b.minY < item.maxY + margin)
        near.push_back({b.minX - margin, b.minY - margin, b.maxX - b.minX + 2 * margin,
                        b.maxY - b.minY + 2 * margin});
    if (near.empty()) return false;
    Canvas probe(nullptr, canvas.width(), canvas.height());
    probe.SetView(canvas.view());
    probe.SetWorldShift(canvas.worldShift());
    probe.Watch(&near);
    order[k]->Draw(probe);
    probe.Flush();
    return probe.met();
  };
  // First the frame is cut into runs; the one texture then goes to the run with the most
  // triangles, and the others are drawn as they come.
  std::vector<size_t>& members = members_;
  std::vector<Box>& afterBoxes = afterBoxes_;
  std::vector<Run>& runs = runs_;
  members.clear();
  runs.clear();
  size_t i = 0;
  while (i < order.size()) {
    // The renderers unchanged since the last frame, from i on. Translucent triangles only
    // where they can be put back exactly (see DrawLayer); textures (text, sprites) are drawn
    // as they are. One that cannot be kept (a cloud stepping, a car) is drawn after the
    // layer, and a still one after it in the draw order still joins the layer where it meets
    // none of those: the order of two drawings matters only where their pixels meet.
    Run run;
    run.from = i;
    run.membersFrom = members.size();
    const bool bottom = i == 0;
    uint64_t key = bottom ? MixHash(1, (uint64_t{bg.r} << 16) | (uint64_t{bg.g} << 8) | bg.b) : 2;
    afterBoxes.clear();
    size_t j = i, firstAfter = order.size();
    for (; j < order.size(); ++j) {
      const Item& item = items_[j];
      const bool keepable =
          item.steady && !item.textured && (bottom || premultiplied_ || !item.translucent);
      if (keepable && !meets(j, afterBoxes)) {
        members.push_back(j);
        key = MixHash(key, item.hash);
        run.triangles += item.triangles;
        run.box = {std::min(run.box.minX, item.minX), std::min(run.box.minY, item.minY),
                   std::max(run.box.maxX, item.maxX), std::max(run.box.maxY, item.maxY)};
        // The longest start of the layer that is kept already.
        if (textures_.Find(sized(key), targetW, targetH)) {
          run.keptCount = members.size() - run.membersFrom;
          run.keptKey = sized(key);
          run.keptBox = run.box;
        }
        continue;
      }
      // A still one that touches what is drawn after the layer starts the next run (a big
      // one, the ground, would keep out everything after it).
      if (members.size() == run.membersFrom || keepable) break;
      firstAfter = std::min(firstAfter, j);
      afterBoxes.push_back({item.minX, item.minY, item.maxX, item.maxY});
    }
    run.membersTo = members.size();
    run.key = sized(key);
    if (run.triangles >= kMinTriangles) {
      run.to = j;
    } else {
      // Too small to keep: drawn as they come, up to the first that could not join (a later
      // layer may start there).
      run.to = j > i ? std::min(j, firstAfter) : i + 1;
      run.membersTo = run.membersFrom;
      members.resize(run.membersFrom);
    }
    runs.push_back(run);
    i = run.to;
  }
  const Run* best = nullptr;
  for (const Run& run : runs)
    if (run.membersTo > run.membersFrom && (!best || run.triangles > best->triangles)) best = &run;

  for (const Run& run : runs) {
    // Draws the run but for its first `count` members, in order.
    const auto drawRest = [&](size_t count) {
      size_t m = run.membersFrom;
      for (size_t k = run.from; k < run.to; ++k) {
        if (m < run.membersFrom + count && members[m] == k) {
          ++m;
          continue;
        }
        draw(k);
      }
    };
    if (&run == best) {
      const std::span<const size_t> layer(members.data() + run.membersFrom,
                                          run.membersTo - run.membersFrom);
      const bool bottom = run.from == 0;
      if (run.keptCount > 0 && run.keptCount < layer.size()) {
        // The layer has grown past its kept texture: keep using that (the rest is drawn)
        // until the larger layer has held for a while.
        growFrames_ = growKey_ == run.key ? growFrames_ + 1 : 1;
        growKey_ = run.key;
        if (growFrames_ < kGrowFrames && DrawLayer(canvas, order, layer.first(run.keptCount),
                                                   run.keptKey, bottom, bg, run.keptBox)) {
          drawRest(run.keptCount);
          continue;
        }
      }
      if (DrawLayer(canvas, order, layer, run.key, bottom, bg, run.box)) {
        drawRest(layer.size());
        continue;
      }
    }
    drawRest(0);
  }

  textures_.Expire(frame_);
}

}  // namespace qm::render
