#pragma once
// The canvas every renderer draws on: it batches coloured triangles in target pixels and
// hands them to an SDL renderer in as few calls as order allows (a text texture in between
// flushes the batch). The same canvas serves the window and off-screen PNG rendering.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/geometry.h"
#include "platform/math.h"

namespace qm::render {

class TextCache;
class LayerCache;

/// A colour as the SDL renderer takes it.
SDL_Color ToSdl(Color c);
/// Channel-by-channel product (a tint).
inline Color Tinted(Color c, Color tint) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}
inline Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

/// A batched point in target pixels.
struct CanvasVertex {
  float x, y;
  SDL_Color color;
};

/// A rectangle of whole pixels filled in one colour, drawn before the piece index `before`.
struct CanvasFill {
  int x0, y0, x1, y1;
  SDL_Color color;
  size_t before;
};

class Canvas {
 public:
  /// Draws into `renderer`, whose target is width x height pixels. `text` may be null (no
  /// text is drawn then). Without a renderer the canvas only counts what it is given (for
  /// measuring the cost of building geometry).
  Canvas(SDL_Renderer* renderer, int width, int height, TextCache* text = nullptr);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Renderer* sdl() const { return renderer_; }
  TextCache* text() const { return text_; }
  /// Where still parts of the world are kept between frames (null: everything is drawn).
  LayerCache* layers() const { return layers_; }
  void SetLayers(LayerCache* layers) { layers_ = layers; }

  /// World to target pixels for the camera being drawn (identity for screen-space drawing).
  const Affine& view() const { return view_; }
  void SetView(const Affine& view) { view_ = view; }
  /// Target pixels the world is drawn shifted by (a camera shake); the UI stays put.
  Vec2 worldShift() const { return worldShift_; }
  void SetWorldShift(Vec2 shift) { worldShift_ = shift; }
  /// Pixels per world unit of the current view (its vertical scale).
  float pixelsPerUnit() const;

  /// Adds triangles whose points are in a space that `toView` places in the view's space
  /// (for a renderer: its object's world placement), all in one colour.
  void AddMesh(const Affine& toView, const std::vector<Vec2>& points,
               const std::vector<uint32_t>& indices, Color color);
  void AddMesh(const Affine& toView, const Mesh& mesh, Color color) {
    AddMesh(toView, mesh.points, mesh.indices, color);
  }
  /// The same with one colour per point.
  void AddMesh(const Affine& toView, const std::vector<Vec2>& points,
               const std::vector<uint32_t>& indices, const std::vector<Color>& colors);

  /// Draws a texture over what is batched so far, at a rectangle of target pixels, turned
  /// clockwise on screen by `degrees` about the rectangle's centre.
  void DrawTexture(SDL_Texture* texture, const SDL_FRect& target, Color modulate,
                   double degrees = 0);

  /// Smooth edges: every mesh added after this gets a ramp of colour fading to clear, one
  /// output pixel wide, around its outline (anti-aliasing without drawing more pixels).
  /// `pixel` is the size of one output pixel in canvas units (a window scaled to half of the
  /// logical size: 2). Off by default, and never on a canvas without a renderer.
  void SetSmoothEdges(bool on, float pixel = 1);
  bool smoothEdges() const { return smooth_; }

  /// Target pixels that rectangles filled from now on may leave out, because something opaque
  /// is copied over them before the frame is shown (a kept popup card); an empty rectangle
  /// leaves out nothing. Only the software path fills rectangles.
  void SetHole(const SDL_Rect& hole) {
    Flush();
    hole_ = hole;
  }

  /// Sends the batched triangles to the SDL renderer.
  void Flush();
  /// Triangles sent so far (every flush counts).
  size_t trianglesDrawn() const { return trianglesDrawn_; }

  /// A summary of what was added since the last ResetContent: a hash of the triangles as
  /// placed on the target (points, colours, order), whether any was translucent and whether
  /// a texture was drawn. Two equal hashes mean the same picture.
  struct Content {
    uint64_t hash = 0;
    size_t triangles = 0;
    bool translucent = false;
    bool textured = false;
    // The box of the triangles' points and textures' rectangles in target pixels (empty
    // while min > max).
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  };
  /// Summaries are kept only on a canvas that is asked to (a probe that draws nothing).
  /// Given `points`, the hash leaves out where things land: the points of every triangle and
  /// the corners of every texture's rectangle, in target pixels, are appended there instead
  /// (x, y, x, y, ...), so two summaries can be compared with a tolerance for small moves.
  void RecordContent(bool on, std::vector<float>* points = nullptr) {
    recording_ = on;
    points_ = on ? points : nullptr;
  }
  void ResetContent() { content_ = {}; }
  /// On a probe, whether a drawing shares pixels with some boxes: from now on every flush
  /// notes whether one of its triangles meets one of `boxes` (target pixels; null: none).
  void Watch(const std::vector<SDL_FRect>* boxes) {
    watch_ = boxes;
    met_ = false;
  }
  bool met() const { return met_; }
  const Content& content() const { return content_; }

 private:
  using Vertex = CanvasVertex;
  void Begin(bool opaque);
  void SendPieces(size_t from, size_t to);
  void PushOutsideHole(const CanvasFill& fill);
  SDL_Renderer* renderer_;
  int width_, height_;
  bool batchOpaque_ = true;
  bool cutBands_ = true;  // the software rasteriser: see Flush
  void Mix(const void* data, size_t bytes);
  void Record(uint32_t base, size_t indexCount, bool translucent);
  void Feather(uint32_t base, size_t firstIndex);
  bool smooth_ = false;
  float pixel_ = 1;
  // Where each mesh of the batch starts in its indices. The software path cuts all triangles
  // of one mesh on one grid of bands (equal cut points on shared edges, no cracks); an edge
  // ramp is cut for its boxes only, never thinner for its colour.
  struct Run {
    size_t from;
    bool ramp;
  };
  std::vector<Run> runs_;
  struct Scratch;
  bool recording_ = false;
  std::vector<float>* points_ = nullptr;
  const std::vector<SDL_FRect>* watch_ = nullptr;
  bool met_ = false;
  TextCache* text_;
  LayerCache* layers_ = nullptr;
  Content content_;
  Affine view_;
  Vec2 worldShift_;
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  // What goes to SDL: the pieces of the batch, kept between frames to avoid allocations.
  std::vector<Vertex> outVertices_;
  std::vector<int> outIndices_;
  std::vector<CanvasFill> fills_;
  std::vector<SDL_Rect> rects_;
  SDL_Rect hole_{};
  size_t trianglesDrawn_ = 0;
};

}  // namespace qm::render
