#pragma once
// Still layers of the world kept as textures between frames. The sky, the hills, the ground
// and its decor look the same frame after frame; drawing their thousands of triangles again
// each time is most of a frame's work. Each frame the renderers are first placed on a probe
// canvas that draws nothing and only summarises what each would draw. The renderers that
// drew exactly the same as in the frame before are drawn once into a texture and then copied,
// until any of them changes (moves, changes colour or shape, the camera moves or shakes, the
// target changes size). Renderers that change (clouds stepping between the sky and the
// hills, cars, the line) are drawn as ever, after the copy; a still renderer that comes after
// one of them in the draw order and touches it is drawn after it too, so the picture is the
// one drawing every renderer in order gives.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/kept_textures.h"
#include "engine/render/popup_cache.h"
#include "engine/render/steadiness.h"
#include "platform/render.h"

namespace qm::render {

class LayerCache {
 public:
  explicit LayerCache(SDL_Renderer* renderer);
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  /// Draws `order` (the world's renderers in draw order) on `canvas`, whose view is set and
  /// whose target was just cleared to `background`.
  void Draw(Canvas& canvas, const std::vector<Renderer*>& order, SDL_Color background);
  /// The first half of Draw on its own: looks at what `order` would draw and returns a key of
  /// the whole world as drawn (0: unknown, as with a texture in it). The frame's Draw, if it
  /// comes, uses this look; a frame whose world is put back whole from elsewhere (a kept
  /// picture of the frame under an open popup) calls Skip instead, and the kept layers stay.
  uint64_t Probe(Canvas& canvas, const std::vector<Renderer*>& order, SDL_Color background);
  void Skip() { probed_ = false; }
  /// What the last Probe found of each renderer (in `order`).
  const std::vector<WorldLook>& looks() const { return looks_; }

  /// Layers copied from a texture, and layers drawn into one, in the last frame.
  int lastCopied() const { return lastCopied_; }
  int lastBuilt() const { return lastBuilt_; }
  /// Drops every texture (the next frames draw everything again).
  void Clear();
  /// The still parts of the UI drawn over the world (open popups), kept the same way.
  PopupCache& ui() { return ui_; }
  const PopupCache& ui() const { return ui_; }

 private:
  struct Item {
    uint64_t hash;
    size_t triangles;
    bool steady, translucent, textured;
    float minX, minY, maxX, maxY;
  };
  struct Box {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  };
  // Copies the layer of the renderers `order[members[k]]` from its texture, drawing the
  // texture first if the layer is new. False when no texture can be had (the caller draws the
  // renderers then).
  bool DrawLayer(Canvas& canvas, const std::vector<Renderer*>& order,
                 std::span<const size_t> members, uint64_t key, bool opaque, SDL_Color background,
                 const Box& box);

  SDL_Renderer* renderer_;
  bool usable_ = true;          // false when the renderer cannot draw into textures
  bool premultiplied_ = false;  // layers above the bottom may hold translucent triangles
  SDL_BlendMode over_ = SDL_BLENDMODE_BLEND;
  KeptTextures textures_;
  Steadiness steadiness_;  // by creation index
  std::vector<Item> items_;
  std::vector<WorldLook> looks_;
  // A frame's runs: renderers [from, to) in draw order, of which `members_[membersFrom,
  // membersTo)` may be kept in one layer and the others are drawn after it.
  struct Run {
    size_t from = 0, to = 0, membersFrom = 0, membersTo = 0, triangles = 0;
    uint64_t key = 0;
    size_t keptCount = 0;  // the longest start of the members that is kept already
    uint64_t keptKey = 0;
    Box box, keptBox;
  };
  std::vector<Run> runs_;        // a frame's scratch
  std::vector<size_t> members_;  // every run's members, one after the other
  std::vector<Box> afterBoxes_;  // the boxes of those drawn after the run being cut
  std::vector<SDL_FRect> nearBoxes_;
  uint64_t frame_ = 0;
  uint64_t growKey_ = 0;  // a still run longer than its kept layer, and for how many frames
  int growFrames_ = 0;
  int lastCopied_ = 0, lastBuilt_ = 0;
  bool probed_ = false;  // Probe ran for the frame being drawn
  // Whether this frame of `canvas` goes through the kept layers (not while a shake moves it).
  bool Keeps(const Canvas& canvas) const;
  PopupCache ui_;
};

}  // namespace qm::render
