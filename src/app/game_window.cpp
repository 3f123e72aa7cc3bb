#include "app/game_window.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/game_setup.h"
#include "app/redraw_gate.h"
#include "engine/device/desktop_device.h"
#include "engine/device/desktop_settings.h"
#include "engine/render/stage.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace qm::app {
namespace {

constexpr int kCanvasW = 1080, kCanvasH = 1920;

// A portrait window that fits the usable desktop with room for its title bar; the height is
// a multiple of 16 so the 9:16 picture fills it without a bar.
void FitDesktop(int& w, int& h) {
  SDL_Rect usable{0, 0, 1280, 1024};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  int height = std::min(kCanvasH, static_cast<int>(usable.h * 0.9) / 16 * 16);
  height = std::max(height, 320);
  int width = height * 9 / 16;
  if (width > usable.w && usable.w > 0) {
    width = std::max(180, usable.w / 9 * 9);
    height = width * 16 / 9;
  }
  w = width;
  h = height;
}

SDL_Renderer* CreateRenderer(SDL_Window* window, bool software) {
  if (!software) {
    // The 2D renderer uses no depth or stencil test: without those buffers a 1080 x 1920
    // window holds several megabytes less, and clearing touches less memory.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) return r;
    log::Info(std::string("render: no OpenGL renderer (") + SDL_GetError() +
              "); drawing in software");
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Without this SDL makes a hidden OpenGL window to ask the driver's vendor before it picks
  // how to show the software picture, and Mesa (with LLVM, some 70 MB) stays loaded for good.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, std::string& error) {
  // Touch is read from finger events; the mouse events SDL would make from them (and the
  // other way round) would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
  if (noDisplay && !requested) {
    // Without either SDL would try other ways and print their complaints first.
    error =
        "no display to open the game window on (DISPLAY and WAYLAND_DISPLAY are not set); "
        "`quillmarsh sim` plays a level headless and `quillmarsh shot` renders one to PNG";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display to open the game window on (") + SDL_GetError() +
            "); `quillmarsh sim` plays a level headless and `quillmarsh shot` renders one to PNG";
    return nullptr;
  }
  // Without a display SDL falls back to drawing nowhere; only an explicit request gets that.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    error = std::string("cannot open the display ") + (x11 ? x11 : "") +
            (x11 && wayland ? " or " : "") + (wayland ? wayland : "") +
            " to show the game window; `quillmarsh sim` plays a level headless and "
            "`quillmarsh shot` renders one to PNG";
    return nullptr;
  }
  std::unique_ptr<GameWindow> w(new GameWindow());
  int width = options.width, height = options.height;
  if (width <= 0 || height <= 0) FitDesktop(width, height);
  w->window_ = SDL_CreateWindow("Quillmarsh", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = std::string("cannot open the game window (") + SDL_GetError() +
            "); `quillmarsh sim` and `quillmarsh shot` work without one";
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, 90, 160);
  w->renderer_ = CreateRenderer(w->window_, options.software);
  if (!w->renderer_) {
    error = std::string("cannot draw in the game window (") + SDL_GetError() + ")";
    return nullptr;
  }
  // The portrait canvas, scaled to fit and centred with bars: the same picture at any size.
  SDL_RenderSetLogicalSize(w->renderer_, kCanvasW, kCanvasH);

  RuntimeOptions runtimeOptions;
  runtimeOptions.dataDir = options.dataDir;
  w->runtime_ = CreateGameRuntime(runtimeOptions, RuntimeMode::Window);
  w->gate_ = &w->runtime_->AddService(std::make_unique<RedrawGate>(w->renderer_));
  w->stage_ = &w->gate_->stage();
  if (device::DesktopDevice* desktop = device::Desktop()) {
    desktop->SetLaunchesSettings(true);
    const bool offline = options.offline;
    desktop->SetReachabilityProbe(
        [offline] { return !offline && device::HasNetworkInterfaceThrottled(); });
    render::RenderStage* stage = w->stage_;
    desktop->SetVibrationHandler([stage](int ms) { stage->Shake(ms); });
    float dpi = 0;
    SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr);
    desktop->SetScreen(kCanvasW, kCanvasH, dpi);
  }
  log::Info("window: " + std::to_string(width) + " x " + std::to_string(height) + ", renderer " +
            w->rendererName());
  return w;
}

GameWindow::~GameWindow() {
  // The game goes first: its renderers hold textures of this renderer.
  runtime_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string GameWindow::rendererName() const {
  SDL_RendererInfo info{};
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "none";
  return info.name;
}

void GameWindow::Start() {
  if (started_) return;
  started_ = true;
  LoadScene("Loading");
}

Vec2 GameWindow::FingerToCanvas(float x, float y) const {
  // With a logical size SDL hands finger positions over as shares of the canvas.
  return {x * (kCanvasW - 1), y * (kCanvasH - 1)};
}

Vec2 GameWindow::CanvasToWindow(Vec2 canvas) const {
  int ix = 0, iy = 0;
  SDL_RenderLogicalToWindow(renderer_, canvas.x, canvas.y, &ix, &iy);
  return {static_cast<float>(ix), static_cast<float>(iy)};
}

void GameWindow::ToggleFullScreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    log::Warning(std::string("window: cannot change full screen: ") + SDL_GetError());
}

void GameWindow::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    // The picture and the kept textures may be gone: draw the next frame anew.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      gate_->stage().DropTextures(e.type == SDL_RENDER_DEVICE_RESET);
      gate_->Invalidate();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED &&
          e.window.event != SDL_WINDOWEVENT_FOCUS_LOST)
        gate_->Invalidate();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
          e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (device::DesktopDevice* desktop = device::Desktop())
          desktop->SetFocus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullScreen();
      if (e.key.keysym.sym == SDLK_BACKSPACE) input::InjectKey(input::Key::Backspace);
      if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && !e.key.repeat)
        input::InjectKey(input::Key::Enter);
      if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) input::InjectKey(input::Key::Escape);
      break;
    // Typed text (SDL's text input is on for desktop windows) goes to the focused field.
    case SDL_TEXTINPUT:
      input::InjectText(e.text.text);
      break;
    // The left mouse button is the finger. Positions are canvas pixels already: the
    // renderer's logical size converts them.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (fingerDown_ || mouseDown_) break;
      mouseDown_ = true;
      input::InjectPointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      input::InjectPointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (!mouseDown_) break;
      mouseDown_ = false;
      input::InjectPointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    // Multi-touch is off: only the first finger down counts until it lifts.
    case SDL_FINGERDOWN:
      if (fingerDown_ || mouseDown_) break;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      input::InjectPointerDown(FingerToCanvas(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
      input::InjectPointerMove(FingerToCanvas(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
      fingerDown_ = false;
      input::InjectPointerUp(FingerToCanvas(e.tfinger.x, e.tfinger.y));
      break;
    default:
      break;
  }
}

bool GameWindow::RunFrame() {
  using Clock = std::chrono::steady_clock;
  if (!started_) Start();
  const Clock::time_point start = Clock::now();
  double seconds =
      workMs_.empty() ? 1.0 / 60 : std::chrono::duration<double>(start - lastFrame_).count();
  lastFrame_ = start;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  if (quit_) return false;
  runtime_->Frame(std::clamp(seconds, 0.0, kMaxFrameSeconds));
  const Clock::time_point done = Clock::now();
  workMs_.push_back(std::chrono::duration<double, std::milli>(done - start).count());
  // Pacing by sleeping: vertical sync is off, and a busy wait would keep a core awake. Frames
  // are due on a fixed beat, so waking a little late does not make the next frame later too;
  // after a long frame the beat starts again from now rather than rushing to catch up.
  int fps = device::TargetFrameRate();
  if (fps <= 0) fps = 60;
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  nextFrame_ = workMs_.size() == 1 ? start + period : nextFrame_ + period;
  if (nextFrame_ < done) nextFrame_ = done;
  std::this_thread::sleep_until(nextFrame_);
  return !quit_;
}

void GameWindow::Run() {
  while (RunFrame()) {
  }
}

SDL_Surface* GameWindow::RunFrameAndReadBack() {
  SDL_Surface* picture = nullptr;
  stage_->BeforeNextPresent([this, &picture] { picture = ReadBack(); });
  gate_->Invalidate();
  RunFrame();
  stage_->BeforeNextPresent(nullptr);
  return picture;
}

SDL_Surface* GameWindow::RedrawAndReadBack() {
  SDL_Surface* picture = nullptr;
  stage_->BeforeNextPresent([this, &picture] { picture = ReadBack(); });
  stage_->Render();
  stage_->BeforeNextPresent(nullptr);
  return picture;
}

SDL_Surface* GameWindow::ReadBack() const {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  // The viewport is in logical pixels of the scaled space: the picture's output rectangle.
  SDL_Rect area{static_cast<int>(viewport.x * sx + 0.5f), static_cast<int>(viewport.y * sy + 0.5f),
                static_cast<int>(viewport.w * sx + 0.5f), static_cast<int>(viewport.h * sy + 0.5f)};
  area.w = std::min(area.w, outW - area.x);
  area.h = std::min(area.h, outH - area.y);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_XRGB8888);
  if (!surface) return nullptr;
  // Reading pixels must not be clipped by the logical viewport: read in output pixels.
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetScale(renderer_, 1, 1);
  const int failed = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_XRGB8888,
                                          surface->pixels, surface->pitch);
  SDL_RenderSetLogicalSize(renderer_, kCanvasW, kCanvasH);
  if (failed != 0) {
    log::Error(std::string("window: cannot read the picture back: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

int RunWindow(const WindowOptions& options) {
  std::string error;
  std::unique_ptr<GameWindow> window = GameWindow::Open(options, error);
  if (!window) {
    std::cerr << "quillmarsh: " << error << "\n";
    return 1;
  }
  window->Run();
  return 0;
}

}  // namespace qm::app
