#pragma once
// Text as textures: SDL2_ttf renders a string once (white, so any colour can be applied when
// drawing) and the texture is kept while it is drawn frame after frame.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

namespace qm::render {

/// The font every label uses.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  struct Text {
    SDL_Texture* texture;
    int width, height;  // pixels
  };
  /// White text at a pixel size, its lines wrapped at wrapWidth pixels (0: only at line
  /// breaks) and set left (align -1), centred (0) or right (1) in that width. nullptr when
  /// the font cannot be opened (logged once) or the text is empty.
  const Text* Get(const std::string& text, int pixelSize, int wrapWidth, int align = 0);
  /// Frees the textures not asked for since the previous call (one call per frame).
  void Sweep();
  /// Frees every texture (the renderer lost them); the next frames make them again.
  void Clear();
  /// Text textures made so far (each is a string rendered and uploaded).
  int made() const { return made_; }

 private:
  TTF_Font* Font(int pixelSize);
  using Key = std::tuple<std::string, int, int, int>;
  struct Entry {
    Text text;
    bool used;
  };
  SDL_Renderer* renderer_;
  bool ttfReady_ = false;
  bool fontFailed_ = false;
  int made_ = 0;
  std::map<int, TTF_Font*> fonts_;
  std::map<Key, Entry> entries_;
};

}  // namespace qm::render
