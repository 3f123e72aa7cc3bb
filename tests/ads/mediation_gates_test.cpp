// The advert facade's own gates, in their order: a first line drawn, the advert test
// switch, the remote master switch.
#include <gtest/gtest.h>

#include "ads/mediation_manager.h"
#include "core/config.h"
#include "platform/store.h"
#include "support/game_fixture.h"
#include "ui/toast.h"

namespace qm {
namespace {

class MediationGatesTest : public test::GameTest {};

TEST_F(MediationGatesTest, InterstitialGatesRefuseInOrder) {
  struct Case {
    const char* what;
    int startGame;  // -1: absent
    bool hack;
    int masterSwitch;
    const char* refusal;
  };
  const Case cases[] = {
      {"nothing drawn ever", -1, false, 1, "no line drawn yet"},
      {"first-draw gate before the test switch", 0, true, 0, "no line drawn yet"},
      {"test switch before the master switch", 1, true, 0, "the advert test switch is on"},
      {"master switch off", 1, false, 0, "adverts are switched off remotely"},
      {"every gate passes", 1, false, 1, ""},
  };
  StartLevel(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.startGame < 0)
      store::DeleteKey("start_game");
    else
      store::SetInt("start_game", c.startGame);
    CONFIG::IS_HACK_ADS = c.hack;
    store::SetInt("hien_qc", c.masterSwitch);
    int done = 0;
    Ads().ShowInterstitials(false, 5, [&] { ++done; });
    ASSERT_FALSE(Ads().interstitialRequests.empty());
    EXPECT_EQ(Ads().interstitialRequests.back().refusal, c.refusal);
    EXPECT_EQ(Ads().interstitialRequests.back().targetLevel, 5);
    EXPECT_EQ(done, 1) << "the caller always hears back";
  }
  CONFIG::IS_HACK_ADS = false;
}

TEST_F(MediationGatesTest, RewardedWithTheMasterSwitchOffAnswersNoAndShowsTheToast) {
  StartLevel(1);
  store::SetInt("hien_qc", 0);
  Ads().rewardedAnswer = MediationManager::RewardedAnswer::Wait;
  test::LogCapture log;
  int answers = 0;
  bool granted = true;
  Ads().ShowRewarded([&](bool ok) {
    ++answers;
    granted = ok;
  });
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(granted);
  EXPECT_FALSE(Ads().hasPendingRewarded());
  Frames(2);
  bool toastShown = false;
  for (GameObject* o : AllObjects())
    if (o->activeInHierarchy() && o->GetComponent<Toast>()) toastShown = true;
  EXPECT_TRUE(toastShown);

  // The test switch comes first: a reward at once, whatever the master switch says.
  CONFIG::IS_HACK_ADS = true;
  Ads().ShowRewarded([&](bool ok) { granted = ok; });
  EXPECT_TRUE(granted);
  CONFIG::IS_HACK_ADS = false;

  // Master switch on: the request waits for the advert.
  store::SetInt("hien_qc", 1);
  Ads().ShowRewarded([&](bool ok) { granted = ok; });
  EXPECT_TRUE(Ads().hasPendingRewarded());
}

}  // namespace
}  // namespace qm
