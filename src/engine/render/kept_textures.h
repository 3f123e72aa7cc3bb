#pragma once
// Render-target textures kept from frame to frame, each under a key naming what it holds.
// At most `most` are kept: a new one takes the place of the one unused longest (never of one
// used in this frame), and one unused for `keepFrames` frames is freed. The kept layers of the
// world and of open popups both keep their textures here.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qm::render {

/// What a renderer can do with kept textures.
struct TargetSupport {
  bool targets = false;        // it can draw into textures
  bool premultiplied = false;  // it blends in custom modes (not SDL's software renderer)
  // Puts back a texture that holds colour times alpha (what plain blending into a clear
  // texture leaves there, with alpha added up as "over").
  SDL_BlendMode over = SDL_BLENDMODE_BLEND;
};
TargetSupport SupportOf(SDL_Renderer* renderer);
/// The pixel size of what `renderer` draws into now (the window's own pixels, not the logical
/// canvas's), which a kept texture must have to be copied pixel for pixel; false when empty.
bool TargetPixelSize(SDL_Renderer* renderer, int& w, int& h);

class KeptTextures {
 public:
  struct Slot {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    Uint32 format = 0;
    int access = SDL_TEXTUREACCESS_TARGET;
    uint64_t key = 0;  // 0: holds nothing yet
    uint64_t lastUsed = 0;
  };
  /// `what` says in the warning what cannot be made and what is done instead.
  KeptTextures(SDL_Renderer* renderer, size_t most, uint64_t keepFrames, std::string what);
  ~KeptTextures();
  KeptTextures(const KeptTextures&) = delete;
  KeptTextures& operator=(const KeptTextures&) = delete;

  /// The texture holding `key` at this pixel size (and format, unless it is 0), or nullptr.
  Slot* Find(uint64_t key, int w, int h, Uint32 format = 0);
  /// A texture of this size and format with its key cleared, to be drawn and given a key;
  /// nullptr when every one serves frame `frame` already, or when none can be made (logged,
  /// and `failed()` from then on). A streaming one (`access`) is filled with pixels instead.
  Slot* Claim(int w, int h, Uint32 format, uint64_t frame, int access = SDL_TEXTUREACCESS_TARGET);
  /// Frees the textures not used since `keepFrames` before `frame`.
  void Expire(uint64_t frame);
  void Clear();
  bool failed() const { return failed_; }

 private:
  SDL_Renderer* renderer_;
  size_t most_;
  uint64_t keepFrames_;
  std::string what_;
  bool failed_ = false;
  std::vector<Slot> slots_;
};

}  // namespace qm::render
