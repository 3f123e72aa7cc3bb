#pragma once
// Still parts of the UI kept as textures between frames. An open popup is mostly a card with
// panels, pictures and text that look the same frame after frame, drawn again each time at a
// cost of several milliseconds. Each frame every UI part is first placed on a probe canvas
// that draws nothing and only summarises what it would draw; parts that drew exactly the same
// as in the frame before are drawn once into a texture and copied from it until one of them
// changes (a tween moving it, a new text, a selection, a scroll). Parts that change (a popup
// opening, a needle swinging, coins flying) are drawn as ever; a part still drawn after a
// moving one it overlaps stays out of the texture, so the picture is the one drawing every
// part gives.
//
// Two kinds of kept layer:
// - over an opaque panel (a popup's card): the texture holds the part of the card that the
//   card covers fully and every still part inside it, so every pixel of it is opaque and is
//   put back as it is, in any renderer;
// - where the renderer can blend colour times alpha back (OpenGL), any run of still parts,
//   drawn into a clear texture and put back with matching blending.
//
// Where the renderer cannot blend such a layer back (SDL's software renderer), the whole still
// bottom of the frame is kept instead once a popup's card is open: the world, the level's own
// UI, the backdrop, the card and every still part not drawn after a changing one it overlaps.
// All of it is opaque, so one texture of the whole target holds it, read back from the target
// in a frame drawn as ever and copied without blending after that; only the changing parts are
// drawn over it. Any change in it (the world, a cloud step, a new part) draws a frame the
// usual way again.
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/kept_textures.h"
#include "engine/render/steadiness.h"

namespace qm::render {

/// What the cache needs to know of one UI part besides what it draws.
struct UiPiece {
  uint64_t id = 0;     // the same part from frame to frame (its component)
  uint64_t extra = 0;  // hashed with what it draws (a label's text: textures are hashed by name)
  int clip = -1;       // the cut it is drawn in (an index into the frame's cuts), -1: none
  // An opaque panel whose rectangle of canvas units `cover` it fills completely.
  bool opaque = false;
  SDL_FRect cover{};
};

/// One world renderer as a frame draws it: a hash of what it draws and its box (target pixels;
/// empty while min > max).
struct WorldLook {
  uint64_t hash;
  float minX, minY, maxX, maxY;
};

/// Cuts what `renderer` draws to `clips[clip]` (nothing for -1; an empty cut hides all).
void SetCut(SDL_Renderer* renderer, const std::vector<SDL_Rect>& clips, int clip);

class PopupCache {
 public:
  explicit PopupCache(SDL_Renderer* renderer);
  ~PopupCache();
  PopupCache(const PopupCache&) = delete;
  PopupCache& operator=(const PopupCache&) = delete;

  /// Takes the frame's `pieces` (in draw order) and finds what of them is kept; `draw(i, on)`
  /// draws piece i on the canvas given, whose cut the cache has set to `clips[piece.clip]`.
  /// Then Draw draws them on `canvas` (the screen-space view set). In between, hole() is what
  /// a kept card will cover: what is drawn under it may leave that out.
  using DrawPiece = std::function<void(size_t, Canvas&)>;
  void Prepare(Canvas& canvas, std::vector<UiPiece> pieces, std::vector<SDL_Rect> clips,
               DrawPiece draw);
  void Draw(Canvas& canvas);
  bool prepared() const { return prepared_; }
  /// Between Prepare and Draw, given the key of the world as this frame draws it and what
  /// each of its renderers draws (LayerCache::Probe; key 0: unknown): true when the kept
  /// picture of the frame's still bottom was copied over the whole target, so the clearing
  /// and the world are drawn only inside dirty() and Draw draws the rest. False: the frame is
  /// drawn as ever (and may be kept).
  bool PutFrame(Canvas& canvas, uint64_t world, const std::vector<WorldLook>& looks);
  /// Target pixels where the world moved since the kept picture was made (a car settling
  /// under a popup): after PutFrame, the world is drawn again inside it, and so are the parts
  /// of the picture over it. Empty: nothing moved.
  SDL_Rect dirty() const { return frameCopied_ ? dirty_ : SDL_Rect{}; }
  /// Canvas units that a kept card's copy covers this frame (empty: none).
  SDL_Rect hole() const { return prepared_ && holeFor_ >= 0 ? hole_ : SDL_Rect{}; }

  /// Layers copied from a texture, and layers drawn into one, in the last frame.
  int lastCopied() const { return lastCopied_; }
  int lastBuilt() const { return lastBuilt_; }
  /// Whether the last frame copied its still bottom whole, and whether it kept it.
  bool lastFrameCopied() const { return frameCopied_; }
  bool lastFrameKept() const { return frameKept_; }
  /// Drops every texture (the next frames draw everything again).
  void Clear();

 private:
  struct Box {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    bool empty() const { return !(x0 < x1 && y0 < y1); }
    bool overlaps(const Box& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
  };
  struct Item {
    uint64_t hash;
    size_t triangles;
    bool steady, textured;
    Box box;
  };
  struct Layer {
    size_t at;      // drawn before piece `at`, or just after it over an opaque panel
    bool overCard;  // the opaque kind (see above)
    Box region;     // what is copied (canvas units)
    std::vector<size_t> members;
    size_t cost = 0;
    uint64_t key = 0;
  };

  void Probe(Canvas& canvas, const std::vector<UiPiece>& pieces, const std::vector<SDL_Rect>& clips,
             const DrawPiece& draw);
  // `cards`: layers over opaque panels may be made.
  void Plan(const std::vector<UiPiece>& pieces, const std::vector<SDL_Rect>& clips, bool cards);
  // Copies `layer` from its texture, drawing the texture first when it is new. False when no
  // texture can be had (its members are drawn instead).
  bool Put(Canvas& canvas, const Layer& layer, const std::vector<UiPiece>& pieces,
           const std::vector<SDL_Rect>& clips, const DrawPiece& draw);
  static SDL_Rect CopyPart(const Layer& layer, int w, int h, float px, float py);
  // The rectangles of target pixels a layer's copy puts back (kept in rects_).
  const std::vector<SDL_Rect>& CopyRects(const Layer& layer, int w, int h, float px, float py);
  // Which parts the kept frame holds (frameAllowed_: it may be kept at all).
  void PlanFrame(const std::vector<UiPiece>& pieces);
  // Reads the target back into a texture, as the kept frame.
  void KeepFrame(Canvas& canvas);

  SDL_Renderer* renderer_;
  bool usable_ = true;
  bool premultiplied_ = false;
  SDL_BlendMode over_ = SDL_BLENDMODE_BLEND;
  KeptTextures textures_;
  Steadiness steadiness_;  // by part id
  std::vector<Item> items_;
  std::vector<Layer> layers_;
  uint64_t frame_ = 0;
  int lastCopied_ = 0, lastBuilt_ = 0;
  // The prepared frame.
  bool prepared_ = false;
  std::vector<UiPiece> pieces_;
  std::vector<SDL_Rect> clips_;
  DrawPiece draw_;
  SDL_Rect hole_{};
  int holeFor_ = -1;
  // The kept frame: the parts in it, its key, and what this frame does with it (copies it,
  // or draws the parts in it first, then reads it back, then draws the rest).
  std::vector<bool> inFrame_;
  bool frameAllowed_ = false;
  uint64_t frameUiKey_ = 0;
  uint64_t frameKey_ = 0, lastFrameKey_ = 0, lastUiKey_ = 0;
  bool frameCopied_ = false, frameBuild_ = false, frameKept_ = false;
  bool rebase_ = false;  // the copied frame, drawn again where it changed, is kept as the new one
  bool copiedBefore_ = false;  // the frame before copied the kept frame
  int stillFrames_ = 0;        // frames the key has held
  uint64_t sinceKept_ = 0;     // frames since the picture was last kept
  // The kept picture's own key, and its world and UI as they were when it was made.
  uint64_t keptKey_ = 0;
  struct Member {
    uint64_t id, hash;
    Box box;
  };
  std::vector<Member> members_, keptMembers_;  // the parts in it: this frame's, the picture's
  std::vector<WorldLook> keptLooks_,
      looks_;  // looks_: this frame's (the last one's until PutFrame)
  SDL_Rect dirty_{};
  std::vector<SDL_Rect> rects_;  // CopyRects' answer
};

}  // namespace qm::render
