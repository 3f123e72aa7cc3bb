#include "app/popup_shots.h"
#include "app/level_session.h"

#include <iostream>

#include "app/game_setup.h"
#include "data/user_data.h"
#include "drawing/draw_utils.h"
#include "platform/render.h"
#include "platform/store.h"
#include "startup/loading_view.h"
#include "ui/racer_frame.h"
#include "ui/shop_view.h"
#include "ui/tutorial_view.h"
#include "ui/ui_manager.h"
#include "ui/ui_parts.h"

namespace qm::app {
namespace {

void RunSeconds(Runtime& runtime, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) runtime.Frame();
}

// Four racer cards over the level: the player and three bots, one bot still loading.
void ShowRacers(Runtime& runtime) {
  GameObject& root = CreateObject("RacerShot");
  root.AddComponent<UICanvas>().sortingOrder = 20;
  ui::Panel(root, "Dim", {540, 960}, {1080, 1920}, {0.03f, 0.04f, 0.10f, 0.6f}, 0);
  ui::Label(ui::Element(root, "Title", {540, 560}, {900, 120}), "Race!", 90);
  PrefabPtr card = resources::LoadPrefab("Views/RacerFrame");
  if (!card) return;
  struct Racer {
    bool player;
    const char* name;
    int level, avatar, place;
  };
  const Racer racers[] = {{true, "You", 12, 0, 0},
                          {false, "4821", 11, 1, 1},
                          {false, "1234", 12, 2, 2},
                          {false, "7310", 9, 3, 3}};
  std::vector<RacerFrame*> frames;
  for (int i = 0; i < 4; ++i) {
    GameObject& obj = card->Build(&root.transform());
    const float dy = 220.0f * static_cast<float>(i) - 200;
    std::vector<UIRect*> rects;
    obj.GetComponentsInChildren<UIRect>(rects);
    for (UIRect* r : rects) r->center = r->center + Vec2{0, dy};
    frames.push_back(obj.GetComponent<RacerFrame>());
  }
  // The first three are filled first and have popped their names in; the last bot joins
  // later and still shows its loading dots.
  for (int i = 0; i < 4; ++i) {
    const Racer& r = racers[i];
    if (!frames[static_cast<size_t>(i)]) continue;
    if (i == 3) RunSeconds(runtime, 2.2);
    frames[static_cast<size_t>(i)]->SetInfoRacerFrame(r.player, r.name, r.level, r.avatar, i,
                                                      i != 0);
  }
  RunSeconds(runtime, 0.2);
  if (frames[1]) frames[1]->SetSTT(1);
  if (frames[2]) frames[2]->SetSTT(2);
}

}  // namespace

bool IsPopupScreen(const std::string& screen) {
  for (const char* name :
       {"win", "shop-skins", "shop-trails", "shop-hint", "settings", "tutorial", "toast", "racers"})
    if (screen == name) return true;
  return false;
}

bool ShotOfPopupScreen(const std::string& screen, const std::filesystem::path& dataDir,
                       const std::filesystem::path& out, int width, int height, int level) {
  std::filesystem::path tempDir;
  RuntimeOptions options;
  options.dataDir = dataDir;
  if (options.dataDir.empty()) {
    tempDir = MakePrivateDataDir();
    options.dataDir = tempDir;
  }
  bool ok = false;
  {
    auto runtime = CreateGameRuntime(options);
    if (screen == "tutorial" && dataDir.empty()) {
      // A fresh player who has passed every earlier tutorial step reaches this level.
      const int step = TutorialView::StepOfLevel(level);
      if (step < 0) {
        std::cerr << "quillmarsh shot: level " << level
                  << " has no tutorial hand (levels 1, 7, 8 and 29 have one)\n";
        return false;
      }
      UserData::_currentLevel(level);
      UserData::_tutorialIndex(step);
    }
    if (screen != "tutorial" && dataDir.empty()) {
      // A few things owned, so the shop shows both states; level 2 has no tutorial hand.
      UserData::_currentLevel(2);
      UserData::_coin(420);
      UserData::_carSkinData("1101000");
      UserData::_carTrailData("1011000");
      UserData::_selectedSkin(1);
      UserData::_selectedTrail(2);
      // The shop hint pops up by itself once the balance reaches 300; only its own shot shows it.
      if (screen != "shop-hint") UserData::_isShopHint(1);
    }
    LoadScene("Loading");
    for (int i = 0; i < 600; ++i) {
      runtime->Frame();
      auto* draw = FindFirstActive<DrawUtils>();
      LoadingView* view = LoadingView::Instance();
      if (draw && draw->_isAllowDraw && view && view->_isDoneLoading) break;
    }
    UIManager* ui = UIManager::Instance();
    if (!ui) {
      std::cerr << "quillmarsh shot: no screen manager\n";
    } else {
      if (screen == "win") {
        ui->ShowWinView();
        RunSeconds(*runtime, 0.6);
      } else if (screen == "shop-skins" || screen == "shop-trails") {
        ui->ShowShopView();
        RunSeconds(*runtime, 0.1);
        if (screen == "shop-trails")
          if (ShopView* shop = ui->_shopView.get()) shop->OnClickTab(1);
        RunSeconds(*runtime, 0.5);
      } else if (screen == "shop-hint") {
        ui->ShowShopHintView();
        RunSeconds(*runtime, 0.5);
      } else if (screen == "settings") {
        ui->ShowSettingView();
        RunSeconds(*runtime, 0.5);
      } else if (screen == "toast") {
        ui->ShowToast("No Ads Available!");
        RunSeconds(*runtime, 0.4);
      } else if (screen == "racers") {
        ShowRacers(*runtime);
      } else {
        RunSeconds(*runtime, 0.5);
      }
      ok = RenderToPng(out, width, height);
    }
  }
  if (!tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }
  if (!ok) std::cerr << "quillmarsh shot: could not write " << out.string() << "\n";
  return ok;
}

}  // namespace qm::app
