#pragma once
// What the game draws: a camera and renderer components. All art is built from shapes held
// in data (polygons, rounded boxes, circles, capsules, strokes, particles), so it scales to
// any screen and needs no image files.
//
// Renderers draw in world space, seen through Camera::Main(): an orthographic camera whose
// orthographicSize is half the visible height in world units; the visible width follows the
// screen's aspect. Renderers are drawn by sortingOrder, then in creation order (a later one
// covers an earlier one). UI elements of platform/ui.h (Image, TextLabel) are drawn after
// the world, on the 1080 x 1920 canvas.
//
// The engine draws in the frame's rendering phase (window mode) and on request into a PNG
// file (RenderToPng), with the same drawing code. Nothing here reads the wall clock: trails
// and particles follow qm::time.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace qm {

namespace render {
class Canvas;
}

/// An orthographic 2D camera looking at its object's position (depth is ignored).
class Camera final : public Component {
 public:
  std::string TypeName() const override { return "Camera"; }

  /// Half the visible height, in world units.
  float orthographicSize = 5;
  /// What the screen shows where nothing is drawn.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  /// The first active camera on an object tagged "MainCamera", else the first active camera;
  /// nullptr when there is none.
  static Camera* Main();
  /// Screen size in pixels: the device's screen, 1080 x 1920 when no device service runs.
  static Vec2 ScreenSize();

  /// A point of the world (at depth 0) under a screen pixel (from the top-left, y down).
  Vec2 ScreenToWorld(Vec2 pixels) const { return ScreenToWorld(pixels, ScreenSize()); }
  /// The screen pixel (from the top-left, y down) showing a world point.
  Vec2 WorldToScreen(Vec3 world) const { return WorldToScreen(world, ScreenSize()); }
  /// The same for a screen (or image) of the given size in pixels.
  Vec2 ScreenToWorld(Vec2 pixels, Vec2 screenSize) const;
  Vec2 WorldToScreen(Vec3 world, Vec2 screenSize) const;

  /// The world rectangle the screen shows.
  Bounds ViewBounds() const { return ViewBounds(ScreenSize()); }
  Bounds ViewBounds(Vec2 screenSize) const;
  /// Sets orthographicSize so that `worldWidth` exactly fills the screen's width.
  void FitWidth(float worldWidth) { FitWidth(worldWidth, ScreenSize()); }
  void FitWidth(float worldWidth, Vec2 screenSize);
};

/// Base of everything drawn in the world. A renderer is visible while it is active and
/// enabled. `color` tints every colour it draws (channel by channel, alpha included), so
/// fading it fades the whole drawing.
class Renderer : public Component, public tween::Fadable {
 public:
  Renderer();
  ~Renderer() override;

  /// Lower orders are drawn first; equal orders in creation order.
  int sortingOrder = 0;
  /// Tint of the whole drawing; for lines and trails it is their colour.
  Color color{1, 1, 1, 1};
  /// Part of a model shown in a UI picture (ModelPicture): drawn there, not in the world.
  bool drawnByUi = false;

  bool visible() const { return isActiveAndEnabled(); }
  void SetVisible(bool visible) { SetEnabled(visible); }
  float alpha() const override { return color.a; }
  void SetAlpha(float a) override { color.a = a; }

  /// World-space box around the drawn geometry (outlines excluded).
  virtual Bounds bounds() const = 0;
  /// Adds this renderer's triangles to the canvas (called by the engine).
  virtual void Draw(render::Canvas& canvas) const = 0;

  /// Grows with every renderer created: the draw order among equal sorting orders.
  uint64_t creationIndex() const { return creationIndex_; }

 private:
  uint64_t creationIndex_;
};

enum class ShapeKind : uint8_t { Polygon, Box, Circle, Capsule };
enum class ShapePattern : uint8_t {
  None,
  HazardStripes,  // diagonal stripes in patternColor over the fill, clipped to the shape
};

/// A filled shape in its object's local space, with an optional vertical gradient, an
/// outline and a pattern.
class ShapeRenderer final : public Renderer {
 public:
  std::string TypeName() const override { return "ShapeRenderer"; }

  ShapeKind kind() const { return kind_; }
  /// Any simple polygon, convex or not, in either winding.
  void SetPolygon(std::vector<Vec2> points);
  /// A box of `size` centred on the offset; cornerRadius rounds its corners (clamped to half
  /// the shorter side).
  void SetBox(Vec2 size, float cornerRadius = 0);
  void SetCircle(float radius);
  /// A box of `size` whose shorter sides are half circles.
  void SetCapsule(Vec2 size);

  const std::vector<Vec2>& points() const { return points_; }
  Vec2 size() const { return size_; }
  float cornerRadius() const { return cornerRadius_; }
  float radius() const { return radius_; }
  /// Shift of the shape in local space.
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);

  Color fillColor{1, 1, 1, 1};
  /// With a gradient the fill runs from bottomColor at the shape's lowest local point to
  /// topColor at its highest, instead of fillColor.
  bool useGradient = false;
  Color topColor{1, 1, 1, 1};
  Color bottomColor{0.8f, 0.8f, 0.8f, 1};
  /// A stroke centred on the shape's edge, in local units; 0 draws none.
  float outlineWidth = 0;
  Color outlineColor{0.12f, 0.12f, 0.16f, 1};
  ShapePattern pattern = ShapePattern::None;
  Color patternColor{0.12f, 0.12f, 0.14f, 1};
  /// Width of one stripe (and of the gap between two), in local units.
  float stripeWidth = 0.25f;

  Bounds bounds() const override;
  void Draw(render::Canvas& canvas) const override;

  /// The shape's edge in local space (offset included), counter-clockwise.
  std::vector<Vec2> Outline() const;

 private:
  void MarkChanged() { meshDirty_ = true; }
  void BuildMesh() const;
  ShapeKind kind_ = ShapeKind::Box;
  std::vector<Vec2> points_;
  Vec2 size_{1, 1};
  float cornerRadius_ = 0;
  float radius_ = 0.5f;
  Vec2 offset_;

  // Local-space meshes, rebuilt when the shape changes.
  mutable bool meshDirty_ = true;
  mutable std::vector<Vec2> edge_;
  mutable std::vector<Vec2> fill_;
  mutable std::vector<uint32_t> fillIndices_;
  mutable float fillMinY_ = 0, fillMaxY_ = 0;
  mutable float builtOutlineWidth_ = -1;
  mutable std::vector<Vec2> outline_;
  mutable std::vector<uint32_t> outlineIndices_;
  mutable float builtStripeWidth_ = -1;
  mutable std::vector<Vec2> stripes_;
  mutable std::vector<uint32_t> stripeIndices_;
};

/// A polyline in its object's local space with round joins and caps, drawn in `color`.
/// Appending a point costs the same however long the line is.
class LineRenderer final : public Renderer {
 public:
  std::string TypeName() const override { return "LineRenderer"; }

  int positionCount() const { return static_cast<int>(positions_.size()); }
  /// Grows (new points at the origin) or shrinks the point list.
  void SetPositionCount(int count);
  /// Logs a warning naming the object and leaves the line alone when i is out of range.
  void SetPosition(int i, Vec3 position);
  Vec3 GetPosition(int i) const;
  void AddPosition(Vec3 position);
  void SetPositions(const std::vector<Vec3>& positions);
  const std::vector<Vec3>& positions() const { return positions_; }

  /// Full width in local units.
  float width() const { return width_; }
  void SetWidth(float width);

  Bounds bounds() const override;
  void Draw(render::Canvas& canvas) const override;
  /// Brings the stroke's triangles (in local units) up to date: a point appended rebuilds
  /// only the piece it ends and the caps, whatever the length of the line. Draw does this.
  void UpdateGeometry() const;
  /// The stroke's triangles as of the last UpdateGeometry: the body, then the two caps.
  const std::vector<Vec2>& geometryVertices() const { return vertices_; }
  const std::vector<uint32_t>& geometryIndices() const { return indices_; }

 private:
  void MarkFrom(size_t point);
  void Rebuild() const;
  std::vector<Vec3> positions_;
  float width_ = 0.2f;

  // The stroke, kept in chunks: chunk k holds the segment from point k-1 to k and the join
  // at point k-1, so a change at point i rebuilds chunks i and later only. Caps are rebuilt
  // with any change.
  mutable size_t validChunks_ = 0;
  mutable std::vector<size_t> chunkVertexStart_;
  mutable std::vector<size_t> chunkIndexStart_;
  mutable std::vector<Vec2> vertices_;
  mutable std::vector<uint32_t> indices_;
  mutable bool capsDirty_ = true;
  mutable std::vector<Vec2> capVertices_;
  mutable std::vector<uint32_t> capIndices_;
};

/// Follows its object: records the object's world position as it moves and draws the path
/// of the last `time` seconds, from startWidth and startColor at the object to endWidth and
/// endColor at the oldest point (both tinted by `color`).
class TrailRenderer final : public Renderer {
 public:
  std::string TypeName() const override { return "TrailRenderer"; }

  /// Seconds a recorded point lasts.
  float time = 0.5f;
  float startWidth = 0.3f;
  float endWidth = 0;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  /// The object must move this far (world units) before a new point is recorded.
  float minVertexDistance = 0.05f;
  /// While false no new points are recorded; the old ones still age away.
  bool emitting = true;
  /// Ages points on real time instead of scaled game time.
  bool useUnscaledTime = false;
  /// Follows a UI element instead of a world object: drawn with the UI, its widths and the
  /// recorded positions are canvas pixels from the element's rectangle (the UI's local
  /// position offsets, y up).
  bool onCanvas = false;

  /// Forgets every recorded point (after a teleport, say).
  void Clear() { points_.clear(); }
  /// Recorded points (world), oldest first; the object's current position is not among them.
  struct Point {
    Vec2 position;
    double time;
  };
  const std::vector<Point>& recorded() const { return points_; }

  void OnEnable() override;
  void LateUpdate() override;
  Bounds bounds() const override;
  void Draw(render::Canvas& canvas) const override;

 private:
  double Now() const;
  void DropExpired(double now);
  std::vector<Point> points_;
};

enum class ParticleStyle : uint8_t {
  Confetti,   // coloured rectangles thrown up, spinning and fluttering down
  Explosion,  // a flash, a shock ring, expanding fading puffs and sparks
};

/// A deterministic burst of particles from its object's position at Play(). The particles
/// are drawn from qm::random at Play() and then follow closed-form motion on qm::time, so a
/// replay or a screenshot at a given time always shows the same picture.
class ParticleEffect final : public Renderer {
 public:
  std::string TypeName() const override { return "ParticleEffect"; }

  ParticleStyle style = ParticleStyle::Confetti;
  /// Particles per burst (sparks, for an explosion), at most kMaxCount.
  int count = 60;
  static constexpr int kMaxCount = 2000;
  /// Seconds the longest-living particle lasts.
  float duration = 2.5f;
  /// Launch speed in world units per second.
  float speed = 9;
  /// Particle size in world units (confetti width, spark length, puff radius).
  float size = 0.3f;
  /// Downward acceleration in world units per second squared.
  float gravity = 12;
  /// Launch direction in degrees (90: up) and the cone around it.
  float direction = 90;
  float spread = 70;
  /// Colours to pick from; empty: the style's own palette.
  std::vector<Color> palette;
  bool playOnStart = false;
  bool useUnscaledTime = false;

  void Play();
  /// Ends the burst at once: nothing more is drawn.
  void Stop();
  bool isPlaying() const;

  enum class SampleShape : uint8_t { Rect, Disc, Ring };
  /// One particle as drawn now.
  struct Sample {
    SampleShape shape;
    Vec2 position;
    Vec2 size;       // Rect: width and height; Disc: radius, radius; Ring: radius, thickness
    float rotation;  // degrees
    Color color;
  };
  /// The particles alive now, in draw order.
  std::vector<Sample> Current() const;

  void Start() override;
  Bounds bounds() const override;
  void Draw(render::Canvas& canvas) const override;

 private:
  struct Particle {
    uint8_t kind;  // see particle_effect.cpp
    Vec2 velocity;
    float life;
    float spin;
    float rotation;
    float flip;
    float phase;
    Vec2 size;
    Color color;
  };
  double Now() const;
  Sample At(const Particle& p, float t) const;
  bool playing_ = false;
  double startTime_ = 0;
  float longestLife_ = 0;
  Vec2 origin_;
  std::vector<Particle> particles_;
};

/// Creates a child object of `parent` at local position `at` that carries a ShapeRenderer
/// drawn at `sortingOrder` (decor and figures are built from such parts).
ShapeRenderer& AddShapeChild(GameObject& parent, const std::string& name, Vec2 at,
                             int sortingOrder);

/// Renders the current scene from Camera::Main() into a PNG file of the given size (world
/// renderers, then the UI), smoothing edges by drawing at twice the size. Returns false and
/// logs the reason (with the file) when it cannot.
bool RenderToPng(const std::filesystem::path& file, int width, int height);

}  // namespace qm
