#pragma once
// A rectangle less a hole in it: what the world's kept layer and the filled rectangles still
// have to draw around a kept popup card that is copied over them later in the frame.
#include <SDL2/SDL.h>

#include <algorithm>

namespace qm::render {

/// Writes the parts of `from` outside `hole` to `out` (above, left, right, below; `from`
/// itself when the two do not meet) and returns how many; empty parts are left out.
inline int CutHole(const SDL_Rect& from, const SDL_Rect& hole, SDL_Rect out[4]) {
  const int fx1 = from.x + from.w, fy1 = from.y + from.h;
  const int hx0 = std::max(hole.x, from.x), hx1 = std::min(hole.x + hole.w, fx1);
  const int hy0 = std::max(hole.y, from.y), hy1 = std::min(hole.y + hole.h, fy1);
  int n = 0;
  if (hx0 >= hx1 || hy0 >= hy1) {
    if (from.w > 0 && from.h > 0) out[n++] = from;
    return n;
  }
  if (hy0 > from.y) out[n++] = {from.x, from.y, from.w, hy0 - from.y};
  if (hx0 > from.x) out[n++] = {from.x, hy0, hx0 - from.x, hy1 - hy0};
  if (fx1 > hx1) out[n++] = {hx1, hy0, fx1 - hx1, hy1 - hy0};
  if (fy1 > hy1) out[n++] = {from.x, hy1, from.w, fy1 - hy1};
  return n;
}

}  // namespace qm::render
