#pragma once
// A small PNG encoder for screenshots: 8-bit RGB, each row filtered by its left neighbour
// ("Sub", which turns the flat colours and vertical gradients of the game's art into runs of
// zeros) and deflated at zlib's fastest level with run-length matching. Several times faster
// than a general-purpose encoder at its default level, at a similar size for this art.
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace qm::render {

/// Encodes a 32-bit XRGB8888 surface; false (and `out` empty) when it cannot.
bool EncodePng(const SDL_Surface& surface, std::vector<uint8_t>& out);

}  // namespace qm::render
