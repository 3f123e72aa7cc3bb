#pragma once
// Window mode: the portrait game window (logical 1080 x 1920, letterboxed, resizable, high-DPI
// aware, F11 for full screen) with its renderer, and the frame loop that feeds the wall clock,
// the mouse and the first finger into the same runtime and input path the headless commands
// use. Frames are paced to the target frame rate by sleeping.
#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/math.h"

namespace qm::render {
class RenderStage;
}

namespace qm::app {

class RedrawGate;

struct WindowOptions {
  std::filesystem::path dataDir;  // empty: the player's data folder
  bool software = false;          // the software renderer even when OpenGL is there
  bool offline = false;           // the device reports no network
  int width = 0, height = 0;      // window size; 0: fit the desktop
};

class GameWindow {
 public:
  /// Opens the window and its renderer and builds the game's runtime (no scene loaded yet).
  /// Returns nullptr and sets `error` to one line when there is no display or no renderer.
  static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  Runtime& runtime() { return *runtime_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  /// The SDL renderer's name ("opengl", "software", ...).
  std::string rendererName() const;

  /// Loads the loading scene, which goes on to the game scene.
  void Start();
  /// Runs one frame: pending events, the game's frame (drawn and shown when its picture
  /// changed), then sleeps out the rest of the frame's time. Returns false once the window
  /// has been closed.
  bool RunFrame();
  /// Runs frames until the window is closed.
  void Run();
  /// Asks the loop to end after this frame.
  void Close() { quit_ = true; }

  /// Milliseconds each frame spent working (events, game, drawing), not sleeping.
  const std::vector<double>& frameWorkMs() const { return workMs_; }
  int frames() const { return static_cast<int>(workMs_.size()); }
  /// Where a point of the 1080 x 1920 canvas is in window coordinates (mouse events).
  Vec2 CanvasToWindow(Vec2 canvas) const;
  /// Runs a frame and returns its picture inside the letterbox, read back from the renderer
  /// before it was shown (nullptr on failure); the caller frees it.
  SDL_Surface* RunFrameAndReadBack();
  /// Draws the current moment again without running a frame and reads it back (null on
  /// failure; the caller frees it).
  SDL_Surface* RedrawAndReadBack();
  render::RenderStage& renderStage() { return *stage_; }
  /// Decides which frames are drawn and shown (the others would look the same).
  RedrawGate& redrawGate() { return *gate_; }

  /// Longest frame the game is told about: a stall (a window drag) does not fast-forward it.
  static constexpr double kMaxFrameSeconds = 0.1;

 private:
  GameWindow() = default;
  void HandleEvent(const SDL_Event& e);
  void ToggleFullScreen();
  Vec2 FingerToCanvas(float x, float y) const;
  SDL_Surface* ReadBack() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Runtime> runtime_;
  render::RenderStage* stage_ = nullptr;
  RedrawGate* gate_ = nullptr;
  bool quit_ = false;
  bool mouseDown_ = false;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool started_ = false;
  std::chrono::steady_clock::time_point lastFrame_;
  std::chrono::steady_clock::time_point nextFrame_;  // when the next frame is due
  std::vector<double> workMs_;
};

/// `quillmarsh` with no command: opens the window and plays. Returns the exit status.
int RunWindow(const WindowOptions& options);

}  // namespace qm::app
