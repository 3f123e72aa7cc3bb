#include "startup/game_components.h"

#include "actors/canon.h"
#include "actors/car.h"
#include "actors/flag.h"
#include "actors/person.h"
#include "actors/saw.h"
#include "drawing/line.h"
#include "drawing/pen.h"
#include "level/ground.h"
#include "level/hazard_look.h"
#include "level/map_info.h"
#include "platform/resources.h"

namespace qm {

void RegisterGameComponents(ComponentRegistry& registry) {
  registry.Register<MapInfo>("MapInfo")
      .Field("_bound", &MapInfo::_bound)
      .Field("_startPos", &MapInfo::_startPos)
      .Field("_finishRequire", &MapInfo::_finishRequire)
      .Field("_listBlockDraw", &MapInfo::_listBlockDraw)
      .Field("_listCanon", &MapInfo::_listCanon)
      .Field("_tutorialPoint", &MapInfo::_tutorialPoint)
      .Field("_idea", &MapInfo::_idea)
      .Field("_mechanics", &MapInfo::_mechanics);
  registry.Register<Car>("Car")
      .Field("_wheelEngine", &Car::_wheelEngine)
      .Field("_trailSlot", &Car::_trailSlot)
      .Field("_isBotCar", &Car::_isBotCar)
      .Field("_listKinematic", &Car::_listKinematic)
      .Field("_blockDraw", &Car::_blockDraw)
      .Field("_lower", &Car::_lower)
      .Field("_motorSpeed", &Car::_motorSpeed)
      .Field("_acceleration", &Car::_acceleration);
  registry.Register<Explosion>("Explosion");
  registry.Register<Person>("Person");
  registry.Register<Flag>("Flag")
      .Field("_animation", &Flag::_animation)
      .Field("_greenIdleFlag", &Flag::_greenIdleFlag)
      .Field("_redIdleFlag", &Flag::_redIdleFlag)
      .Field("_greenFlag", &Flag::_greenFlag)
      .Field("_redFlag", &Flag::_redFlag)
      .Field("_isRedFlag", &Flag::_isRedFlag)
      .Field("_confeti", &Flag::_confeti)
      .Field("_box2D", &Flag::_box2D);
  registry.Register<Saw>("Saw");
  registry.Register<HazardLook>("HazardLook")
      .Field("size", &HazardLook::size)
      .Field("spikeWidth", &HazardLook::spikeWidth)
      .Field("spikeHeight", &HazardLook::spikeHeight)
      .Field("sortingOrder", &HazardLook::sortingOrder);
  registry.Register<Spinner>("Spinner").Field("_degreesPerSecond", &Spinner::_degreesPerSecond);
  registry.Register<Canon>("Canon").Field("_isAutoTrigger", &Canon::_isAutoTrigger);
  registry.Register<Line>("Line")
      .Field("_lineRenderer", &Line::_lineRenderer)
      .Field("_collider", &Line::_collider)
      .Field("_ridgidBody", &Line::_ridgidBody);
  registry.Register<Pen>("Pen");
  registry.Register<Ground>("Ground")
      .Field("points", &Ground::points)
      .Field("style", &Ground::style)
      .Field("friction", &Ground::friction);
}

}  // namespace qm
