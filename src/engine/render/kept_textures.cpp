/*
 * Pools SDL textures that callers look up by key and redraw when nothing matches. After a miss in
 * Find, Claim hands out a slot, and the caller fills it, then sets its key and lastUsed itself.
 * Claim's choice of slot and Expire's freeing both go by that lastUsed.
 */
#include "engine/render/kept_textures.h"

#include <cmath>
#include <utility>

#include "platform/log.h"

namespace qm::render {

TargetSupport SupportOf(SDL_Renderer* renderer) {
  TargetSupport support;
  SDL_RendererInfo info{};
  support.targets = renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                    (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  // SDL's software renderer blends only in its fixed modes.
  support.premultiplied = support.targets && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  // Colour already multiplied by alpha must not be multiplied again: half-transparent white is
  // stored as 0.5 and adds 0.5 over black, where plain blending would give 0.25.
  support.over = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  return support;
}

// The viewport comes in scaled units, so 540 wide at scale 2 gives 1080 pixels.
bool TargetPixelSize(SDL_Renderer* renderer, int& w, int& h) {
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer, &viewport);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  w = static_cast<int>(std::lround(viewport.w * sx));
  h = static_cast<int>(std::lround(viewport.h * sy));
  return w > 0 && h > 0;
}

KeptTextures::KeptTextures(SDL_Renderer* renderer, size_t most, uint64_t keepFrames,
                           std::string what)
    : renderer_(renderer), most_(most), keepFrames_(keepFrames), what_(std::move(what)) {}

KeptTextures::~KeptTextures() { Clear(); }

void KeptTextures::Clear() {
  for (Slot& s : slots_)
    if (s.texture) SDL_DestroyTexture(s.texture);
  slots_.clear();
}

KeptTextures::Slot* KeptTextures::Find(uint64_t key, int w, int h, Uint32 format) {
  for (Slot& s : slots_)
    if (s.texture && s.key == key && s.w == w && s.h == h && (format == 0 || s.format == format))
      return &s;
  return nullptr;
}

// The slot pointer lasts only until a later Claim grows the vector or Clear empties it.
KeptTextures::Slot* KeptTextures::Claim(int w, int h, Uint32 format, uint64_t frame, int access) {
  Slot* pick = nullptr;
  if (slots_.size() < most_) {
    pick = &slots_.emplace_back();
  } else {
    for (Slot& s : slots_)
      if (s.lastUsed != frame && (!pick || s.lastUsed < pick->lastUsed)) pick = &s;
    if (!pick) return nullptr;
  }
  // A slot that already fits keeps its texture, old pixels included, which saves a new allocation.
  if (pick->texture &&
      (pick->w != w || pick->h != h || pick->format != format || pick->access != access)) {
    SDL_DestroyTexture(pick->texture);
    pick->texture = nullptr;
  }
  if (!pick->texture) {
    pick->texture = SDL_CreateTexture(renderer_, format, access, w, h);
    if (!pick->texture) {
      log::Warning("render: cannot make a " + what_ + ": " + SDL_GetError());
      failed_ = true;
      return nullptr;
    }
    // Copied pixel for pixel: no filtering may blur it.
    SDL_SetTextureScaleMode(pick->texture, SDL_ScaleModeNearest);
    pick->w = w;
    pick->h = h;
    pick->format = format;
    pick->access = access;
  }
  // With the key at 0, a drawing that fails midway is not found later under the old key.
  pick->key = 0;
  return pick;
}

// With keepFrames 120, a texture last used in frame 10 survives frame 130 and goes in 131. Its
// emptied slot stays in the vector for reuse.
void KeptTextures::Expire(uint64_t frame) {
  for (Slot& s : slots_)
    if (s.texture && s.lastUsed + keepFrames_ < frame) {
      SDL_DestroyTexture(s.texture);
      s = Slot{};
    }
}

}  // namespace qm::render
