#include "level/map_info.h"

#include "ads/mediation_manager.h"
#include "startup/loading_view.h"

namespace qm {

void MapInfo::Start() {
  LoadingView* view = LoadingView::Instance();
  if (view && view->_isDoneLoading)
    if (MediationManager* ads = MediationManager::Instance()) ads->ShowBanner(true);
}

Bounds MapInfo::GetBounds() const {
  if (Renderer* r = _bound.get()) return r->bounds();
  // A map without a bound renderer: a field around its start, so the camera still works.
  Vec2 c = _startPos ? _startPos->transform().position().xy() : transform().position().xy();
  return Bounds{{c.x - 5, c.y - 5}, {c.x + 5, c.y + 5}};
}

}  // namespace qm
