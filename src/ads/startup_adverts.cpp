#include "ads/startup_adverts.h"

#include "platform/log.h"
#include "platform/scene.h"
#include "startup/loading_screen.h"

namespace qm {
namespace {

// Answers as the remote-configuration check does when no app-open advert is to be shown.
class AppOpenStandIn : public Component {
 public:
  std::string TypeName() const override { return "AppOpenStandIn"; }
  void Start() override {
    if (!LoadingScreen::isLoading) return;
    log::Info("adverts: no app-open advert on the desktop; the game scene loads now");
    if (LoadingScreen* screen = LoadingScreen::Instance()) screen->LoadSceneImmediately();
  }
};

}  // namespace

void AddStartupAdverts() { CreateObject("StartupAdverts").AddComponent<AppOpenStandIn>(); }

}  // namespace qm
