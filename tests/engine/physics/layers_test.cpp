// Physics layers, the collision matrix and the filters of circle queries.
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace qm::test {
namespace {

using LayersTest = PhysicsTest;

// Checks how layer names turn into indices, and how those indices steer both circle queries and
// collisions. An index is handed out on the first request for a name and then stays the same,
// while the names and the collision matrix last only as long as the Runtime. The query tests lay
// three circles over each other and tell them apart by layer mask and trigger flag. The collision
// tests drop boxes and switch layer pairs on or off, also while objects are already touching.
TEST_F(LayersTest, NamesGetStableIndicesAndStartOverWithEachRuntime) {
  EXPECT_EQ(physics::LayerIndex("Default"), 0);
  const int line = physics::LayerIndex("Line");
  const int zone = physics::LayerIndex("Zone");
  EXPECT_GT(line, 0);
  EXPECT_NE(line, zone);
  EXPECT_EQ(physics::LayerIndex("Line"), line);
  EXPECT_EQ(physics::LayerName(line), "Line");
  EXPECT_EQ(physics::AllLayersExcept(line), ~physics::LayerMask(line));
  physics::SetLayerCollision(line, zone, false);

  // The old runtime has to be gone before the new one is built. A plain assignment would construct
  // the new one first and have both alive at once.
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>(options_);
  EXPECT_EQ(physics::LayerName(line), "");
  EXPECT_TRUE(physics::LayersCollide(line, zone));
}

TEST_F(LayersTest, RunningOutOfLayersIsAnError) {
  LogCapture log;
  // Starts at 1 because index 0 already belongs to "Default". The loop takes all the remaining
  // indices, so the next new name gets -1 and is logged.
  for (int i = 1; i < physics::kMaxLayers; ++i)
    EXPECT_EQ(physics::LayerIndex("L" + std::to_string(i)), i);
  EXPECT_EQ(physics::LayerIndex("OneTooMany"), -1);
  EXPECT_TRUE(log.Contains("OneTooMany"));
}

class QueryMaskTest : public PhysicsTest {
 protected:
  // The base set-up must come first, since it creates the runtime that layers and objects depend
  // on. The creation order Wall, Stroke, Flag is also the order in which the queries below expect
  // their results.
  void SetUp() override {
    PhysicsTest::SetUp();
    line_ = physics::LayerIndex("Line");
    Place("Wall", 0, false);
    Place("Stroke", line_, false);
    Place("Flag", 0, true);
  }
  // Sets no position, so all the circles cover the same area and only layer and trigger flag
  // decide which of them a query returns.
  void Place(const std::string& name, int layer, bool trigger) {
    GameObject& o = CreateObject(name);
    o.SetLayer(layer);
    auto& c = o.AddComponent<CircleCollider>();
    c.SetRadius(1);
    c.SetTrigger(trigger);
  }
  int line_ = 0;
};

TEST_F(QueryMaskTest, MaskSelectsLayers) {
  EXPECT_EQ(Names(physics::OverlapCircleAll({0.5f, 0}, 0.2f)),
            (std::vector<std::string>{"Wall", "Stroke", "Flag"}));
  EXPECT_EQ(Names(physics::OverlapCircleAll({0.5f, 0}, 0.2f, physics::AllLayersExcept(line_))),
            (std::vector<std::string>{"Wall", "Flag"}));
  EXPECT_EQ(Names(physics::OverlapCircleAll({0.5f, 0}, 0.2f, physics::LayerMask(line_))),
            (std::vector<std::string>{"Stroke"}));
  // The probe reaches down to x = 2.8 and the circles only up to 1.
  EXPECT_TRUE(physics::OverlapCircleAll({3, 0}, 0.2f).empty());
}

TEST_F(QueryMaskTest, TriggersCanBeLeftOutOfQueries) {
  physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Names(physics::OverlapCircleAll({0.5f, 0}, 0.2f)),
            (std::vector<std::string>{"Wall", "Stroke"}));
  physics::SetQueriesHitTriggers(true);
  EXPECT_EQ(physics::OverlapCircleAll({0.5f, 0}, 0.2f).size(), 3u);
}

TEST_F(QueryMaskTest, ALayerChangeIsSeenByTheNextQuery) {
  CreateObject("Probe");
  // Looks the wall up by name, as Place hands back no reference. No step runs before the query, so
  // the new layer must count at once.
  for (GameObject* o : AllObjects())
    if (o->name() == "Wall") o->SetLayer(line_);
  EXPECT_EQ(Names(physics::OverlapCircleAll({0.5f, 0}, 0.2f, physics::AllLayersExcept(line_))),
            (std::vector<std::string>{"Flag"}));
}

TEST_F(LayersTest, CollisionMatrixDecidesWhatCollides) {
  const int line = physics::LayerIndex("Line");
  const int ghost = physics::LayerIndex("Ghost");
  physics::SetLayerCollision(line, ghost, false);
  // Set as (line, ghost) and read as (ghost, line): the order of the pair does not matter.
  EXPECT_FALSE(physics::LayersCollide(ghost, line));
  Ground().SetLayer(line);
  GameObject& ghostBox = DynamicBox({-2, 2}, {1, 1}, "GhostBox");
  ghostBox.SetLayer(ghost);
  GameObject& box = DynamicBox({2, 2});
  Seconds(1.5f);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
  EXPECT_LT(ghostBox.transform().position().y, -2) << "fell through the ground";

  // Switching the pair back on catches a box that is still above the ground.
  ghostBox.GetComponent<Rigidbody>()->SetPositionImmediate({-2, 2});
  // The box has been falling for 1.5 s, so its speed is cleared along with the move.
  ghostBox.GetComponent<Rigidbody>()->SetVelocity({0, 0});
  physics::SetLayerCollision(line, ghost, true);
  Seconds(1.5f);
  EXPECT_NEAR(ghostBox.transform().position().y, 0.5f, 0.03f);
}

TEST_F(LayersTest, ALayerOutOfRangeIsReportedOnceAndActsAsDefault) {
  int reports = 0;
  // The sink holds a reference to the local counter, so it must be removed before this function
  // ends.
  log::SetCaptureSink([&](log::Level, std::string_view m) {
    if (m.find("\"Odd\" is on layer 40") != std::string_view::npos) ++reports;
  });
  GameObject& odd = CreateObject("Odd");
  odd.SetLayer(40);
  odd.AddComponent<CircleCollider>();
  // Several steps, to show that the message is not repeated in each one.
  Steps(5);
  log::SetCaptureSink(nullptr);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(Names(physics::OverlapCircleAll({0, 0}, 0.1f, physics::LayerMask(0))),
            std::vector<std::string>{"Odd"});
}

TEST_F(LayersTest, SwitchingAPairOffEndsTheirContact) {
  const int a = physics::LayerIndex("A");
  GameObject& ground = Ground();
  auto& hooks = ground.AddComponent<HookRecorder>();
  // The ground stays on layer 0, so the pair to switch off below is (0, a). Neither object moves;
  // the matrix alone ends the contact.
  DynamicBox({0, 1}).SetLayer(a);
  Seconds(1.0f);
  ASSERT_EQ(hooks.Count("collision-enter"), 1);
  physics::SetLayerCollision(0, a, false);
  Steps(2);
  EXPECT_EQ(hooks.Count("collision-exit"), 1);
}

}  // namespace
}  // namespace qm::test
