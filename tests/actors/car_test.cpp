// Cars: rolling over, facing the other way, their trails, and stored skin and trail numbers
// that the tables do not have.
#include <gtest/gtest.h>

#include <set>

#include "actors/car.h"
#include "data/user_data.h"
#include "level/game_controller.h"
#include "platform/resources.h"
#include "startup/game_manager.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

TEST(CarRollOver, FromOneHundredTwentyDegreesEitherWay) {
  // The angle counts by its distance from upright within a turn, and the 120 bound itself is
  // rolled over. So 240 is the same as -120 and rolled, 250 is -110 and not, and 480 is a full
  // turn plus 120 and rolled.
  const std::pair<float, bool> cases[] = {
      {0, false},   {90, false},  {119.9f, false}, {-119.9f, false}, {120, true},
      {-120, true}, {150, true},  {180, true},     {-180, true},     {240, true},
      {-240, true}, {250, false}, {359, false},    {480, true},      {-480, true}};
  for (auto [degrees, rolled] : cases)
    EXPECT_EQ(Car::IsRolledOver(degrees), rolled) << degrees << " degrees";
}

TEST(CarMass, BotsWeighTwice) {
  EXPECT_FLOAT_EQ(Car::MassForTag("Player"), 1);
  EXPECT_FLOAT_EQ(Car::MassForTag("GreenCar"), 1);
  EXPECT_FLOAT_EQ(Car::MassForTag("BotCar"), 2);
}

class CarTest : public test::GameTest {
 protected:
  // The base fixture is set up first, then the map is registered, so each test can call StartLevel
  // straight away.
  void SetUp() override {
    GameTest::SetUp();
    test::RegisterFixtureMap(1, {});
  }
  // A car of skin 0 built outside any map; `prepare` runs before the car wakes up.
  GameObject& BuildCar(const std::function<void(GameObject&, Car&)>& prepare = {}) {
    PrefabPtr prefab = resources::LoadPrefab("Models/Cars/Car0");
    EXPECT_TRUE(prefab);
    // The scope stays open until the function returns, which holds back the car's waking while
    // scale, tag and angles are set. Callers therefore get a car that has already acted on what
    // `prepare` changed.
    ConstructionScope scope;
    GameObject& obj = prefab->Instantiate({0, 5, 0});
    obj.transform().SetLocalScale({0.4f, 0.4f, 0.4f});
    if (prepare) prepare(obj, *obj.GetComponent<Car>());
    return obj;
  }
  // A missing slot gives -1 rather than 0, so a test that expects no trail still fails if the car
  // lost its slot.
  static int TrailCount(Car& car) {
    return car._trailSlot ? car._trailSlot->transform().childCount() : -1;
  }
  // The count is checked first because GetChild(0) needs a child; without a trail the name is
  // empty.
  static std::string TrailName(Car& car) {
    return TrailCount(car) > 0 ? car._trailSlot->transform().GetChild(0)->gameObject().name() : "";
  }
};

// The half turn about y is replaced by a negative x scale: 0.4 becomes -0.4, the angles return to
// zero and the motor speed changes sign from 2000 to -2000.
TEST_F(CarTest, TurnedAboutTheVerticalAxisEndsMirroredAndDrivesBack) {
  StartLevel(2);
  GameObject& obj = BuildCar([](GameObject& o, Car&) {
    o.transform().SetLocalEulerAngles({0, 180, 0});
  });
  Car& car = *obj.GetComponent<Car>();
  EXPECT_FLOAT_EQ(obj.transform().localScale().x, -0.4f);
  EXPECT_FLOAT_EQ(obj.transform().localScale().y, 0.4f);
  EXPECT_EQ(obj.transform().localEulerAngles(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(obj.transform().IsTurnedAboutVertical());
  EXPECT_FLOAT_EQ(car._motorSpeed, -2000);
  ASSERT_TRUE(car._wheelEngine);
  EXPECT_FLOAT_EQ(car._wheelEngine->motor().speed, -2000);
  EXPECT_FALSE(car._wheelEngine->useMotor()) << "the motor waits for the start";

  // An unturned car is the control: it keeps its positive scale and speed.
  GameObject& plain = BuildCar();
  EXPECT_FLOAT_EQ(plain.transform().localScale().x, 0.4f);
  EXPECT_FLOAT_EQ(plain.GetComponent<Car>()->_motorSpeed, 2000);
}

TEST_F(CarTest, TrailIsACopyOfTheTemplateBeforeIt) {
  StartLevel(2);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  ASSERT_GE(gm->_trailsOnCar.size(), 2u);
  std::vector<std::string> names;
  // Names are read from instantiated copies, as the car's own trail is one too. Each copy is
  // destroyed at once so that none stays in the scene.
  for (const PrefabPtr& t : gm->_trailsOnCar) {
    GameObject& copy = t->Instantiate();
    names.push_back(copy.name());
    DestroyImmediate(copy);
  }
  // With two equal names, the comparison below could not tell a neighbouring template from the
  // right one.
  ASSERT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
      << "the trail templates must be told apart";

  UserData::_selectedTrail(0);
  EXPECT_EQ(TrailCount(*BuildCar().GetComponent<Car>()), 0) << "trail 0 is none";
  // Stored trail numbers start at 1 and the table at 0, so trail 1 must match names[0]. The number
  // is stored before the car is built.
  for (size_t k = 1; k <= names.size(); ++k) {
    UserData::_selectedTrail(static_cast<int>(k));
    Car& car = *BuildCar().GetComponent<Car>();
    ASSERT_EQ(TrailCount(car), 1) << "trail " << k;
    EXPECT_EQ(TrailName(car), names[k - 1]) << "trail " << k;
  }
}

TEST_F(CarTest, BotCarGetsNoTrail) {
  StartLevel(2);
  // A real trail is selected, so the bot's empty slot comes from being a bot. The ordinary car at
  // the end, built under the same selection, does get one.
  UserData::_selectedTrail(2);
  Car& bot = *BuildCar([](GameObject& o, Car& c) {
                o.SetTag("BotCar");
                c._isBotCar = true;
              }).GetComponent<Car>();
  EXPECT_EQ(TrailCount(bot), 0);
  ASSERT_TRUE(bot._rb);
  EXPECT_FLOAT_EQ(bot._rb->mass(), 2);
  EXPECT_EQ(TrailCount(*BuildCar().GetComponent<Car>()), 1);
}

class StoredIndexOutsideTheTables : public CarTest,
                                    public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(StoredIndexOutsideTheTables, PlaysWithSkinZeroAndNoTrail) {
  auto [skin, trail] = GetParam();
  // Both numbers must be stored before StartLevel, which builds the player's car from them.
  UserData::_selectedSkin(skin);
  UserData::_selectedTrail(trail);
  StartLevel(2);
  Car* car = PlayerCar();
  ASSERT_NE(car, nullptr) << "skin " << skin;
  PrefabPtr first = GameManager::Instance()->CarModel(0);
  ASSERT_TRUE(first);
  GameObject& reference = first->Instantiate();
  EXPECT_EQ(car->gameObject().name(), reference.name()) << "skin " << skin << " falls back to 0";
  DestroyImmediate(reference);
  // Trail 1 is the one valid trail among the parameters. The pair {1000, 1} shows that a bad skin
  // number does not cost the car its valid trail.
  EXPECT_EQ(TrailCount(*car), trail == 1 ? 1 : 0) << "trail " << trail;
}

INSTANTIATE_TEST_SUITE_P(Indices, StoredIndexOutsideTheTables,
                         ::testing::Values(std::pair{99, 0}, std::pair{-1, 0}, std::pair{0, 99},
                                           std::pair{0, -1}, std::pair{7, 7}, std::pair{1000, 1}));

TEST_F(CarTest, RollingOverExplodesAndLosesTheAttempt) {
  StartLevel(2);
  Car* car = PlayerCar();
  ASSERT_NE(car, nullptr);
  // The Ref turns false once the car is destroyed, while the raw pointer would dangle and must not
  // be used after the frames below.
  Ref<Car> ref = car;
  // 150 degrees is well past the 120 limit.
  car->transform().SetRotationZ(150);
  Frames(3);
  EXPECT_FALSE(ref) << "the car is gone";
  EXPECT_EQ(Controller().attemptLog().losses, 1);
  // The loss is logged within the first frames, but the rebuilt level is checked only after this
  // wait, and the new car has to be looked up again.
  RunSeconds(1.1);
  EXPECT_EQ(Controller()._tryAttempt, 1) << "the level is rebuilt";
  EXPECT_NE(PlayerCar(), nullptr);
}

}  // namespace
}  // namespace qm
