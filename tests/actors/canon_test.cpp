// The cannon fires once, by its switch or, when it fires by itself, at the level's start;
// its bullet blows up a car it touches and is stopped by the line or the person.
#include <gtest/gtest.h>

#include <algorithm>

#include "actors/canon.h"
#include "actors/car.h"
#include "actors/person.h"
#include "core/event_manager.h"
#include "level/game_controller.h"
#include "level/map_info.h"
#include "platform/skeletal.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

struct CannonSpec {
  Vec2 at;
  float rotation;  // 90: fires towards -x (at the car, which starts at x = -5.5)
  bool automatic;
};

class CanonTest : public test::GameTest {
 protected:
  void Build(std::vector<CannonSpec> cannons, bool person = false) {
    test::FixtureMap map;
    map.extra = [cannons, person](GameObject& root) {
      auto* info = root.GetComponent<MapInfo>();
      for (const CannonSpec& s : cannons) {
        GameObject& obj = test::AddPrefab(root, "Prefabs/Canon", s.at);
        obj.transform().SetLocalEulerAngles({0, 0, s.rotation});
        auto& canon = obj.AddComponent<Canon>();
        canon._isAutoTrigger = s.automatic;
        info->_listCanon.emplace_back(&canon);
      }
      if (person) test::AddPrefab(root, "Prefabs/Person", {-3.5f, 0});
    };
    test::RegisterFixtureMap(1, map);
    StartLevel(2);
    for (GameObject* o : AllObjects())
      if (auto* c = o->GetComponent<Canon>()) cannons_.push_back(c);
    ASSERT_EQ(cannons_.size(), cannons.size());
    for (Canon* c : cannons_) ASSERT_NE(c->_bullet, nullptr);
  }
  int CannonSounds() {
    auto names = Audio().OneShotNames();
    return static_cast<int>(std::count(names.begin(), names.end(), "cannon"));
  }
  std::vector<Canon*> cannons_;
};

TEST_F(CanonTest, FiresOnceWhateverAsksItAndNeverOnARelease) {
  Build({{{3, 0.5f}, 0, true}});
  Canon& canon = *cannons_[0];
  Rigidbody& bullet = *canon._bullet;
  EXPECT_FALSE(canon._effect->gameObject().activeSelf()) << "the flash waits hidden";
  EXPECT_FALSE(bullet.simulated());
  Audio().ClearRequests();

  canon.OnTrigger(false);
  Frames(3);
  EXPECT_FALSE(canon._isShot);
  EXPECT_FALSE(bullet.simulated());

  canon.OnTrigger(true);
  Frames(3);
  ASSERT_TRUE(bullet.simulated());
  // One force of 400 for one 0.02 s step on a 1 kg bullet: 8 m/s up, less gravity.
  const float speed = bullet.velocity().y;
  EXPECT_NEAR(speed, 8.0f, 0.5f);
  EXPECT_EQ(canon._effect->current(0), "animation");
  // Asked again, by the switch and by the level start, it does not fire again.
  canon.OnTrigger(true);
  EventManager::Instance()->onGameStart.Invoke();
  Frames(1);
  EXPECT_LT(bullet.velocity().y, speed);
  EXPECT_EQ(CannonSounds(), 1);
}

TEST_F(CanonTest, OnlySelfFiringCannonsFireWhenTheLevelStarts) {
  Build({{{3, 0.5f}, 0, true}, {{5, 0.5f}, 0, false}});
  EventManager::Instance()->onGameStart.Invoke();
  Frames(2);
  EXPECT_TRUE(cannons_[0]->_isShot);
  EXPECT_TRUE(cannons_[0]->_bullet->simulated());
  EXPECT_FALSE(cannons_[1]->_isShot);
  EXPECT_FALSE(cannons_[1]->_bullet->simulated());
}

TEST_F(CanonTest, ABulletBlowsUpTheCarItTouchesBodyOrWheel) {
  for (float height : {0.6f, 0.2f}) {  // the car's body, then its front wheel
    SCOPED_TRACE(height);
    TearDown();
    SetUp();
    cannons_.clear();
    Build({{{-3.5f, height}, 90, false}});
    ASSERT_NE(PlayerCar(), nullptr);
    cannons_[0]->OnTrigger(true);
    RunSeconds(0.5);
    EXPECT_EQ(PlayerCar(), nullptr);
    RunSeconds(1.2);
    EXPECT_EQ(Controller().attemptLog().losses, 1) << "one loss, however many parts were hit";
  }
}

TEST_F(CanonTest, TheLineShieldsTheCarFromABullet) {
  // The same self-firing shot, once with a wall drawn before the car, once with a stroke
  // far away in the sky.
  for (bool shielded : {true, false}) {
    SCOPED_TRACE(shielded ? "with a wall" : "without");
    TearDown();
    SetUp();
    cannons_.clear();
    Build({{{-3.2f, 0.6f}, 90, true}});
    std::vector<Vec2> stroke;
    for (int i = 0; i < 22; ++i)
      stroke.push_back(shielded ? Vec2{-4.25f, 0.2f + 0.07f * static_cast<float>(i)}
                                : Vec2{3.0f + 0.07f * static_cast<float>(i), 7.0f});
    DrawStroke(stroke, 1);  // the release starts the level, and the cannon fires
    ASSERT_TRUE(cannons_[0]->_isShot);
    // (The spent bullet stays on the road: a car that drives into it later still blows up.)
    RunSeconds(0.4);
    EXPECT_EQ(PlayerCar() != nullptr, shielded);
  }
}

TEST_F(CanonTest, ThePersonStopsABulletAndStaysStanding) {
  Build({{{-2, 0.45f}, 90, false}}, true);
  cannons_[0]->OnTrigger(true);
  RunSeconds(1.5);
  EXPECT_NE(PlayerCar(), nullptr);
  EXPECT_GT(cannons_[0]->_bullet->position().x, -3.9f);
  Person* person = nullptr;
  for (GameObject* o : Tagged("Person")) person = o->GetComponent<Person>();
  ASSERT_NE(person, nullptr);
  EXPECT_EQ(person->_animation->current(), "idle") << "only cars and lines fell the person";
}

}  // namespace
}  // namespace qm
