#include "app/map_probe.h"

#include "app/level_session.h"
#include "level/game_controller.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/resources.h"

namespace qm {

namespace {

// Ground, walls and other still obstacles: what a dropped stick can lean on.
bool IsStillSolid(const Collider& c, int blockDrawLayer) {
  if (c.isTrigger() || !c.enabled() || c.gameObject().layer() == blockDrawLayer) return false;
  const Rigidbody* body = c.attachedRigidbody();
  return body == nullptr || body->bodyType() == BodyType::Static;
}

bool SolidAt(Vec2 p, int blockDrawLayer) {
  for (Collider* c : physics::OverlapCircleAll(p, 0.01f))
    if (IsStillSolid(*c, blockDrawLayer)) return true;
  return false;
}

// The top of the solid things in each column of the field: a coarse scan down from the
// top, then a fine one in the step where solid was first met.
std::vector<float> SurfaceProfile(const Bounds& field) {
  const int blockDraw = physics::LayerIndex("BlockDraw");
  std::vector<float> tops;
  const float coarse = 0.2f, fine = 0.02f;
  for (float x = field.min.x; x <= field.max.x + 1e-4f; x += MapProbe::kSurfaceStep) {
    float top = field.min.y - 1;
    for (float y = field.max.y; y >= field.min.y; y -= coarse) {
      if (!SolidAt({x, y}, blockDraw)) continue;
      top = y;
      for (float f = y + coarse - fine; f > y; f -= fine)
        if (SolidAt({x, f}, blockDraw)) {
          top = f;
          break;
        }
      break;
    }
    tops.push_back(top);
  }
  return tops;
}

}  // namespace

MapProbe ProbeMap(int level) {
  MapProbe probe;
  probe.level = level;
  probe.mapIndex = GameController::MapIndexForLevel(level);
  probe.mapName = GameController::MapName(probe.mapIndex);
  LevelSession session(level);
  session.WaitUntilDrawAllowed();
  GameController* gc = GameController::Instance();
  if (!gc) {
    probe.warnings.push_back("the game scene has no level controller");
    return probe;
  }
  // The game's own start-up has run; build the map again from its file, with nothing cached,
  // so that everything logged from here on is about this map (its file, its objects' wake-up
  // and start, the car placed on it).
  log::SetCaptureSink([&probe](log::Level level, std::string_view line) {
    if (level >= log::Level::Warning) probe.warnings.emplace_back(line);
  });
  resources::ClearCache();
  gc->LoadMap();
  session.WaitUntilDrawAllowed();
  session.Advance(0.1);
  log::SetCaptureSink(nullptr);

  probe.mapPath = gc->currentMapPath();
  probe.built = probe.mapPath == GameController::MapPath(probe.mapIndex);
  if (MapInfo* map = gc->_mapInfo.get()) {
    probe.field = map->GetBounds();
    if (map->_startPos) probe.start = map->_startPos->transform().position().xy();
    probe.finishRequire = map->_finishRequire;
    probe.idea = map->_idea;
    probe.mechanics = map->_mechanics;
  }
  probe.surface = SurfaceProfile(probe.field);
  probe.car = probe.start + Vec2{0, 0.47f};
  for (GameObject* o : AllObjects())
    if (o->CompareTag("Player")) {
      probe.car = o->transform().position().xy();
      break;
    }
  return probe;
}

}  // namespace qm

namespace qm {
std::filesystem::path MapFile(int mapIndex) {
  return DefaultAssetDir() / (GameController::MapPath(mapIndex) + ".json");
}
}  // namespace qm
