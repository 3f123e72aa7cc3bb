// How the advert layer starts: the remote advert gate seeds the master switch on a device's
// first launch, answers the first remote-config notice only, and starts mediation through the
// consent flow with the application key, consent and metadata in their order.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/check_qc.h"

namespace qm {
namespace {

using TidewellSDK::CheckQC;

class MediationStartTest : public test::AdsTest {
 protected:
  // A remote advert gate as a scene would carry it, with its first-launch setting.
  CheckQC& AddGate(bool enableQC) {
    GameObject& obj = CreateObject("CheckQC");
    obj.SetActive(false);
    CheckQC& gate = obj.AddComponent<CheckQC>();
    gate._isEnableQC = enableQC;
    obj.SetActive(true);
    return gate;
  }
};

TEST_F(MediationStartTest, TheFirstLaunchSeedsTheMasterSwitchAndLaterLaunchesKeepIt) {
  AddGate(false);
  EXPECT_EQ(store::GetInt("hien_qc", -1), 0);
  EXPECT_EQ(store::GetInt("remote_check_qc", -1), 1);
  // The next launch, with the gate's setting on and the switch changed remotely meanwhile.
  runtime_.reset();
  SetUp();
  AddGate(true);
  EXPECT_EQ(store::GetInt("hien_qc", -1), 0) << "a later launch leaves it as stored";
  store::SetInt("hien_qc", 1);
  runtime_.reset();
  SetUp();
  AddGate(false);
  EXPECT_EQ(store::GetInt("hien_qc", -1), 1);
}

TEST_F(MediationStartTest, MediationStartsOnceAfterTheFirstRemoteAnswerInItsOrder) {
  test::LogCapture log;
  StartLevel(1, false);
  AddGate(true);  // as the loading scene's advert flow adds it, before the first frame
  for (int i = 0; i < 60 && !Ads().IsInit; ++i) Frames(1);
  ASSERT_TRUE(Ads().IsInit);
  EXPECT_TRUE(Ads().IsSkipResumeAds);
  EXPECT_TRUE(InOrder(
      log.lines(),
      {"Check QC Receive firebase result True", "===> start ump", "=====> init mediation",
       "====> Tidewell SDK: Initialize Mediation", "====> Tidewell SDK: Initialize InterstitialAds",
       "====> Tidewell SDK: Initialize RewardedAds", "AOA check mediation:False"}))
      << "the start-up lines in their order";
  services::DesktopMediation& network = Network();
  EXPECT_TRUE(network.initialised());
  EXPECT_EQ(network.appKey(), "desktop-house-adverts") << "the key of the shipped settings";
  EXPECT_TRUE(network.consent());
  EXPECT_EQ(network.metaData(), (std::vector<std::pair<std::string, std::string>>{
                                    {"do_not_sell", "false"}, {"is_child_directed", "false"}}));
  RunSeconds(1);
  EXPECT_TRUE(log.Contains("====> Tidewell SDK: Init Mediation Completed"));

  // A later remote answer starts nothing again.
  const size_t starts = std::count_if(log.lines().begin(), log.lines().end(), [](auto& l) {
    return l.find("=====> init mediation") != std::string::npos;
  });
  CheckQC::Instance()->OnRemoteConfigFetched(true);
  const size_t after = std::count_if(log.lines().begin(), log.lines().end(), [](auto& l) {
    return l.find("=====> init mediation") != std::string::npos;
  });
  EXPECT_EQ(starts, 1u);
  EXPECT_EQ(after, starts);
}

}  // namespace
}  // namespace qm
