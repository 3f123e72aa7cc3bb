/*
 * Forwards requests to the mediation manager, looked up afresh at each call; without an instance
 * the commands do nothing and the query answers false.
 */
#include "ads/mediation_seams.h"

#include "ads/mediation_manager.h"
#include "ads/tw_utils.h"

namespace qm::TidewellSDK {
namespace {

// M has to stay a template parameter: the untaken branch is then never instantiated, so this
// compiles even when the member does not exist.
template <class M>
void SetSkipResume(M* ads) {
  if constexpr (requires { ads->IsSkipResumeAds = true; })
    ads->IsSkipResumeAds = true;
  else
    TW_Utils::Log("the facade has no resume interstitial to skip", LogKind::Warning);
}

template <class M>
void LoadMediationBanner(M* ads) {
  if constexpr (requires { ads->LoadISBanner(); })
    ads->LoadISBanner();
  else
    TW_Utils::Log("the facade has no mediation banner to start", LogKind::Warning);
}

}  // namespace

void SkipNextResumeAdvert() {
  if (MediationManager* ads = MediationManager::Instance()) SetSkipResume(ads);
}

void StartMediationBanner() {
  if (MediationManager* ads = MediationManager::Instance()) LoadMediationBanner(ads);
}

bool IsMediationInit() {
  // Exists() goes first so that && stops before Instance() is dereferenced without a manager.
  return MediationManager::Exists() && MediationManager::Instance()->IsInit;
}

}  // namespace qm::TidewellSDK
