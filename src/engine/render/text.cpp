/*
 * Renders strings through SDL_ttf and keeps each result as a texture, keyed by text, size, wrap
 * width and alignment. Get looks the key up and, on a miss, asks Font for that size, renders to a
 * surface and uploads it. Get marks the entry it returns as used; Sweep destroys unmarked entries
 * and clears the other marks, so a texture goes once a whole interval between two sweeps passes
 * without a request. The pointer Get returns refers into the map and holds until Sweep or Clear
 * removes that entry.
 */
#include "engine/render/text.h"

#include <algorithm>

#include "platform/log.h"

namespace qm::render {

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
  // TTF_Init counts its callers, so every cache may init and quit on its own.
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_)
    log::Warning(std::string("render: SDL_ttf did not start, no text: ") + TTF_GetError());
}

// Fonts have to be closed while SDL_ttf is still up, so TTF_Quit comes last, and it balances only
// a TTF_Init that succeeded.
TextCache::~TextCache() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.text.texture);
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize) {
  if (!ttfReady_ || fontFailed_) return nullptr;
  if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(kFontFile, pixelSize);
  if (!font) {
    // One failure stops later opens at every size, so the warning is not repeated for each label
    // in each frame. Texts already cached are still served, because Get searches entries_ before
    // it asks for a font.
    fontFailed_ = true;
    log::Warning(std::string("render: cannot open the font ") + kFontFile + " (" + TTF_GetError() +
                 "); labels are not drawn");
    return nullptr;
  }
  TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
  fonts_[pixelSize] = font;
  return font;
}

const TextCache::Text* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth,
                                      int align) {
  if (text.empty()) return nullptr;
  // Clamping comes before the key is built, so requests that end up equal share one entry: sizes 0
  // and 1 both become 1.
  pixelSize = std::clamp(pixelSize, 1, 2048);
  wrapWidth = std::max(wrapWidth, 0);
  align = std::clamp(align, -1, 1);
  Key key{text, pixelSize, wrapWidth, align};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.used = true;
    return &it->second.text;
  }
  TTF_Font* font = Font(pixelSize);
  if (!font) return nullptr;
  // Alignment is state of the font, which all labels of this size share, so it is set again before
  // each render.
  TTF_SetFontWrappedAlign(font, align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
      font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
  if (!surface) {
    log::Warning("render: cannot render the text '" + text + "': " + TTF_GetError());
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  Text made{texture, surface->w, surface->h};
  SDL_FreeSurface(surface);
  if (!texture) {
    log::Warning("render: cannot make a texture for the text '" + text + "': " + SDL_GetError());
    return nullptr;
  }
  ++made_;
  auto [it, inserted] = entries_.emplace(key, Entry{made, true});
  return &it->second.text;
}

void TextCache::Clear() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.text.texture);
  entries_.clear();
}

void TextCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used) {
      SDL_DestroyTexture(it->second.text.texture);
      it = entries_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace qm::render
