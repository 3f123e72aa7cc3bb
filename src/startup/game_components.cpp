/*
 * Ties the names used in prefab data to C++ component types and their members. One function goes
 * through the types in turn: a Register call pairs a type with a string, and the Field calls
 * chained to it pair further strings with member pointers. The strings are separate from the
 * identifiers, so renaming a member in C++ leaves its data name as it was. Nothing is kept here;
 * all results go into the registry passed in.
 */
#include "startup/game_components.h"

#include "actors/canon.h"
#include "actors/car.h"
#include "actors/elevator.h"
#include "actors/elevator_2way.h"
#include "actors/flag.h"
#include "actors/person.h"
#include "actors/saw.h"
#include "actors/trigger.h"
#include "drawing/line.h"
#include "drawing/pen.h"
#include "level/ground.h"
#include "level/hazard_look.h"
#include "level/map_info.h"
#include "platform/resources.h"

namespace qm {

void RegisterGameComponents(ComponentRegistry& registry) {
  // The chain ends at its semicolon, so a new field has to go before it to belong to this type.
  registry.Register<MapInfo>("MapInfo")
      .Field("_bound", &MapInfo::_bound)
      .Field("_startPos", &MapInfo::_startPos)
      .Field("_finishRequire", &MapInfo::_finishRequire)
      .Field("_listBlockDraw", &MapInfo::_listBlockDraw)
      .Field("_listCanon", &MapInfo::_listCanon)
      .Field("_tutorialPoint", &MapInfo::_tutorialPoint)
      .Field("_idea", &MapInfo::_idea)
      .Field("_mechanics", &MapInfo::_mechanics);
  // Taking a pointer such as &Car::_lower compiles only while the member is accessible to this
  // free function, so making a listed field private breaks the build here.
  registry.Register<Car>("Car")
      .Field("_wheelEngine", &Car::_wheelEngine)
      .Field("_trailSlot", &Car::_trailSlot)
      .Field("_isBotCar", &Car::_isBotCar)
      .Field("_listKinematic", &Car::_listKinematic)
      .Field("_blockDraw", &Car::_blockDraw)
      .Field("_lower", &Car::_lower)
      .Field("_motorSpeed", &Car::_motorSpeed)
      .Field("_acceleration", &Car::_acceleration);
  // Registered by name alone: without a Field call, none of the type's members are exposed here.
  // It has no header of its own above and arrives through one of the other includes.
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
  registry.Register<Canon>("Canon")
      .Field("_bullet", &Canon::_bullet)
      .Field("_isAutoTrigger", &Canon::_isAutoTrigger)
      .Field("_effect", &Canon::_effect);
  registry.Register<MuzzleFlash>("MuzzleFlash");
  registry.Register<CanonBullet>("CanonBullet");
  registry.Register<Trigger>("Trigger")
      .Field("_receiverObj", &Trigger::_receiverObj)
      .Field("_trigger", &Trigger::_trigger)
      .Field("_minBtnY", &Trigger::_minBtnY)
      .Field("_maxBtnY", &Trigger::_maxBtnY)
      .Field("_freeColor", &Trigger::_freeColor)
      .Field("_pressedColor", &Trigger::_pressedColor);
  registry.Register<Elevator>("Elevator")
      .Field("_rbExtension", &Elevator::_rbExtension)
      .Field("_extenValue", &Elevator::_extenValue)
      .Field("_minExtendY", &Elevator::_minExtendY)
      .Field("_maxExtendY", &Elevator::_maxExtendY)
      .Field("_isOneWay", &Elevator::_isOneWay);
  // Two pairs of extension and base share one _basePosY. Unlike Elevator, this entry registers no
  // minimum or maximum height, so neither can be set through it.
  registry.Register<Elevator2Way>("Elevator2Way")
      .Field("_rbExtension", &Elevator2Way::_rbExtension)
      .Field("_rbExtension1", &Elevator2Way::_rbExtension1)
      .Field("_base", &Elevator2Way::_base)
      .Field("_base1", &Elevator2Way::_base1)
      .Field("_basePosY", &Elevator2Way::_basePosY);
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
