// services.json: shipped defaults, the data folder's file over them, the command line over both.
#include <gtest/gtest.h>

#include <fstream>

#include "services/service_settings.h"
#include "support/runtime_fixture.h"

namespace qm::services {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, because opening an output stream does not make them. Opening
// truncates, so a second call on the same path replaces the whole file. The stream is a temporary
// that closes at the end of its statement, so the text is on disk before the next load reads it.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(ServiceSettingsTest, DataFolderOverridesShippedAndCommandLineOverridesBoth) {
  test::TempDir assets, data;
  // The shipped file sits in a "Services" folder under the assets, while the data folder's file
  // lies directly in its root.
  Write(assets.path() / "Services" / kServiceSettingsFile,
        R"({"mediation": {"fillRate": 0.5, "latencySeconds": 2},
            "mobileAds": {"fillRate": 0.25},
            "consent": {"outcome": "required", "debugGeography": "eea"},
            "remoteConfig": {"source": "shipped.json"}})");
  // Sets one field in each of two sections that the shipped file also fills. The merge has to work
  // field by field: latencySeconds goes from 2 to 3 while fillRate stays 0.5, and the consent
  // outcome changes while debugGeography stays "eea".
  Write(data.path() / kServiceSettingsFile,
        R"({"mediation": {"latencySeconds": 3}, "consent": {"outcome": "no-form"}})");

  ServiceSettings files = LoadServiceSettings(assets.path(), data.path(), {});
  EXPECT_TRUE(files.adsEnabled);
  EXPECT_EQ(files.mediation.fillRate, 0.5);
  EXPECT_EQ(files.mediation.latencySeconds, 3);  // the data folder's value
  EXPECT_EQ(files.mobileAds.fillRate, 0.25);
  EXPECT_EQ(files.mobileAds.latencySeconds, 0.5);  // nobody set it: the built-in default
  EXPECT_EQ(files.consent, ConsentOutcome::NoForm);
  EXPECT_EQ(files.debugGeography, "eea");
  EXPECT_EQ(files.remoteConfig, "shipped.json");

  ServiceOverrides flags;
  // Zero is a real override and must be told apart from a flag that was not given. The one flag
  // reaches both networks: mediation falls from 0.5 to 0 and mobileAds from 0.25 to 0.
  flags.adsFill = 0;
  flags.adsLatency = 0.1;
  flags.consent = ConsentOutcome::Error;
  flags.remoteConfig = "http://127.0.0.1:1/rc";
  flags.noAds = true;
  ServiceSettings all = LoadServiceSettings(assets.path(), data.path(), flags);
  EXPECT_FALSE(all.adsEnabled);
  EXPECT_EQ(all.mediation.fillRate, 0);
  EXPECT_EQ(all.mobileAds.fillRate, 0);
  EXPECT_EQ(all.mediation.latencySeconds, 0.1);
  EXPECT_EQ(all.mobileAds.latencySeconds, 0.1);
  EXPECT_EQ(all.consent, ConsentOutcome::Error);
  EXPECT_EQ(all.remoteConfig, "http://127.0.0.1:1/rc");
}

TEST(ServiceSettingsTest, TheHouseAdvertsOfTheMediationStandInAreSet) {
  test::TempDir data;
  Write(data.path() / kServiceSettingsFile,
        R"({"mediation": {"appKey": "k1", "seed": 42, "interstitialSeconds": 1.5,
                          "rewardedSeconds": 0, "rewardBeforeClose": false,
                          "revenuePerImpression": 0.5}})");
  const MediationSettings m = LoadServiceSettings({}, data.path(), {}).mediation;
  EXPECT_EQ(m.appKey, "k1");
  EXPECT_EQ(m.seed, 42u);
  EXPECT_EQ(m.interstitialSeconds, 1.5);
  EXPECT_EQ(m.rewardedSeconds, 0);
  EXPECT_FALSE(m.rewardBeforeClose);
  EXPECT_EQ(m.revenuePerImpression, 0.5);

  // Wrong types and ranges are named and change nothing.
  Write(data.path() / kServiceSettingsFile,
        R"({"mediation": {"appKey": 7, "seed": -1, "rewardBeforeClose": "yes",
                          "interstitialSeconds": 1000}})");
  // Opened after the good load and before the bad one, so the names searched for below belong to
  // the second load.
  test::LogCapture log;
  const MediationSettings kept = LoadServiceSettings({}, data.path(), {}).mediation;
  // Compares with a default-constructed object instead of literals, so the test holds when a
  // default changes. It also shows that "k1" and 42 from the first load do not carry over into the
  // second.
  const MediationSettings defaults;
  EXPECT_EQ(kept.appKey, defaults.appKey);
  EXPECT_EQ(kept.seed, defaults.seed);
  EXPECT_EQ(kept.rewardBeforeClose, defaults.rewardBeforeClose);
  EXPECT_EQ(kept.interstitialSeconds, defaults.interstitialSeconds);
  // All four names must be logged, so one bad field may not end the reading of its section.
  for (const char* field : {"mediation.appKey", "mediation.seed", "mediation.rewardBeforeClose",
                            "mediation.interstitialSeconds"})
    EXPECT_TRUE(log.Contains(field)) << field;
}

TEST(ServiceSettingsTest, ABadFileOrFieldIsNamedAndLeavesTheValueBeforeIt) {
  struct Case {
    const char* what;
    const char* text;
    const char* logged;  // empty: nothing to say
  };
  // The first two cases fail as whole files. "[1]" is valid JSON but gets the same message as
  // broken text, because the root has to be an object. The others parse, and a single value or
  // section is refused.
  const Case cases[] = {
      {"not JSON", "{oops", "not a JSON object"},
      {"a list", "[1]", "not a JSON object"},
      {"fill above 1", R"({"mediation": {"fillRate": 1.5}})", "mediation.fillRate"},
      {"negative latency", R"({"mobileAds": {"latencySeconds": -1}})", "mobileAds.latencySeconds"},
      {"fill as text", R"({"mediation": {"fillRate": "half"}})", "mediation.fillRate"},
      {"unknown consent", R"({"consent": {"outcome": "maybe"}})", "consent.outcome"},
      {"unknown geography", R"({"consent": {"debugGeography": "mars"}})", "consent.debugGeography"},
      {"enabled as number", R"({"ads": {"enabled": 0}})", "ads.enabled"},
      {"a section that is not an object", R"({"mediation": 3})", ""},
  };
  // Each case has its own folder and log, so neither a file nor a warning from an earlier case can
  // satisfy a later one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir data;
    Write(data.path() / kServiceSettingsFile, c.text);
    test::LogCapture log;
    ServiceSettings s = LoadServiceSettings({}, data.path(), {});
    const ServiceSettings defaults;
    EXPECT_EQ(s.adsEnabled, defaults.adsEnabled);
    EXPECT_EQ(s.mediation.fillRate, defaults.mediation.fillRate);
    EXPECT_EQ(s.mobileAds.latencySeconds, defaults.mobileAds.latencySeconds);
    EXPECT_EQ(s.consent, defaults.consent);
    EXPECT_EQ(s.debugGeography, defaults.debugGeography);
    if (*c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << "the warning names the field";
      EXPECT_TRUE(log.Contains((data.path() / kServiceSettingsFile).string()));
    } else {
      // Demands an empty log, not just the absence of a field name: a section of the wrong type is
      // skipped silently.
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

TEST(ServiceSettingsTest, ConsentOutcomeNamesRoundTrip) {
  for (ConsentOutcome o : {ConsentOutcome::Required, ConsentOutcome::NotRequired,
                           ConsentOutcome::Error, ConsentOutcome::NoForm})
    EXPECT_EQ(ParseConsentOutcome(ConsentOutcomeName(o)), o);
  // Names are case-sensitive: the files above spell this outcome "required", so the capitalised
  // form gives no result.
  EXPECT_FALSE(ParseConsentOutcome("Required"));
}

}  // namespace
}  // namespace qm::services
