#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/render/edge_ramp.h"
#include "engine/render/rect_cut.h"
#include "platform/log.h"

namespace qm::render {
namespace {
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// SDL's software rasteriser visits every pixel of a triangle's bounding box, and one whose
// corners differ in colour costs several divisions per pixel. Triangles taller than a band
// (the sky, the hills, the ground reaching far off screen, long slivers of concave outlines)
// are therefore cut into horizontal bands of kBand rows on a grid fixed to the target. A band
// piece whose colour varies by less than a step is drawn in one colour (a gentle vertical
// gradient changes by less than that over a band; steeper ones get thinner bands), and an opaque
// one-colour piece that spans its band is filled as a rectangle with only its slanted ends left as
// triangles. Cut points are computed from the original edges in a fixed order, so neighbouring
// pieces and triangles meet exactly.
constexpr float kBand = 16;
constexpr float kMinBand = 2;       // steep gradients get thinner bands, down to this
constexpr int kMinRect = 32;        // narrower runs are not worth a rectangle
constexpr float kColorStep = 1.5f;  // colour spread (0-255) still drawn as one colour
constexpr int kMaxCorners = 12;
// Where in its pixel SDL's software rasteriser tests coverage: about the pixel's lower
// right corner rather than its centre (measured on SDL 2.26). Spans take the same point so
// that a mesh drawn as spans lines up with one drawn as triangles.
constexpr float kSample = 1.0f;

struct Corner {
  float p[2];  // x, y
  float c[4];  // r, g, b, a in 0..255
};

Corner CornerOf(const CanvasVertex& v) {
  return {{v.x, v.y},
          {static_cast<float>(v.color.r), static_cast<float>(v.color.g),
           static_cast<float>(v.color.b), static_cast<float>(v.color.a)}};
}

bool SameColor(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

struct Piece {
  int n = 0;
  Corner c[kMaxCorners];
  // Edge k runs from c[k] to c[k + 1]; it lies on the triangle's edge from[k] -> to[k], or
  // on a cut line when from[k] < 0.
  int8_t from[kMaxCorners], to[kMaxCorners];
  void Push(const Corner& corner, int8_t a, int8_t b) {
    if (n == kMaxCorners) return;
    c[n] = corner;
    from[n] = a;
    to[n] = b;
    ++n;
  }
};

class Cutter {
 public:
  Cutter(std::vector<CanvasVertex>& vertices, std::vector<int>& indices,
         std::vector<CanvasFill>& fills, bool opaque, int width, int height)
      : vertices_(vertices),
        indices_(indices),
        fills_(fills),
        opaque_(opaque),
        width_(static_cast<float>(width)),
        height_(static_cast<float>(height)) {}

  // Bands thin enough that the colour changes by less than a step down each one.
  static float BandFor(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c) {
    if (SameColor(a.color, b.color) && SameColor(b.color, c.color)) return kBand;
    const float ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
    const float det = ux * vy - vx * uy;
    if (det == 0) return kBand;
    const Corner ca = CornerOf(a), cb = CornerOf(b), cc = CornerOf(c);
    float slope = 0;
    for (int i = 0; i < 4; ++i)
      slope =
          std::max(slope, std::fabs((ux * (cc.c[i] - ca.c[i]) - vx * (cb.c[i] - ca.c[i])) / det));
    float band = kBand;
    while (band > kMinBand && band * slope > kColorStep) band *= 0.5f;
    return band;
  }

  // A translucent mesh of one colour as rows of pixel spans, rows that repeat merged into
  // rectangles, each pixel blended once: SDL fills rectangles with blending in place,
  // while it blends a triangle through a scratch copy of the triangle's whole box (a
  // full-screen backdrop cost several milliseconds). Pixels are the ones whose sample point
  // (kSample) the triangles cover, as the rasteriser takes them.
  void Spans(const std::vector<CanvasVertex>& v, const std::vector<uint32_t>& idx, size_t from,
             size_t to) {
    const SDL_Color color = v[idx[from]].color;
    rows_.clear();
    for (size_t t = from; t + 2 < to; t += 3) {
      const CanvasVertex* p[3] = {&v[idx[t]], &v[idx[t + 1]], &v[idx[t + 2]]};
      const float minY = std::min({p[0]->y, p[1]->y, p[2]->y});
      const float maxY = std::max({p[0]->y, p[1]->y, p[2]->y});
      const int first = std::max(0, static_cast<int>(std::ceil(minY - kSample)));
      const int last =
          std::min(static_cast<int>(height_), static_cast<int>(std::ceil(maxY - kSample)));
      for (int row = first; row < last; ++row) {
        const float y = static_cast<float>(row) + kSample;
        float xl = INFINITY, xr = -INFINITY;
        for (int e = 0; e < 3; ++e) {
          const CanvasVertex& a = *p[e];
          const CanvasVertex& b = *p[(e + 1) % 3];
          if ((a.y <= y) == (b.y <= y)) continue;  // the row does not cross this edge
          const float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
          xl = std::min(xl, x), xr = std::max(xr, x);
        }
        if (xl < xr) rows_.push_back({row, xl, xr});
      }
    }
    // In row order by counting (a sort of every piece cost more than the filling), then
    // each row's few pieces from left to right.
    if (rows_.empty()) return;
    int top = rows_[0].y, bottom = rows_[0].y;
    for (const Row& r : rows_) top = std::min(top, r.y), bottom = std::max(bottom, r.y);
    rowStart_.assign(static_cast<size_t>(bottom - top) + 2, 0);
    for (const Row& r : rows_) ++rowStart_[static_cast<size_t>(r.y - top) + 1];
    for (size_t k = 1; k < rowStart_.size(); ++k) rowStart_[k] += rowStart_[k - 1];
    sorted_.resize(rows_.size());
    for (const Row& r : rows_) sorted_[rowStart_[static_cast<size_t>(r.y - top)]++] = r;
    rows_.swap(sorted_);
    for (size_t i = 0; i < rows_.size();) {
      size_t j = i + 1;
      while (j < rows_.size() && rows_[j].y == rows_[i].y) ++j;
      for (size_t k = i + 1; k < j; ++k)
        for (size_t m = k; m > i && rows_[m].xl < rows_[m - 1].xl; --m)
          std::swap(rows_[m], rows_[m - 1]);
      i = j;
    }
    const size_t firstFill = fills_.size();
    auto emit = [&](int y, float xl, float xr) {
      const int x0 = std::max(0, static_cast<int>(std::ceil(xl - kSample)));
      const int x1 = std::min(static_cast<int>(width_), static_cast<int>(std::ceil(xr - kSample)));
      if (x1 <= x0) return;
      // A row that repeats the one above grows its rectangle instead.
      if (fills_.size() > firstFill) {
        CanvasFill& last = fills_.back();
        if (last.x0 == x0 && last.x1 == x1 && last.y1 == y) {
          last.y1 = y + 1;
          return;
        }
      }
      fills_.push_back({x0, y, x1, y + 1, color, indices_.size()});
    };
    for (size_t i = 0; i < rows_.size();) {
      // Triangles of one row that touch or overlap make one span.
      float xl = rows_[i].xl, xr = rows_[i].xr;
      size_t j = i + 1;
      for (; j < rows_.size() && rows_[j].y == rows_[i].y; ++j) {
        if (rows_[j].xl <= xr + 1e-3f) {
          xr = std::max(xr, rows_[j].xr);
        } else {
          emit(rows_[i].y, xl, xr);
          xl = rows_[j].xl, xr = rows_[j].xr;
        }
      }
      emit(rows_[i].y, xl, xr);
      i = j;
    }
  }

  void Triangle(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c, float band) {
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    if (maxX < 0 || maxY < 0 || minX > width_ || minY > height_) return;  // off the target
    const float ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
    const float det = ux * vy - vx * uy;
    if (det == 0) return;  // no area
    // A triangle inside one band goes as it is. Every other one is cut on the same grid of
    // bands, so a shared edge is cut at the same points on both sides and no crack opens.
    if (std::floor(minY / band) * band + band >= maxY) {
      const int base = static_cast<int>(vertices_.size());
      vertices_.insert(vertices_.end(), {a, b, c});
      indices_.insert(indices_.end(), {base, base + 1, base + 2});
      return;
    }
    tri_[0] = CornerOf(a);
    tri_[1] = CornerOf(b);
    tri_[2] = CornerOf(c);
    Piece whole;
    whole.Push(tri_[0], 0, 1);
    whole.Push(tri_[1], 1, 2);
    whole.Push(tri_[2], 2, 0);
    // Pieces are not clipped at the sides: SDL clips their boxes to the target anyway, and a
    // side cut would split an edge shared with an uncut neighbour (a one-pixel seam).
    const float top = std::max(minY, 0.0f), bottom = std::min(maxY, height_);
    for (float y0 = std::floor(top / band) * band; y0 < bottom; y0 += band) {
      const float y1 = std::min(y0 + band, height_);
      Piece slice = y0 > minY ? Clip(whole, 1, y0, true) : whole;
      if (y1 < maxY) slice = Clip(slice, 1, y1, false);
      Band(slice, y0, y1);
    }
  }

 private:
  // Where edge k of `in` crosses the line coordinate[axis] = value.
  Corner Cross(const Piece& in, int k, int axis, float value) const {
    Corner a = in.from[k] >= 0 ? tri_[in.from[k]] : in.c[k];
    Corner b = in.from[k] >= 0 ? tri_[in.to[k]] : in.c[(k + 1) % in.n];
    if (b.p[0] < a.p[0] || (b.p[0] == a.p[0] && b.p[1] < a.p[1])) std::swap(a, b);
    const float d = b.p[axis] - a.p[axis];
    const float t = d != 0 ? (value - a.p[axis]) / d : 0;
    Corner out;
    for (int i = 0; i < 2; ++i) out.p[i] = a.p[i] + (b.p[i] - a.p[i]) * t;
    for (int i = 0; i < 4; ++i) out.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
    out.p[axis] = value;
    return out;
  }

  // The part of `in` where coordinate[axis] >= value (keepAbove) or <= value.
  Piece Clip(const Piece& in, int axis, float value, bool keepAbove) const {
    Piece out;
    auto inside = [&](const Corner& c) {
      return keepAbove ? c.p[axis] >= value : c.p[axis] <= value;
    };
    for (int k = 0; k < in.n; ++k) {
      const Corner& p = in.c[k];
      const Corner& q = in.c[(k + 1) % in.n];
      const bool inP = inside(p), inQ = inside(q);
      if (inP) out.Push(p, in.from[k], in.to[k]);
      if (inP != inQ) {
        if (inP)
          out.Push(Cross(in, k, axis, value), -1, -1);
        else
          out.Push(Cross(in, k, axis, value), in.from[k], in.to[k]);
      }
    }
    return out;
  }

  void Band(const Piece& piece, float y0, float y1) {
    if (piece.n < 3) return;
    float lo[4], hi[4];
    for (int i = 0; i < 4; ++i) lo[i] = hi[i] = piece.c[0].c[i];
    for (int k = 1; k < piece.n; ++k)
      for (int i = 0; i < 4; ++i)
        lo[i] = std::min(lo[i], piece.c[k].c[i]), hi[i] = std::max(hi[i], piece.c[k].c[i]);
    bool uniform = true;
    for (int i = 0; i < 4; ++i) uniform = uniform && hi[i] - lo[i] <= kColorStep;
    SDL_Color color{};
    if (uniform) {
      float sum[4] = {0, 0, 0, 0};
      for (int k = 0; k < piece.n; ++k)
        for (int i = 0; i < 4; ++i) sum[i] += piece.c[k].c[i];
      const float inv = 1.0f / static_cast<float>(piece.n);
      color = {Byte(sum[0] * inv), Byte(sum[1] * inv), Byte(sum[2] * inv), Byte(sum[3] * inv)};
    }
    if (uniform && opaque_) {
      // The widest run of whole columns inside the piece on every row of the band: the left
      // side of a convex piece is furthest right at the band's top or bottom, and so on.
      float topL = INFINITY, topR = -INFINITY, botL = INFINITY, botR = -INFINITY;
      for (int k = 0; k < piece.n; ++k) {
        const float x = piece.c[k].p[0], y = piece.c[k].p[1];
        if (y == y0) topL = std::min(topL, x), topR = std::max(topR, x);
        if (y == y1) botL = std::min(botL, x), botR = std::max(botR, x);
      }
      if (topL <= topR && botL <= botR) {
        const float left = std::ceil(std::max(topL, botL));
        const float right = std::floor(std::min(topR, botR));
        if (right - left >= kMinRect) {
          fills_.push_back({static_cast<int>(left), static_cast<int>(y0), static_cast<int>(right),
                            static_cast<int>(y1), color, indices_.size()});
          // The ends overlap the rectangle by a column: SDL's rectangle and triangle edges
          // do not meet exactly, and overdrawing an opaque colour changes nothing.
          Fan(Clip(piece, 0, left + 1, false), true, color);
          Fan(Clip(piece, 0, right - 1, true), true, color);
          return;
        }
      }
    }
    Fan(piece, uniform, color);
  }

  void Fan(const Piece& piece, bool uniform, SDL_Color color) {
    if (piece.n < 3) return;
    const int base = static_cast<int>(vertices_.size());
    for (int k = 0; k < piece.n; ++k) {
      const Corner& c = piece.c[k];
      vertices_.push_back(
          {c.p[0], c.p[1],
           uniform ? color : SDL_Color{Byte(c.c[0]), Byte(c.c[1]), Byte(c.c[2]), Byte(c.c[3])}});
    }
    for (int k = 1; k + 1 < piece.n; ++k)
      indices_.insert(indices_.end(), {base, base + k, base + k + 1});
  }

  std::vector<CanvasVertex>& vertices_;
  std::vector<int>& indices_;
  std::vector<CanvasFill>& fills_;
  struct Row {
    int y;
    float xl, xr;
  };
  std::vector<Row> rows_, sorted_;
  std::vector<size_t> rowStart_;
  bool opaque_;
  float width_, height_;
  Corner tri_[3];
};

}  // namespace

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

Canvas::Canvas(SDL_Renderer* renderer, int width, int height, TextCache* text)
    : renderer_(renderer), width_(width), height_(height), text_(text) {
  // Cutting into bands pays off only for SDL's software rasteriser; a GPU (or Mesa's
  // llvmpipe) fills big triangles and interpolates colours at no extra cost per pixel.
  SDL_RendererInfo info{};
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
    cutBands_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void Canvas::Begin(bool opaque) {
  // Opaque and translucent triangles go in separate batches for the software rasteriser: it
  // fills opaque ones without blending, which is several times faster, and the order is
  // kept. A GPU blends at no cost, so there everything goes in one blended batch.
  if (!cutBands_ && renderer_) opaque = false;
  if (opaque != batchOpaque_ && !indices_.empty()) Flush();
  batchOpaque_ = opaque;
}

void Canvas::SetSmoothEdges(bool on, float pixel) {
  smooth_ = on && renderer_;
  pixel_ = pixel > 0 ? pixel : 1;
}

struct Canvas::Scratch {
  EdgeRampScratch ramp;
  std::vector<CanvasVertex> vertices;
  std::vector<uint32_t> indices;
  // Ramps of meshes that land where they landed before (panels, text backs, the HUD), by a
  // hash of the mesh as placed: finding the outline costs more than hashing it again.
  struct Kept {
    std::vector<CanvasVertex> vertices;
    std::vector<uint32_t> indices;
  };
  std::unordered_map<uint64_t, Kept> kept;
  size_t keptVertices = 0;
};

namespace {

// One word into an FNV-style hash.
uint64_t FoldWord(uint64_t h, uint64_t word) {
  h = (h ^ word) * 0x100000001b3ull;
  return h ^ (h >> 29);
}

// An FNV-style hash, a word at a time, continuing from `h`: cheap next to drawing the bytes,
// and any changed byte changes it.
uint64_t HashBytes(uint64_t h, const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    h = FoldWord(h, word);
  }
  for (; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

}  // namespace

Canvas::~Canvas() { Flush(); }

void Canvas::Feather(uint32_t base, size_t firstIndex) {
  // Kept for the thread's life: a window makes a canvas every frame.
  thread_local Scratch s;
  uint64_t key = 0xcbf29ce484222325ull;
  auto mix = [&key](const void* data, size_t bytes) { key = HashBytes(key, data, bytes); };
  mix(vertices_.data() + base, (vertices_.size() - base) * sizeof(Vertex));
  for (size_t i = firstIndex; i < indices_.size(); ++i) {
    const uint32_t local = indices_[i] - base;
    mix(&local, sizeof local);
  }
  const float size[3] = {pixel_, static_cast<float>(width_), static_cast<float>(height_)};
  mix(size, sizeof size);
  auto it = s.kept.find(key);
  if (it == s.kept.end()) {
    // Bounded (about a megabyte): a world in motion makes new meshes every frame; start over
    // when full.
    if (s.keptVertices >= 32768) {
      s.kept.clear();
      s.keptVertices = 0;
    }
    Scratch::Kept ramp;
    AddEdgeRamp(vertices_, indices_, base, firstIndex, pixel_,
                {static_cast<float>(width_), static_cast<float>(height_)}, s.ramp, ramp.vertices,
                ramp.indices, 0);
    s.keptVertices += ramp.vertices.size();
    it = s.kept.emplace(key, std::move(ramp)).first;
  }
  const Scratch::Kept& ramp = it->second;
  if (ramp.indices.empty()) return;
  Begin(false);  // the ramp blends; the mesh under it may be flushed first
  const auto rampBase = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), ramp.vertices.begin(), ramp.vertices.end());
  const size_t from = indices_.size();
  for (uint32_t i : ramp.indices) indices_.push_back(rampBase + i);
  runs_.push_back({from, true});
}

void Canvas::Mix(const void* data, size_t bytes) {
  content_.hash = HashBytes(content_.hash ^ 0xcbf29ce484222325ull, data, bytes);
}

float Canvas::pixelsPerUnit() const { return std::sqrt(view_.c * view_.c + view_.d * view_.d); }

void Canvas::AddMesh(const Affine& toView, const std::vector<Vec2>& points,
                     const std::vector<uint32_t>& indices, Color color) {
  if (color.a <= 0 || indices.empty()) return;
  const Affine m = view_ * toView;
  const SDL_Color c = ToSdl(color);
  Begin(c.a == 255);
  runs_.push_back({indices_.size(), false});
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (Vec2 p : points) {
    Vec2 q = m.Apply(p);
    vertices_.push_back({q.x, q.y, c});
  }
  for (uint32_t i : indices) indices_.push_back(base + i);
  Record(base, indices.size(), c.a != 255);
  if (smooth_) Feather(base, indices_.size() - indices.size());
  if (!renderer_) Flush();  // nothing to send: a probe keeps only its summary
}

void Canvas::AddMesh(const Affine& toView, const std::vector<Vec2>& points,
                     const std::vector<uint32_t>& indices, const std::vector<Color>& colors) {
  if (indices.empty()) return;
  const Affine m = view_ * toView;
  bool opaque = true;
  for (size_t i = 0; i < points.size(); ++i)
    opaque = opaque && ToSdl(i < colors.size() ? colors[i] : Color{}).a == 255;
  Begin(opaque);  // may flush: the base index is taken after it
  runs_.push_back({indices_.size(), false});
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (size_t i = 0; i < points.size(); ++i) {
    Vec2 q = m.Apply(points[i]);
    vertices_.push_back({q.x, q.y, ToSdl(i < colors.size() ? colors[i] : Color{})});
  }
  for (uint32_t i : indices) indices_.push_back(base + i);
  Record(base, indices.size(), !opaque);
  if (smooth_) Feather(base, indices_.size() - indices.size());
  if (!renderer_) Flush();
}

void Canvas::Record(uint32_t base, size_t indexCount, bool translucent) {
  if (!recording_) return;
  if (points_) {
    // The colours are hashed a word (two points) at a time, and the points go after the ones
    // before them.
    const size_t count = vertices_.size() - base;
    size_t at = points_->size();
    points_->resize(at + 2 * count);
    float* out = points_->data() + at;
    uint64_t h = content_.hash ^ 0xcbf29ce484222325ull;
    size_t i = base;
    for (; i + 2 <= vertices_.size(); i += 2) {
      uint32_t a, b;
      std::memcpy(&a, &vertices_[i].color, 4);
      std::memcpy(&b, &vertices_[i + 1].color, 4);
      h = FoldWord(h, uint64_t{a} | uint64_t{b} << 32);
    }
    if (i < vertices_.size()) {
      uint32_t a;
      std::memcpy(&a, &vertices_[i].color, 4);
      h = FoldWord(h, a);
    }
    content_.hash = h;
    for (size_t k = base; k < vertices_.size(); ++k) {
      *out++ = vertices_[k].x;
      *out++ = vertices_[k].y;
    }
  } else {
    Mix(vertices_.data() + base, (vertices_.size() - base) * sizeof(Vertex));
  }
  for (size_t i = base; i < vertices_.size(); ++i) {
    content_.minX = std::min(content_.minX, vertices_[i].x);
    content_.maxX = std::max(content_.maxX, vertices_[i].x);
    content_.minY = std::min(content_.minY, vertices_[i].y);
    content_.maxY = std::max(content_.maxY, vertices_[i].y);
  }
  const size_t first = indices_.size() - indexCount;
  // Indices relative to this mesh: the same mesh hashes the same wherever it lands in a batch.
  // Two at a time, a word each.
  uint64_t h = content_.hash ^ 0xcbf29ce484222325ull;
  size_t i = first;
  for (; i + 2 <= indices_.size(); i += 2)
    h = FoldWord(h, uint64_t{indices_[i] - base} | uint64_t{indices_[i + 1] - base} << 32);
  if (i < indices_.size()) h = FoldWord(h, indices_[i] - base);
  content_.hash = h;
  content_.triangles += indexCount / 3;
  content_.translucent = content_.translucent || translucent;
}

void Canvas::DrawTexture(SDL_Texture* texture, const SDL_FRect& target, Color modulate,
                         double degrees) {
  content_.textured = true;
  if (recording_) {
    // A texture is its content here (text textures are kept per string while drawn).
    Mix(&texture, sizeof texture);
    if (points_)
      points_->insert(points_->end(),
                      {target.x, target.y, target.x + target.w, target.y + target.h});
    else
      Mix(&target, sizeof target);
    const SDL_Color c = ToSdl(modulate);
    Mix(&c, sizeof c);
    Mix(&degrees, sizeof degrees);
    // The box takes the turned rectangle's corners.
    const float cx = target.x + target.w * 0.5f, cy = target.y + target.h * 0.5f;
    const float rad = static_cast<float>(degrees * M_PI / 180);
    const float cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    const float hx = (target.w * cs + target.h * sn) * 0.5f;
    const float hy = (target.w * sn + target.h * cs) * 0.5f;
    content_.minX = std::min(content_.minX, cx - hx);
    content_.maxX = std::max(content_.maxX, cx + hx);
    content_.minY = std::min(content_.minY, cy - hy);
    content_.maxY = std::max(content_.maxY, cy + hy);
  }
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

void Canvas::SendPieces(size_t from, size_t to) {
  if (to <= from) return;
  if (SDL_RenderGeometryRaw(renderer_, nullptr, &outVertices_[0].x, sizeof(Vertex),
                            &outVertices_[0].color, sizeof(Vertex), nullptr, 0,
                            static_cast<int>(outVertices_.size()), outIndices_.data() + from,
                            static_cast<int>(to - from), sizeof(int)) != 0)
    log::Warning(std::string("render: drawing ") + std::to_string((to - from) / 3) +
                 " triangles failed: " + SDL_GetError());
}

// A filled rectangle less the hole: up to four rectangles around it.
void Canvas::PushOutsideHole(const CanvasFill& f) {
  SDL_Rect parts[4];
  const int n = CutHole({f.x0, f.y0, f.x1 - f.x0, f.y1 - f.y0}, hole_, parts);
  rects_.insert(rects_.end(), parts, parts + n);
}

namespace {
// A triangle and an upright box meet unless an axis separates them: one of the box's two or
// one of the triangle's edge normals.
bool TriangleMeetsBox(const Vec2 (&p)[3], float x0, float y0, float x1, float y1) {
  if (std::max({p[0].x, p[1].x, p[2].x}) < x0 || std::min({p[0].x, p[1].x, p[2].x}) > x1 ||
      std::max({p[0].y, p[1].y, p[2].y}) < y0 || std::min({p[0].y, p[1].y, p[2].y}) > y1)
    return false;
  const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int e = 0; e < 3; ++e) {
    const Vec2 u = p[e], v = p[(e + 1) % 3], w = p[(e + 2) % 3];
    const Vec2 n{v.y - u.y, u.x - v.x};
    const float third = n.x * (w.x - u.x) + n.y * (w.y - u.y);
    float lo = INFINITY, hi = -INFINITY;
    for (const Vec2& q : corners) {
      const float d = n.x * (q.x - u.x) + n.y * (q.y - u.y);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    if (hi < std::min(0.0f, third) || lo > std::max(0.0f, third)) return false;
  }
  return true;
}
}  // namespace

void Canvas::Flush() {
  if (indices_.empty()) {
    vertices_.clear();
    runs_.clear();
    return;
  }
  trianglesDrawn_ += indices_.size() / 3;
  for (size_t i = 0; watch_ && !met_ && i + 2 < indices_.size(); i += 3) {
    const Vertex &a = vertices_[indices_[i]], &b = vertices_[indices_[i + 1]],
                 &c = vertices_[indices_[i + 2]];
    const Vec2 p[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    for (const SDL_FRect& r : *watch_)
      if (TriangleMeetsBox(p, r.x, r.y, r.x + r.w, r.y + r.h)) met_ = true;
  }
  if (renderer_ && !cutBands_) {
    SDL_SetRenderDrawBlendMode(renderer_, batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometryRaw(renderer_, nullptr, &vertices_[0].x, sizeof(Vertex),
                              &vertices_[0].color, sizeof(Vertex), nullptr, 0,
                              static_cast<int>(vertices_.size()), indices_.data(),
                              static_cast<int>(indices_.size()), sizeof(uint32_t)) != 0)
      log::Warning(std::string("render: drawing ") + std::to_string(indices_.size() / 3) +
                   " triangles failed: " + SDL_GetError());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  } else if (renderer_) {
    outVertices_.clear();
    outIndices_.clear();
    fills_.clear();
    Cutter cutter{outVertices_, outIndices_, fills_, batchOpaque_, width_, height_};
    for (size_t r = 0; r < runs_.size(); ++r) {
      const size_t from = runs_[r].from;
      const size_t to = r + 1 < runs_.size() ? runs_[r + 1].from : indices_.size();
      auto corner = [&](size_t i) -> const CanvasVertex& { return vertices_[indices_[i]]; };
      // A translucent one-colour mesh goes as spans (see Spans). Opaque ones stay triangles:
      // spans sample pixels a little differently from SDL's rasteriser, and an outline drawn
      // one way over a fill drawn the other showed light fringes.
      if (!batchOpaque_ && !runs_[r].ramp && to > from) {
        bool uniform = true;
        const SDL_Color c0 = corner(from).color;
        for (size_t i = from + 1; uniform && i < to; ++i) uniform = SameColor(corner(i).color, c0);
        if (uniform) {
          cutter.Spans(vertices_, indices_, from, to);
          continue;
        }
      }
      float band = kBand;
      if (!runs_[r].ramp)
        for (size_t i = from; i + 2 < to; i += 3)
          band = std::min(band, Cutter::BandFor(corner(i), corner(i + 1), corner(i + 2)));
      for (size_t i = from; i + 2 < to; i += 3)
        cutter.Triangle(corner(i), corner(i + 1), corner(i + 2), band);
    }
    SDL_SetRenderDrawBlendMode(renderer_, batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    size_t from = 0;
    for (size_t k = 0; k < fills_.size();) {
      const CanvasFill& f = fills_[k];
      SendPieces(from, f.before);
      from = f.before;
      // Rectangles of one colour with no triangle between them go in one call.
      rects_.clear();
      size_t j = k;
      for (;
           j < fills_.size() && fills_[j].before == f.before && SameColor(fills_[j].color, f.color);
           ++j)
        PushOutsideHole(fills_[j]);
      SDL_SetRenderDrawColor(renderer_, f.color.r, f.color.g, f.color.b, f.color.a);
      if (!rects_.empty() &&
          SDL_RenderFillRects(renderer_, rects_.data(), static_cast<int>(rects_.size())) != 0)
        log::Warning(std::string("render: filling rectangles failed: ") + SDL_GetError());
      k = j;
    }
    SendPieces(from, outIndices_.size());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  vertices_.clear();
  indices_.clear();
  runs_.clear();
}

}  // namespace qm::render
