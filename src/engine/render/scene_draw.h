#pragma once
// Drawing a whole frame: the camera's view, the world renderers in draw order, then the UI.
// Window mode and PNG rendering both come through here.
#include <SDL2/SDL.h>

#include <functional>
#include <vector>

#include "engine/render/canvas.h"
#include "platform/render.h"

namespace qm::render {

/// Every renderer alive, in creation order (visible or not).
const std::vector<Renderer*>& AllRenderers();
/// The visible renderers, by sorting order and then creation order.
std::vector<Renderer*> RenderersInDrawOrder();

/// World to pixels of a target of `targetSize` pixels, as the camera sees it.
Affine ViewOf(const Camera& camera, Vec2 targetSize);

/// Clears the target with the main camera's background and draws the world renderers from
/// Camera::Main() (none without a camera: a warning is logged) and then the UI.
void DrawFrame(Canvas& canvas);
void DrawWorld(Canvas& canvas, const Camera& camera);
/// Images and text labels of platform/ui.h, on the 1080 x 1920 canvas scaled to the target's
/// height and centred across its width, over what `drawUnder` draws first (the world). A UI
/// part that fills the whole target opaquely hides what comes before it: those parts and
/// `drawUnder` are left out.
void DrawUi(Canvas& canvas, const std::function<void()>& drawUnder = nullptr);
/// With still layers kept: walks the UI and finds its kept parts before the world is drawn
/// (a kept popup card hides part of the world); the next DrawUi draws that UI. True when a
/// UI part fills the whole target opaquely: nothing under it need be drawn.
bool PrepareUi(Canvas& canvas);

/// Renders the current scene into a new surface of width x height (the caller frees it),
/// drawing at `supersample` times the size and averaging down for smooth edges, or at its
/// own size with `smoothEdges` (edge ramps: about as smooth, a quarter of the pixels).
/// Returns nullptr and logs the reason on failure.
SDL_Surface* RenderToSurface(int width, int height, int supersample, bool smoothEdges = false);

}  // namespace qm::render
