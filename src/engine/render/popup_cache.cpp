#include "engine/render/popup_cache.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/hash_mix.h"
#include "platform/log.h"

namespace qm::render {
namespace {
// Textures kept at once (each the target's size: 8 MB at 1080 x 1920), and how many frames
// an unused one stays (a closed popup's go a couple of seconds later).
constexpr size_t kMaxLayers = 2;
constexpr uint64_t kKeepFrames = 120;
// A layer cheaper than this to draw is drawn as it is: a copy costs about as much.
constexpr size_t kMinCost = 64;
constexpr size_t kTextureCost = 16;  // a text texture counts as this many triangles
// An opaque panel smaller than this (canvas units, each side) carries no layer of its own.
constexpr float kMinCover = 120;
// Parts are taken to reach this far past the points they send (canvas units for rounding,
// and output pixels for edge ramps with their mitres).
constexpr float kPad = 2;
constexpr float kRampPixels = 2;
// As for the world's layers: a part seen changing this many times (after being still) joins a
// layer only after this many still frames (a label that changes now and then would rebuild
// it each time).
constexpr int kMoverChanges = 2;
constexpr uint64_t kSettleFrames = 30;
// The kept frame's pixels, as the software renderer's window has them.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_RGB888;
// Frames a moved world must hold still before the kept frame is made anew where it rests.
constexpr int kRestFrames = 8;
// Frames between two tries at keeping a frame whose parts never hold still.
constexpr uint64_t kRetryFrames = 30;

}  // namespace

void SetCut(SDL_Renderer* renderer, const std::vector<SDL_Rect>& clips, int clip) {
  if (clip < 0 || static_cast<size_t>(clip) >= clips.size()) {
    SDL_RenderSetClipRect(renderer, nullptr);
  } else if (clips[clip].w <= 0 || clips[clip].h <= 0) {
    // SDL takes an empty rectangle as no cut at all: cut to one pixel off the target.
    const SDL_Rect none{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer, &none);
  } else {
    SDL_RenderSetClipRect(renderer, &clips[clip]);
  }
}

PopupCache::PopupCache(SDL_Renderer* renderer)
    : renderer_(renderer),
      textures_(renderer, kMaxLayers, kKeepFrames, "UI layer texture, drawing the UI"),
      steadiness_(kMoverChanges, kSettleFrames, true) {
  // SDL's software renderer blends only in its fixed modes: there only the opaque kind.
  const TargetSupport support = SupportOf(renderer_);
  usable_ = support.targets;
  premultiplied_ = support.premultiplied;
  over_ = support.over;
}

PopupCache::~PopupCache() { Clear(); }

void PopupCache::Clear() {
  textures_.Clear();
  steadiness_.Clear();
}

void PopupCache::Probe(Canvas& canvas, const std::vector<UiPiece>& pieces,
                       const std::vector<SDL_Rect>& clips, const DrawPiece& draw) {
  Canvas probe(nullptr, canvas.width(), canvas.height(), canvas.text());
  probe.RecordContent(true);
  int w = 0, h = 0;
  const float pixel = TargetPixelSize(renderer_, w, h)
                          ? static_cast<float>(canvas.height()) / static_cast<float>(h)
                          : 1;
  const float pad = kPad + (canvas.smoothEdges() ? kRampPixels * std::max(pixel, 1.0f) : 0);
  items_.clear();
  for (size_t i = 0; i < pieces.size(); ++i) {
    const UiPiece& piece = pieces[i];
    probe.ResetContent();
    probe.SetView(Affine{});
    draw(i, probe);
    probe.Flush();
    const Canvas::Content& c = probe.content();
    uint64_t hash = MixHash(MixHash(c.hash, piece.extra), piece.id);
    Box box{c.minX - pad, c.minY - pad, c.maxX + pad, c.maxY + pad};
    const bool cut = piece.clip >= 0 && static_cast<size_t>(piece.clip) < clips.size();
    if (cut) {
      const SDL_Rect& r = clips[piece.clip];
      hash = MixHash(MixHash(hash, (uint64_t(uint32_t(r.x)) << 32) | uint32_t(r.y)),
                     (uint64_t(uint32_t(r.w)) << 32) | uint32_t(r.h));
      box = {std::max(box.x0, static_cast<float>(r.x)), std::max(box.y0, static_cast<float>(r.y)),
             std::min(box.x1, static_cast<float>(r.x + r.w)),
             std::min(box.y1, static_cast<float>(r.y + r.h))};
    }
    if (c.triangles == 0 && !c.textured) box = Box{};  // draws nothing
    // A part that changes frame after frame (a tween playing) counts once: what makes a
    // mover is changing again after it has been still.
    const bool steady = steadiness_.See(piece.id, hash, frame_);
    items_.push_back({hash, c.triangles, steady, c.textured, box});
  }
  steadiness_.EndFrame();
}

void PopupCache::Plan(const std::vector<UiPiece>& pieces, const std::vector<SDL_Rect>& clips,
                      bool cards) {
  layers_.clear();
  const auto inside = [](const Box& a, const Box& in) {
    return a.x0 >= in.x0 && a.y0 >= in.y0 && a.x1 <= in.x1 && a.y1 <= in.y1;
  };
  // Parts drawn directly since the open layer's copy: a later part of the layer may not
  // overlap one of them (it would come out under it).
  std::vector<Box> direct;
  bool open = false;
  const auto add = [&](Layer& layer, size_t i) {
    const Item& item = items_[i];
    layer.members.push_back(i);
    layer.cost += item.triangles + (item.textured ? kTextureCost : 0);
    layer.key = MixHash(layer.key, item.hash);
    if (!layer.overCard)
      layer.region = {
          std::min(layer.region.x0, item.box.x0), std::min(layer.region.y0, item.box.y0),
          std::max(layer.region.x1, item.box.x1), std::max(layer.region.y1, item.box.y1)};
  };
  const auto start = [&](size_t i) {
    const UiPiece& piece = pieces[i];
    Layer layer{i, false, {}, {}, 0, 0};
    if (cards && piece.opaque && piece.cover.w >= kMinCover && piece.cover.h >= kMinCover) {
      // Over an opaque panel: the region it fills, within its cut.
      layer.overCard = true;
      layer.region = {piece.cover.x, piece.cover.y, piece.cover.x + piece.cover.w,
                      piece.cover.y + piece.cover.h};
      if (piece.clip >= 0 && static_cast<size_t>(piece.clip) < clips.size()) {
        const SDL_Rect& r = clips[piece.clip];
        layer.region = {std::max(layer.region.x0, static_cast<float>(r.x)),
                        std::max(layer.region.y0, static_cast<float>(r.y)),
                        std::min(layer.region.x1, static_cast<float>(r.x + r.w)),
                        std::min(layer.region.y1, static_cast<float>(r.y + r.h))};
      }
      if (layer.region.empty()) return false;
      layer.key =
          MixHash(MixHash(MixHash(7, static_cast<uint64_t>(std::lround(layer.region.x0 * 64))),
                          static_cast<uint64_t>(std::lround(layer.region.y0 * 64))),
                  MixHash(static_cast<uint64_t>(std::lround(layer.region.x1 * 64)),
                          static_cast<uint64_t>(std::lround(layer.region.y1 * 64))));
    } else if (!premultiplied_) {
      return false;
    } else {
      layer.key = 11;
    }
    layers_.push_back(layer);
    add(layers_.back(), i);
    direct.clear();
    open = true;
    return true;
  };
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.box.empty()) continue;  // draws nothing: where it goes does not matter
    if (!open) {
      if (item.steady) start(i);
      continue;
    }
    Layer& layer = layers_.back();
    const bool fits = !layer.overCard || inside(item.box, layer.region);
    const bool blocked = std::any_of(direct.begin(), direct.end(),
                                     [&](const Box& b) { return b.overlaps(item.box); });
    if (item.steady && fits && !blocked) {
      add(layer, i);
      continue;
    }
    // A still part that cannot join starts a layer of its own above, where the renderer can
    // blend one back (otherwise the card's layer, open for the rest of the card, is worth
    // more than a small one on top).
    if (item.steady && premultiplied_ && layers_.size() < kMaxLayers) {
      open = false;
      if (start(i)) continue;
      open = true;
    }
    // Drawn directly: it must stay above whatever of the layer it overlaps.
    if (!layer.overCard || item.box.overlaps(layer.region)) direct.push_back(item.box);
  }
  std::erase_if(layers_, [](const Layer& l) { return l.cost < kMinCost; });
}

SDL_Rect PopupCache::CopyPart(const Layer& layer, int w, int h, float px, float py) {
  // Over a card only the pixels it fills wholly (rounded in); otherwise everything the
  // layer touches (rounded out, with a pixel to spare).
  const Box& r = layer.region;
  int x0, y0, x1, y1;
  if (layer.overCard) {
    x0 = static_cast<int>(std::ceil(r.x0 * px)), y0 = static_cast<int>(std::ceil(r.y0 * py));
    x1 = static_cast<int>(std::floor(r.x1 * px)), y1 = static_cast<int>(std::floor(r.y1 * py));
  } else {
    x0 = static_cast<int>(std::floor(r.x0 * px)) - 1;
    y0 = static_cast<int>(std::floor(r.y0 * py)) - 1;
    x1 = static_cast<int>(std::ceil(r.x1 * px)) + 1;
    y1 = static_cast<int>(std::ceil(r.y1 * py)) + 1;
  }
  x0 = std::clamp(x0, 0, w), y0 = std::clamp(y0, 0, h);
  x1 = std::clamp(x1, x0, w), y1 = std::clamp(y1, y0, h);
  return {x0, y0, x1 - x0, y1 - y0};
}

const std::vector<SDL_Rect>& PopupCache::CopyRects(const Layer& layer, int w, int h, float px,
                                                   float py) {
  rects_.clear();
  if (layer.overCard) {
    const SDL_Rect part = CopyPart(layer, w, h, px, py);
    if (part.w > 0 && part.h > 0) rects_.push_back(part);
    return rects_;
  }
  // A blended layer is clear outside its members, so copying each member's rectangle gives
  // the picture copying the rectangle around them all gives. A run of still parts spread over
  // the screen (the top bar, a hint in the middle, the banner at the bottom) is then blended
  // where it draws instead of over most of the screen, pixel by pixel. Rectangles that touch
  // are merged, so no pixel is blended twice.
  for (size_t m : layer.members) {
    Layer one{layer.at, false, items_[m].box, {}, 0, 0};
    const SDL_Rect r = CopyPart(one, w, h, px, py);
    if (r.w > 0 && r.h > 0) rects_.push_back(r);
  }
  const auto touch = [](const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
  };
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size() && !merged; ++i) {
      for (size_t j = i + 1; j < rects_.size(); ++j) {
        if (!touch(rects_[i], rects_[j])) continue;
        const SDL_Rect& a = rects_[i];
        const SDL_Rect& b = rects_[j];
        const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
        rects_[i] = {x0, y0, x1 - x0, y1 - y0};
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
  return rects_;
}

bool PopupCache::Put(Canvas& canvas, const Layer& layer, const std::vector<UiPiece>& pieces,
                     const std::vector<SDL_Rect>& clips, const DrawPiece& draw) {
  // The texture has the target's own pixels, so a copy lands pixel for pixel.
  int w = 0, h = 0;
  if (!TargetPixelSize(renderer_, w, h)) return false;
  canvas.Flush();
  // A card's layer is copied without blending: where the software renderer draws into
  // pixels without alpha (as its window's), the copy is a plain one, not a conversion.
  const Uint32 format =
      layer.overCard && !premultiplied_ ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
  KeptTextures::Slot* slot = textures_.Find(layer.key, w, h, format);
  const bool fresh = !slot;
  if (fresh) slot = textures_.Claim(w, h, format, frame_);
  if (!slot) {
    if (textures_.failed()) usable_ = false;
    return false;
  }
  if (fresh) {
    if (SDL_SetRenderTarget(renderer_, slot->texture) != 0) {
      log::Warning(std::string("render: cannot draw into a UI layer texture, drawing the UI: ") +
                   SDL_GetError());
      usable_ = false;
      return false;
    }
    // Only what is copied needs to start clear (in the texture's own pixels).
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderSetScale(renderer_, 1, 1);
    const SDL_Rect part = CopyPart(layer, w, h, static_cast<float>(w) / canvas.width(),
                                   static_cast<float>(h) / canvas.height());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRects(renderer_, &part, 1);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetScale(renderer_, static_cast<float>(w) / static_cast<float>(canvas.width()),
                       static_cast<float>(h) / static_cast<float>(canvas.height()));
    int cut = -1;
    for (size_t m : layer.members) {
      if (pieces[m].clip != cut) {
        canvas.Flush();
        cut = pieces[m].clip;
        SetCut(renderer_, clips, cut);
      }
      canvas.SetView(Affine{});
      draw(m, canvas);
    }
    canvas.Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);  // brings back the window's logical size and cut
    canvas.SetView(Affine{});
    slot->key = layer.key;
    ++lastBuilt_;
  }
  slot->lastUsed = frame_;
  const SDL_BlendMode mode = layer.overCard ? SDL_BLENDMODE_NONE : over_;
  if (SDL_SetTextureBlendMode(slot->texture, mode) != 0) {
    premultiplied_ = false;  // not this renderer's blending after all
    slot->key = 0;
    return false;
  }
  SDL_SetTextureColorMod(slot->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(slot->texture, 255);
  const float px = static_cast<float>(w) / static_cast<float>(canvas.width());
  const float py = static_cast<float>(h) / static_cast<float>(canvas.height());
  const std::vector<SDL_Rect>& parts = CopyRects(layer, w, h, px, py);
  if (parts.empty()) return true;
  // Copied in the target's own pixels: through a scale, rounding may land the copy a pixel
  // off where its parts would have been drawn.
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  const bool scaled = sx != 1 || sy != 1;
  if (scaled) SDL_RenderSetScale(renderer_, 1, 1);
  for (const SDL_Rect& part : parts) {
    const SDL_FRect at{static_cast<float>(part.x), static_cast<float>(part.y),
                       static_cast<float>(part.w), static_cast<float>(part.h)};
    if (SDL_RenderCopyF(renderer_, slot->texture, &part, &at) != 0)
      log::Warning(std::string("render: copying a UI layer failed: ") + SDL_GetError());
  }
  if (scaled) SDL_RenderSetScale(renderer_, sx, sy);
  ++lastCopied_;
  return true;
}

void PopupCache::PlanFrame(const std::vector<UiPiece>& pieces) {
  // A still part joins unless a changing part drawn before it overlaps it (it would come out
  // under that part); a part that does not join is drawn over the copy each frame, so later
  // parts it overlaps stay out as well.
  inFrame_.assign(items_.size(), false);
  members_.clear();
  std::vector<Box> direct;
  bool card = false;
  frameUiKey_ = 13;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.box.empty()) {
      inFrame_[i] = true;  // draws nothing
      continue;
    }
    const bool blocked = std::any_of(direct.begin(), direct.end(),
                                     [&](const Box& b) { return b.overlaps(item.box); });
    if (item.steady && !blocked) {
      inFrame_[i] = true;
      frameUiKey_ = MixHash(frameUiKey_, item.hash);
      members_.push_back({pieces[i].id, item.hash, item.box});
      card = card ||
             (pieces[i].opaque && pieces[i].cover.w >= kMinCover && pieces[i].cover.h >= kMinCover);
    } else {
      direct.push_back(item.box);
    }
  }
  // Only under an open popup: a bare level keeps its layers as they are.
  frameAllowed_ = card;
}

namespace {
// The target pixels covering a set of boxes, with two to spare for rounding (the software
// renderer draws no edge ramps).
struct Area {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void Add(float ax0, float ay0, float ax1, float ay1) {
    if (!(ax0 < ax1 && ay0 < ay1)) return;
    x0 = std::min(x0, ax0), y0 = std::min(y0, ay0);
    x1 = std::max(x1, ax1), y1 = std::max(y1, ay1);
  }
  SDL_Rect Pixels(int w, int h) const {
    if (!(x0 < x1 && y0 < y1)) return {};
    const int ix0 = std::clamp(static_cast<int>(std::floor(x0)) - 2, 0, w);
    const int iy0 = std::clamp(static_cast<int>(std::floor(y0)) - 2, 0, h);
    const int ix1 = std::clamp(static_cast<int>(std::ceil(x1)) + 2, ix0, w);
    const int iy1 = std::clamp(static_cast<int>(std::ceil(y1)) + 2, iy0, h);
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
  }
};

// Adds where the renderers whose looks differ between `a` and `b` are in either; false when
// they are not the same renderers.
bool Moved(const std::vector<WorldLook>& a, const std::vector<WorldLook>& b, Area& area) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].hash == b[i].hash) continue;
    area.Add(a[i].minX, a[i].minY, a[i].maxX, a[i].maxY);
    area.Add(b[i].minX, b[i].minY, b[i].maxX, b[i].maxY);
  }
  return true;
}
}  // namespace

bool PopupCache::PutFrame(Canvas& canvas, uint64_t world, const std::vector<WorldLook>& looks) {
  frameCopied_ = frameBuild_ = frameKept_ = rebase_ = false;
  dirty_ = {};
  const bool before = copiedBefore_;
  copiedBefore_ = false;
  int w = 0, h = 0;
  if (!prepared_ || !frameAllowed_ || world == 0 || canvas.sdl() != renderer_ ||
      !TargetPixelSize(renderer_, w, h)) {
    lastFrameKey_ = lastUiKey_ = 0;
    looks_.clear();
    return false;
  }
  // At most a quarter of the target is drawn again over the kept picture.
  const auto small = [&](const SDL_Rect& r) { return r.w * r.h * 4 <= w * h; };
  frameKey_ = MixHash(MixHash(world, frameUiKey_), canvas.smoothEdges() ? 3 : 5);
  const bool held = frameKey_ == lastFrameKey_;
  const bool uiHeld = frameUiKey_ == lastUiKey_;
  stillFrames_ = held ? stillFrames_ + 1 : 0;
  lastFrameKey_ = frameKey_;
  lastUiKey_ = frameUiKey_;
  Area step;
  const bool calm = Moved(looks_, looks, step) && small(step.Pixels(w, h));
  looks_ = looks;
  KeptTextures::Slot* slot = keptKey_ ? textures_.Find(keptKey_, w, h, kFrameFormat) : nullptr;
  const bool anyKept = slot != nullptr;
  ++sinceKept_;
  if (slot && keptKey_ != frameKey_) {
    // The same renderers, some of which changed, and parts of it that changed, came or went
    // (a coin passing over a still part takes it out): the picture holds outside where they
    // were and are, when that is a small part of it. A frame that has come to rest somewhere
    // new is kept anew instead (a car settling holds still for a frame now and then between
    // two physics steps: that is not rest yet).
    Area area;
    bool usable = Moved(keptLooks_, looks, area);
    if (usable) {
      std::unordered_map<uint64_t, const Member*> kept;
      for (const Member& m : keptMembers_) kept.emplace(m.id, &m);
      size_t same = 0;
      for (const Member& m : members_) {
        auto it = kept.find(m.id);
        const bool found = it != kept.end();
        if (found && it->second->hash == m.hash) {
          ++same;
          continue;
        }
        area.Add(m.box.x0, m.box.y0, m.box.x1, m.box.y1);
        if (found)
          area.Add(it->second->box.x0, it->second->box.y0, it->second->box.x1, it->second->box.y1);
      }
      // Members of the kept picture that are not members now.
      if (same < keptMembers_.size()) {
        std::unordered_map<uint64_t, uint64_t> now;
        for (const Member& m : members_) now.emplace(m.id, m.hash);
        for (const Member& m : keptMembers_) {
          auto it = now.find(m.id);
          if (it == now.end() || it->second != m.hash)
            area.Add(m.box.x0, m.box.y0, m.box.x1, m.box.y1);
        }
      }
      dirty_ = area.Pixels(w, h);
      usable = small(dirty_);
      // The frame copied and drawn again there is the new picture to keep, read back at
      // little cost (about a copy): then the next frame draws again only what changes after
      // this one (a car settling, a cloud step), not all that changed since the picture.
      rebase_ = usable && dirty_.w > 0 && (before || stillFrames_ >= kRestFrames);
    }
    if (!usable) slot = nullptr;
  }
  if (slot) {
    canvas.Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(slot->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(slot->texture, 255);
    const SDL_Rect all{0, 0, w, h};
    const SDL_FRect at{0, 0, static_cast<float>(w), static_cast<float>(h)};
    if (SDL_RenderCopyF(renderer_, slot->texture, &all, &at) == 0) {
      slot->lastUsed = frame_;
      frameCopied_ = copiedBefore_ = true;
      // The world under a kept card is drawn whole where it is drawn again at all.
      hole_ = {};
      holeFor_ = -1;
      return true;
    }
    log::Warning(std::string("render: copying the kept frame failed: ") + SDL_GetError());
    slot->key = keptKey_ = 0;
  }
  dirty_ = {};
  rebase_ = false;
  // Kept anew when it has held for a frame, at once for the first change after a still
  // stretch (a cloud step, a new price), or when the UI has held and the world changes
  // little (a car settling). A tween changes it every frame, and is drawn as ever.
  frameBuild_ = held || before || (uiHeld && calm);
  // A UI that keeps changing between a few looks (a selection every frame) never holds: it
  // is kept now and then all the same, as the picture its changes are drawn over.
  frameBuild_ = frameBuild_ || sinceKept_ >= (anyKept ? kRetryFrames : 2);
  // Drawn as ever but for the parts outside it, the card's layer may hold only parts in it.
  for (const Layer& layer : layers_)
    for (size_t m : layer.members) frameBuild_ = frameBuild_ && inFrame_[m];
  return false;
}

void PopupCache::KeepFrame(Canvas& canvas) {
  int w = 0, h = 0;
  if (!TargetPixelSize(renderer_, w, h)) return;
  canvas.Flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Made anew over the one copied in this frame (its copy is done before the pixels are
  // locked), or in another texture.
  KeptTextures::Slot* slot = rebase_ ? textures_.Find(keptKey_, w, h, kFrameFormat) : nullptr;
  if (!slot) slot = textures_.Claim(w, h, kFrameFormat, frame_, SDL_TEXTUREACCESS_STREAMING);
  if (!slot) {
    if (textures_.failed()) usable_ = false;
    return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(slot->texture, nullptr, &pixels, &pitch) != 0) {
    log::Warning(std::string("render: cannot fill the kept frame: ") + SDL_GetError());
    return;
  }
  const SDL_Rect all{0, 0, w, h};
  const bool read = SDL_RenderReadPixels(renderer_, &all, kFrameFormat, pixels, pitch) == 0;
  SDL_UnlockTexture(slot->texture);
  if (!read) {
    log::Warning(std::string("render: cannot read the frame back to keep it: ") + SDL_GetError());
    return;
  }
  slot->key = keptKey_ = frameKey_;
  slot->lastUsed = frame_;
  keptMembers_ = members_;
  keptLooks_ = looks_;
  frameKept_ = true;
  sinceKept_ = 0;
}

void PopupCache::Prepare(Canvas& canvas, std::vector<UiPiece> pieces, std::vector<SDL_Rect> clips,
                         DrawPiece draw) {
  ++frame_;
  lastCopied_ = lastBuilt_ = 0;
  pieces_ = std::move(pieces);
  clips_ = std::move(clips);
  draw_ = std::move(draw);
  prepared_ = true;
  layers_.clear();
  hole_ = {};
  holeFor_ = -1;
  frameAllowed_ = frameCopied_ = frameBuild_ = frameKept_ = false;
  if (!usable_ || canvas.sdl() != renderer_) return;
  Probe(canvas, pieces_, clips_, draw_);
  // SDL's software renderer fills the bands of a mesh drawn through a scale with seams
  // between them: a card is then not solid, and only an unscaled target keeps card layers.
  int w = 0, h = 0;
  if (!TargetPixelSize(renderer_, w, h)) return;
  const bool unscaled = w == canvas.width() && h == canvas.height();
  Plan(pieces_, clips_, premultiplied_ || unscaled);
  if (!premultiplied_ && unscaled) PlanFrame(pieces_);
  // Smooth edges are not in the parts' hashes (they follow from the shapes).
  for (Layer& layer : layers_) layer.key = MixHash(layer.key, canvas.smoothEdges() ? 3 : 5);
  // While a card's layer is there already, what is drawn under it (the world's kept layer,
  // the backdrop, the card's shadow and the card itself) may leave out what its copy covers.
  const float px = static_cast<float>(w) / static_cast<float>(canvas.width());
  const float py = static_cast<float>(h) / static_cast<float>(canvas.height());
  for (size_t l = 0; l < layers_.size() && holeFor_ < 0; ++l) {
    if (!layers_[l].overCard || !textures_.Find(layers_[l].key, w, h)) continue;
    // In canvas units, two inside the copied pixels (a scaled target rounds rectangles).
    const SDL_Rect part = CopyPart(layers_[l], w, h, px, py);
    const int x0 = static_cast<int>(std::ceil(static_cast<float>(part.x) / px)) + 2;
    const int y0 = static_cast<int>(std::ceil(static_cast<float>(part.y) / py)) + 2;
    const int x1 = static_cast<int>(std::floor(static_cast<float>(part.x + part.w) / px)) - 2;
    const int y1 = static_cast<int>(std::floor(static_cast<float>(part.y + part.h) / py)) - 2;
    if (x1 <= x0 || y1 <= y0) continue;
    holeFor_ = static_cast<int>(l);
    hole_ = {x0, y0, x1 - x0, y1 - y0};
  }
}

void PopupCache::Draw(Canvas& canvas) {
  if (!prepared_) return;
  prepared_ = false;
  const std::vector<UiPiece>& pieces = pieces_;
  const std::vector<SDL_Rect>& clips = clips_;
  const DrawPiece& draw = draw_;
  int applied = -1;
  const auto cut = [&](int clip) {
    if (clip == applied) return;
    canvas.Flush();
    if (canvas.sdl()) SetCut(canvas.sdl(), clips, clip);
    applied = clip;
  };
  // The parts the kept frame does not hold, in order, over it.
  const auto drawRest = [&] {
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (inFrame_[i]) continue;
      cut(pieces[i].clip);
      canvas.SetView(Affine{});
      draw(i, canvas);
    }
  };
  if (frameCopied_) {
    if (dirty_.w > 0 && dirty_.h > 0) {
      // Where the world moved, the parts of the picture over it, each in its cut there.
      const Box area{static_cast<float>(dirty_.x), static_cast<float>(dirty_.y),
                     static_cast<float>(dirty_.x + dirty_.w),
                     static_cast<float>(dirty_.y + dirty_.h)};
      for (size_t i = 0; i < pieces.size(); ++i) {
        const Box& b = items_[i].box;
        if (!inFrame_[i] || b.empty() || !b.overlaps(area)) continue;
        SDL_Rect in = dirty_;
        if (pieces[i].clip >= 0 && static_cast<size_t>(pieces[i].clip) < clips.size()) {
          const SDL_Rect& c = clips[pieces[i].clip];
          const int x0 = std::max(in.x, c.x), y0 = std::max(in.y, c.y);
          const int x1 = std::min(in.x + in.w, c.x + c.w), y1 = std::min(in.y + in.h, c.y + c.h);
          if (x1 <= x0 || y1 <= y0) continue;
          in = {x0, y0, x1 - x0, y1 - y0};
        }
        canvas.Flush();
        SDL_RenderSetClipRect(renderer_, &in);
        applied = -2;
        canvas.SetView(Affine{});
        draw(i, canvas);
      }
      if (rebase_) {
        cut(-1);
        KeepFrame(canvas);
      }
    }
    drawRest();
    cut(-1);
    draw_ = nullptr;
    textures_.Expire(frame_);
    return;
  }
  // While the kept frame is made, the parts outside it wait until it is read back.
  const bool build = frameBuild_;
  // Layer of each piece, and the layers that failed (their pieces are drawn as they are).
  std::vector<int> layerOf(pieces.size(), -1);
  for (size_t l = 0; l < layers_.size(); ++l)
    for (size_t m : layers_[l].members) layerOf[m] = static_cast<int>(l);
  std::vector<bool> failed(layers_.size(), false);
  if (holeFor_ >= 0) canvas.SetHole(hole_);
  size_t next = 0;  // the next layer by position
  for (size_t i = 0; i < pieces.size(); ++i) {
    for (; next < layers_.size() && layers_[next].at == i && !layers_[next].overCard; ++next) {
      cut(-1);
      failed[next] = !Put(canvas, layers_[next], pieces, clips, draw);
    }
    if (build && !inFrame_[i]) continue;
    const int l = layerOf[i];
    const bool base = l >= 0 && layers_[l].overCard && layers_[l].at == i;
    if (l >= 0 && !failed[l] && !base) continue;
    cut(pieces[i].clip);
    canvas.SetView(Affine{});
    draw(i, canvas);
    if (base && next < layers_.size() && static_cast<int>(next) == l) {
      ++next;
      cut(-1);
      failed[l] = !Put(canvas, layers_[l], pieces, clips, draw);
      if (l == holeFor_) canvas.SetHole({});
    }
  }
  cut(-1);
  canvas.SetHole({});
  if (build) {
    KeepFrame(canvas);
    drawRest();
    cut(-1);
  }
  draw_ = nullptr;  // the frame's parts are not kept past it

  textures_.Expire(frame_);
}

}  // namespace qm::render
