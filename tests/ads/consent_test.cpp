// The consent flow with the desktop consent service: each outcome of the update, the form
// answered with a click, the pause kept from the update until the form step answers, the
// answer kept in the data folder, and no mediation after a refusal.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ads/mediation_manager.h"
#include "ads/ump_manager.h"
#include "drawing/draw_utils.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "services/desktop_consent.h"
#include "services/desktop_consent_form.h"
#include "services/service_set.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

using services::ConsentOutcome;

// Checks the consent flow from the request to the player's answer, and what the game does after
// it. UseConsent puts a fresh desktop consent service in place, StartFlow hands UMPManager three
// callbacks, and each callback adds its name to steps, so the order in which they ran can be
// compared as a list. UseConsent has to come before StartFlow, and frames must run before the
// service answers. Services made within one test share one decision file, which is how an answer
// outlives the service that asked for it.
class ConsentTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartLevel(1);
  }
  std::filesystem::path DecisionFile() const {
    return data_.path() / services::kConsentDecisionFile;
  }
  // A fresh consent service, as a new start of the game would make it.
  services::DesktopConsent& UseConsent(ConsentOutcome outcome,
                                       std::string debugGeography = "disabled") {
    services::DesktopConsent::Options options;
    options.outcome = outcome;
    options.debugGeography = std::move(debugGeography);
    options.decisionFile = DecisionFile();
    options.latencySeconds = 0.1;
    auto consent = std::make_unique<services::DesktopConsent>(options);
    // Moving the unique_ptr does not move the object, so this reference stays good after the
    // hand-over. It dangles as soon as another UseConsent call replaces the service.
    services::DesktopConsent& ref = *consent;
    Runtime::Get().Service<services::ServiceSet>()->consent = std::move(consent);
    return ref;
  }
  // The flow as the advert gate starts it: pause and resume set the time scale.
  void StartFlow() {
    // The callbacks are passed as mediation, pause, resume, but a flow that reaches the form step
    // runs them as pause, resume, mediation. They capture the fixture, so it has to outlive the
    // flow.
    UMPManager::Instance()->InitUMP([this] { steps.push_back("mediation"); },
                                    [this] {
                                      steps.push_back("pause");
                                      time::SetTimeScale(0);
                                    },
                                    [this] {
                                      steps.push_back("resume");
                                      time::SetTimeScale(1);
                                    });
  }
  // Returns null when the form, its card or the named button is not there, so a test can assert on
  // the result before it clicks.
  static Button* FormButton(services::DesktopConsent& consent, const char* name) {
    GameObject* form = consent.form();
    if (!form) return nullptr;
    Transform* t = form->transform().Find("Card");
    t = t ? t->Find(name) : nullptr;
    return t ? t->gameObject().GetComponent<Button>() : nullptr;
  }
  std::vector<std::string> steps;
};

// One row of the outcome table. The name becomes part of the gtest name, so it must be unique and
// hold only letters, digits and underscores.
struct OutcomeCase {
  const char* name;
  ConsentOutcome outcome;
  const char* kept;   // what the data folder holds before: "", "consented", "refused"
  const char* click;  // the form's button pressed, "" when no form is to show
  std::vector<std::string> steps;
  const char* keptAfter;  // "", "consented", "refused"
  const char* logLine;    // a line the log must hold ("" for none)
};

class ConsentOutcomes : public ConsentTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ConsentOutcomes, RunTheCallbacksInOrder) {
  const OutcomeCase& c = GetParam();
  // The file is written before the service is made, as if an earlier run had left it. Text other
  // than "consented" is stored as a refusal.
  if (*c.kept) services::WriteConsentDecision(DecisionFile(), std::string(c.kept) == "consented");
  test::LogCapture log;
  services::DesktopConsent& consent = UseConsent(c.outcome);
  StartFlow();
  EXPECT_TRUE(steps.empty()) << "the update answers in a later frame";
  Frames(20);  // the update's latency, and the form's when it fails to load
  if (*c.click) {
    ASSERT_NE(consent.form(), nullptr) << "the form shows";
    EXPECT_EQ(steps, std::vector<std::string>{"pause"});
    // Frames go on running while the form is up, but the time scale of 0 holds the scaled clock,
    // so the value must be exactly the same 30 frames later.
    const double frozenAt = time::Now();
    Frames(30);
    EXPECT_EQ(time::TimeScale(), 0) << "game time stands still while the form shows";
    EXPECT_EQ(time::Now(), frozenAt);
    Button* button = FormButton(consent, c.click);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->Click());
    Frames(2);
    EXPECT_EQ(consent.form(), nullptr) << "the form is gone after the answer";
  } else {
    EXPECT_EQ(consent.form(), nullptr) << "no form";
  }
  EXPECT_EQ(steps, c.steps);
  EXPECT_EQ(time::TimeScale(), 1) << "the game runs again";
  // No value means that no answer is kept, which differs from a kept false, the refusal.
  const std::optional<bool> kept = services::ReadConsentDecision(DecisionFile());
  if (*c.keptAfter) {
    EXPECT_EQ(kept, std::optional<bool>(std::string(c.keptAfter) == "consented"));
  } else {
    EXPECT_FALSE(kept.has_value());
  }
  if (*c.logLine) {
    EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
  }
}

// Mediation comes last, after the game has been resumed.
const std::vector<std::string> kPauseResumeMediation{"pause", "resume", "mediation"};
// After a refusal the game is resumed just the same, and only the mediation callback is left out.
const std::vector<std::string> kPauseResume{"pause", "resume"};

// An update error ends the flow before the form step, so the game is never paused and mediation is
// the single callback. A form that fails to load comes later, after the pause, so all three
// callbacks run. In both cases mediation still starts; only a refusal, fresh or kept, holds it
// back.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConsentOutcomes,
    ::testing::Values(
        OutcomeCase{"RequiredConsented", ConsentOutcome::Required, "", services::kConsentButtonName,
                    kPauseResumeMediation, "consented", "consent: the player consented"},
        OutcomeCase{"RequiredRefused", ConsentOutcome::Required, "", services::kRefuseButtonName,
                    kPauseResume, "refused", "consent: the player did not consent"},
        OutcomeCase{"KeptConsent", ConsentOutcome::Required, "consented", "", kPauseResumeMediation,
                    "consented", "consent kept from an earlier run"},
        OutcomeCase{"KeptRefusal", ConsentOutcome::Required, "refused", "", kPauseResume, "refused",
                    "refusal kept from an earlier run"},
        OutcomeCase{"NotRequired", ConsentOutcome::NotRequired, "", "", kPauseResumeMediation, "",
                    "consent: not required here"},
        OutcomeCase{"UpdateError",
                    ConsentOutcome::Error,
                    "",
                    "",
                    {"mediation"},
                    "",
                    "ump error:the consent information could not be updated"},
        OutcomeCase{"NoForm", ConsentOutcome::NoForm, "", "", kPauseResumeMediation, "",
                    "ump error:the consent form could not be loaded"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentTest, NoFormNeededPausesAndResumesInTheSameFrame) {
  UseConsent(ConsentOutcome::NotRequired);
  StartFlow();
  // Goes one frame at a time and stops at the first callback. If resume came a frame after pause,
  // steps would hold only "pause" here and the comparison would fail, while a fixed run of 20
  // frames would hide the gap. The limit ends the loop when no answer comes.
  for (int i = 0; i < 20 && steps.empty(); ++i) Frames(1);
  // The first step seen already holds all three: nothing ran a frame in between.
  EXPECT_EQ(steps, kPauseResumeMediation);
}

TEST_F(ConsentTest, ASecondStartAfterAnAnswerDoesNotAskAgain) {
  services::DesktopConsent& first = UseConsent(ConsentOutcome::Required);
  StartFlow();
  Frames(10);
  ASSERT_NE(first.form(), nullptr);
  ASSERT_TRUE(FormButton(first, services::kConsentButtonName)->Click());
  // Empties the list so that the comparison at the end sees the second flow alone. The first
  // service is destroyed by the next UseConsent, so its reference must not be used after that.
  steps.clear();

  // The outcome is Required again, so without the kept answer this service would show its form.
  // Obtained with no form proves that the answer was read from the file.
  services::DesktopConsent& second = UseConsent(ConsentOutcome::Required);
  StartFlow();
  Frames(10);
  EXPECT_EQ(second.form(), nullptr);
  EXPECT_EQ(second.Status(), services::ConsentStatus::Obtained);
  EXPECT_EQ(steps, kPauseResumeMediation);
}

TEST_F(ConsentTest, AnUnreadableKeptAnswerAsksAgain) {
  // This is valid JSON, but the decision is a number and names no answer. The temporary stream
  // closes at the end of the statement, so the text is on disk before the service looks for it.
  std::ofstream(DecisionFile()) << "{\"decision\": 7}";
  test::LogCapture log;
  services::DesktopConsent& consent = UseConsent(ConsentOutcome::Required);
  StartFlow();
  Frames(10);
  EXPECT_NE(consent.form(), nullptr);
  EXPECT_TRUE(log.Contains("the player is asked again"));
}

TEST_F(ConsentTest, ClicksBesideTheButtonsNeitherAnswerNorReachTheGame) {
  services::DesktopConsent& consent = UseConsent(ConsentOutcome::Required);
  StartFlow();
  Frames(10);
  ASSERT_NE(consent.form(), nullptr);
  // A stroke over the level while the form is up draws nothing and answers nothing.
  input::InjectPointerDown({300, 1700});
  // Each pointer event gets frames of its own, so the game has the chance to see a press, a move
  // of 400 across and a release as a real stroke.
  Frames(2);
  input::InjectPointerMove({700, 1750});
  Frames(2);
  input::InjectPointerUp({700, 1750});
  Frames(2);
  EXPECT_NE(consent.form(), nullptr);
  EXPECT_EQ(LineCount(), 0);
  // The consent button answers a real press and release over it.
  input::InjectPointerDown({540, 1210});
  // The press is handled in one frame and the release in a later one, as with a real tap.
  Frames(1);
  input::InjectPointerUp({540, 1210});
  Frames(2);
  EXPECT_EQ(consent.form(), nullptr);
  EXPECT_EQ(steps, kPauseResumeMediation);
}

TEST_F(ConsentTest, AServiceReplacedWhileItsAnswerWaitsNeverAnswers) {
  UseConsent(ConsentOutcome::Required);
  StartFlow();
  // This service would answer without a form, but the flow is not started again, so it is never
  // asked. A step in the list could come only from the destroyed service.
  UseConsent(ConsentOutcome::NotRequired);  // the first one is gone before it answers
  Frames(20);
  EXPECT_TRUE(steps.empty());
}

// One row of the geography table: the region set in the service's options, the debug flag on the
// manager's side, and the status that results when both are weighed against the outcome.
struct GeographyCase {
  const char* name;
  ConsentOutcome outcome;
  const char* settingsGeography;
  bool debugFlag;  // UMPManager._isDebug
  services::ConsentStatus expected;
};

class ConsentGeography : public ConsentTest, public ::testing::WithParamInterface<GeographyCase> {};

TEST_P(ConsentGeography, DecidesWhetherTheFormIsNeeded) {
  const GeographyCase& c = GetParam();
  services::DesktopConsent& consent = UseConsent(c.outcome, c.settingsGeography);
  UMPManager* ump = UMPManager::Instance();
  // Both fields are set before StartFlow, because the request is put together from them when the
  // flow starts.
  ump->_isDebug = c.debugFlag;
  ump->_testDeviceIds = {"333422B3F7088CEC57E7E9C24342C760"};
  StartFlow();
  Frames(10);
  EXPECT_EQ(consent.Status(), c.expected);
  ASSERT_TRUE(consent.lastRequest().has_value());
  const services::ConsentRequestParameters& asked = *consent.lastRequest();
  EXPECT_FALSE(asked.tagForUnderAgeOfConsent);
  // The request carries debug settings only when the flag is on, and the region and the device
  // list are compared only in that case.
  EXPECT_EQ(asked.hasDebugSettings, c.debugFlag);
  if (c.debugFlag) {
    EXPECT_EQ(asked.debugGeography, services::DebugGeography::EEA);
    EXPECT_EQ(asked.testDeviceIds, ump->_testDeviceIds);
  }
}

// The region in the settings overrides the outcome: "eea" turns NotRequired into Required, and
// "not-eea" turns Required into NotRequired. The debug flag asks for the EEA in the request itself
// and wins over both, as the last row shows with "not-eea" in the settings.
INSTANTIATE_TEST_SUITE_P(
    Geography, ConsentGeography,
    ::testing::Values(GeographyCase{"NotRequiredStays", ConsentOutcome::NotRequired, "disabled",
                                    false, services::ConsentStatus::NotRequired},
                      GeographyCase{"SettingsEea", ConsentOutcome::NotRequired, "eea", false,
                                    services::ConsentStatus::Required},
                      GeographyCase{"SettingsNotEea", ConsentOutcome::Required, "not-eea", false,
                                    services::ConsentStatus::NotRequired},
                      GeographyCase{"DebugFlagAsksForEea", ConsentOutcome::NotRequired, "disabled",
                                    true, services::ConsentStatus::Required},
                      GeographyCase{"DebugFlagWinsOverSettings", ConsentOutcome::NotRequired,
                                    "not-eea", true, services::ConsentStatus::Required}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The whole start-up with the consent service as the settings make it.
class StartupConsentTest : public test::GameTest {
 protected:
  void SetUp() override {
    // The settings have to be in the data folder before the base class sets up the game, which
    // reads them from there.
    std::ofstream(data_.path() / "services.json")
        << R"({"consent": {"outcome": "required", "latencySeconds": 0.1}})";
    GameTest::SetUp();
  }
  // Frames until level 1 can be drawn on; the seconds of real time it took (-1: never).
  double RunToDrawing(double limit) {
    // The limit counts real time, since game time stands still while the form is up and a limit in
    // game time would never run out.
    const double from = time::RealNow();
    while (time::RealNow() - from < limit) {
      runtime_->Frame();
      if (DrawUtils* draw = FindFirstActive<DrawUtils>(); draw && draw->_isAllowDraw)
        return time::RealNow() - from;
    }
    return -1;
  }
  services::DesktopConsent* Consent() {
    // Gives null when the service in use is of another type, so callers assert on it first.
    return dynamic_cast<services::DesktopConsent*>(&services::ConsentService());
  }
};

TEST_F(StartupConsentTest, ARefusalStartsNoMediationAndTheGameStillStarts) {
  services::WriteConsentDecision(data_.path() / services::kConsentDecisionFile, false);
  test::LogCapture log;
  LoadScene("Loading");
  // RunToDrawing returns -1 when the limit passes, so a result above 0 means that the level was
  // reached.
  EXPECT_GT(RunToDrawing(60), 0) << "the loading screen ends by its own time limit";
  EXPECT_TRUE(log.Contains("refusal kept from an earlier run"));
  EXPECT_FALSE(log.Contains("=====> init mediation"));
  EXPECT_FALSE(MediationManager::Instance()->IsInit);
  EXPECT_EQ(time::TimeScale(), 1);
}

TEST_F(StartupConsentTest, TheFormShowsOverTheLoadingScreenAndConsentStartsMediation) {
  test::LogCapture log;
  LoadScene("Loading");
  services::DesktopConsent* consent = Consent();
  ASSERT_NE(consent, nullptr);
  // Stops at the first frame with a form and gives up after 120.
  for (int i = 0; i < 120 && !consent->form(); ++i) runtime_->Frame();
  ASSERT_NE(consent->form(), nullptr);
  EXPECT_EQ(time::TimeScale(), 0);
  EXPECT_FALSE(MediationManager::Instance()->IsInit);
  // Answers the form directly instead of clicking a button. The checks below follow without a
  // frame in between, so the resume and the mediation callbacks must run inside this call.
  consent->Answer(true);
  EXPECT_EQ(time::TimeScale(), 1);
  EXPECT_TRUE(MediationManager::Instance()->IsInit);
  EXPECT_GT(RunToDrawing(60), 0);
  EXPECT_TRUE(log.Contains("=====> init mediation"));
}

}  // namespace
}  // namespace qm
