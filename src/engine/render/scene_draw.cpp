// The frame: background, world renderers in draw order, UI; and the off-screen path that
// turns a frame into a surface or a PNG file.
#include "engine/render/scene_draw.h"

#include <unistd.h>

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/runtime.h"
#include "engine/render/layer_cache.h"
#include "engine/render/png_writer.h"
#include "engine/render/text.h"
#include "platform/log.h"

namespace qm {
namespace {
std::vector<Renderer*>& Registry() {
  // Never destroyed: a runtime kept in a static (a test harness) is torn down after the
  // statics of this file, and its renderers still take themselves out of the list.
  static auto* renderers = new std::vector<Renderer*>;
  return *renderers;
}
uint64_t gNextRendererIndex = 0;
}  // namespace

Renderer::Renderer() : creationIndex_(++gNextRendererIndex) { Registry().push_back(this); }

Renderer::~Renderer() {
  auto& all = Registry();
  // Renderers are usually destroyed newest first (scene teardown): search from the back.
  auto it = std::find(all.rbegin(), all.rend(), this);
  if (it != all.rend()) all.erase(std::next(it).base());
}

namespace render {

const std::vector<Renderer*>& AllRenderers() { return Registry(); }

std::vector<Renderer*> RenderersInDrawOrder() {
  std::vector<Renderer*> out;
  for (Renderer* r : Registry())
    if (r->visible()) {
      // Canvas trails and models in UI pictures are drawn with the UI.
      if (r->drawnByUi) continue;
      if (auto* trail = dynamic_cast<const TrailRenderer*>(r); trail && trail->onCanvas) continue;
      out.push_back(r);
    }
  // The registry is in creation order already; a stable sort keeps it within each order.
  std::stable_sort(out.begin(), out.end(), [](const Renderer* a, const Renderer* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

namespace {
void SetWorldView(Canvas& canvas, const Camera& camera) {
  canvas.SetView(
      Affine::Translate(canvas.worldShift()) *
      ViewOf(camera, {static_cast<float>(canvas.width()), static_cast<float>(canvas.height())}));
}
}  // namespace

void DrawWorld(Canvas& canvas, const Camera& camera) {
  SetWorldView(canvas, camera);
  for (Renderer* r : RenderersInDrawOrder()) r->Draw(canvas);
  canvas.Flush();
}

void DrawFrame(Canvas& canvas) {
  const Camera* camera = Camera::Main();
  const SDL_Color bg = ToSdl(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
  const auto clear = [&] {
    SDL_SetRenderDrawColor(canvas.sdl(), bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(canvas.sdl());
  };
  // An opaque panel over the whole target (the loading view while the level is built under
  // it) hides the world: the UI leaves out what it covers and the world is not drawn.
  if (camera && canvas.layers()) {
    // Still layers come from the textures kept between frames. The UI is looked at first:
    // under an open popup the whole still frame may be kept (then neither the clearing nor
    // the world is drawn), and what a kept popup card will cover need not be drawn.
    LayerCache& layers = *canvas.layers();
    if (PrepareUi(canvas)) {
      // Still looked at, so the kept layers have learnt what moves (the clouds' steps) by the
      // time the cover goes, and the first frames of the level do not build them again.
      SetWorldView(canvas, *camera);
      layers.Probe(canvas, RenderersInDrawOrder(), bg);
      layers.Skip();
      clear();
      DrawUi(canvas);
      return;
    }
    SetWorldView(canvas, *camera);
    const std::vector<Renderer*> order = RenderersInDrawOrder();
    const uint64_t world = layers.Probe(canvas, order, bg);
    if (layers.ui().PutFrame(canvas, world, layers.looks())) {
      // Copied whole: the world again only where it moved since.
      const SDL_Rect dirty = layers.ui().dirty();
      if (dirty.w > 0 && dirty.h > 0) {
        // (Clearing ignores the cut: the background is filled in.)
        SDL_RenderSetClipRect(canvas.sdl(), &dirty);
        SDL_SetRenderDrawBlendMode(canvas.sdl(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(canvas.sdl(), bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(canvas.sdl(), &dirty);
        SDL_SetRenderDrawBlendMode(canvas.sdl(), SDL_BLENDMODE_BLEND);
        layers.Draw(canvas, order, bg);
        canvas.Flush();
        SDL_RenderSetClipRect(canvas.sdl(), nullptr);
      } else {
        layers.Skip();
      }
    } else {
      clear();
      canvas.SetHole(layers.ui().hole());
      SetWorldView(canvas, *camera);
      layers.Draw(canvas, order, bg);
      canvas.Flush();
    }
    DrawUi(canvas);
  } else if (camera) {
    clear();
    DrawUi(canvas, [&] { DrawWorld(canvas, *camera); });
  } else {
    clear();
    // Said once per runtime: window mode would say it every frame.
    static uint64_t warnedFor = 0;
    if (warnedFor != Runtime::Generation()) {
      warnedFor = Runtime::Generation();
      log::Warning("render: no active camera; only the UI is drawn");
    }
    DrawUi(canvas);
  }
}

namespace {
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr NewSurface(int w, int h) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888));
}

// Pixels of the supersampled drawing surface: tens of megabytes touched once, so they are
// asked for in huge pages (a few page faults instead of thousands). Unmapped when it goes.
class BigPixels {
 public:
  explicit BigPixels(size_t bytes) {
    constexpr size_t kHuge = 2u << 20;
    size_ = (bytes + kHuge - 1) / kHuge * kHuge;
    void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
    data_ = p;
    madvise(data_, size_, MADV_HUGEPAGE);  // a hint: without huge pages it works as well
  }
  ~BigPixels() {
    if (data_) munmap(data_, size_);
  }
  BigPixels(const BigPixels&) = delete;
  BigPixels& operator=(const BigPixels&) = delete;
  void* data() const { return data_; }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

// Box filter: every output pixel is the mean of its factor x factor source pixels.
SurfacePtr Downsample(const SDL_Surface& src, int factor) {
  const int w = src.w / factor, h = src.h / factor;
  SurfacePtr out = NewSurface(w, h);
  if (!out) return out;
  const int n = factor * factor;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < w; ++x) {
      unsigned r = 0, g = 0, b = 0;
      for (int dy = 0; dy < factor; ++dy) {
        const auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src.pixels) +
                                                        (y * factor + dy) * src.pitch) +
                        x * factor;
        for (int dx = 0; dx < factor; ++dx) {
          r += (s[dx] >> 16) & 0xFF;
          g += (s[dx] >> 8) & 0xFF;
          b += s[dx] & 0xFF;
        }
      }
      row[x] = 0xFF000000u | ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((b + n / 2) / n);
    }
  }
  return out;
}
}  // namespace

SDL_Surface* RenderToSurface(int width, int height, int supersample, bool smoothEdges) {
  constexpr int kMaxSide = 16384;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    log::Error("render: cannot render a " + std::to_string(width) + " x " + std::to_string(height) +
               " image (each side must be 1 to " + std::to_string(kMaxSide) + " pixels)");
    return nullptr;
  }
  if (!Runtime::Exists()) {
    log::Error("render: no runtime, nothing to render");
    return nullptr;
  }
  int factor = std::clamp(supersample, 1, 4);
  // Very large shots are drawn at their own size rather than run out of memory.
  while (factor > 1 && static_cast<long long>(width) * height * factor * factor > 80'000'000LL)
    --factor;
  const int bigW = width * factor, bigH = height * factor;
  std::unique_ptr<BigPixels> pixels;
  SurfacePtr big;
  if (factor > 1) {
    pixels = std::make_unique<BigPixels>(static_cast<size_t>(bigW) * bigH * 4);
    if (pixels->data())
      big.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels->data(), bigW, bigH, 32, bigW * 4,
                                                   SDL_PIXELFORMAT_XRGB8888));
  }
  if (!big) big = NewSurface(bigW, bigH);
  if (!big) {
    log::Error(std::string("render: cannot make a drawing surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(big.get());
  if (!renderer) {
    log::Error(std::string("render: cannot start the software renderer: ") + SDL_GetError());
    return nullptr;
  }
  {
    TextCache text(renderer);
    Canvas canvas(renderer, big->w, big->h, &text);
    // Drawn at its own size, edges are smoothed by their ramps instead.
    canvas.SetSmoothEdges(factor == 1 && smoothEdges);
    DrawFrame(canvas);
    canvas.Flush();
    SDL_RenderFlush(renderer);
  }
  SDL_DestroyRenderer(renderer);
  if (factor == 1) return big.release();
  SurfacePtr small = Downsample(*big, factor);
  if (!small) log::Error(std::string("render: cannot make the output surface: ") + SDL_GetError());
  return small.release();
}

}  // namespace render

namespace {

// Writes every byte and checks the flush and the close: a full disk fails here, not silently.
bool WriteAll(const std::filesystem::path& file, const std::vector<unsigned char>& bytes,
              std::string& error) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  if (!ok) error = std::strerror(errno);
  if (std::fclose(f) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace

bool RenderToPng(const std::filesystem::path& file, int width, int height) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      render::RenderToSurface(width, height, 1, true), SDL_FreeSurface);
  if (!surface) {
    log::Error("render: nothing written to " + file.string());
    return false;
  }
  std::vector<unsigned char> png;
  if (!render::EncodePng(*surface, png)) {
    log::Error("render: cannot encode the PNG for " + file.string());
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      log::Error("render: cannot create the folder of " + file.string() + ": " + ec.message());
      return false;
    }
  }
  std::string error;
  // A device (or a pipe) is written as it is; a file is written beside its place and renamed
  // in, so that a failed write leaves an older picture as it was and no half a file.
  const bool special =
      std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec);
  if (special) {
    if (WriteAll(file, png, error)) return true;
    log::Error("render: cannot write " + file.string() + ": " + error);
    return false;
  }
  std::filesystem::path temp = file;
  temp += ".writing-" + std::to_string(static_cast<long long>(::getpid()));
  if (WriteAll(temp, png, error)) {
    std::filesystem::rename(temp, file, ec);
    if (!ec) return true;
    error = ec.message();
  }
  std::filesystem::remove(temp, ec);
  log::Error("render: cannot write " + file.string() + ": " + error);
  return false;
}

}  // namespace qm
