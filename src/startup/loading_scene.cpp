#include "startup/loading_scene.h"

#include "ads/startup_adverts.h"
#include "platform/render.h"
#include "startup/game_manager.h"
#include "startup/loading_screen.h"
#include "startup/loading_view.h"
#include "ui/ui_parts.h"

namespace qm {
namespace {

constexpr Vec2 kCanvas{1080, 1920};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.12f, 0.16f, 0.30f, 1};

// The full-screen panel, the title, the bar and the car of the closing animation.
LoadingView& BuildLoadingView(GameObject& parent) {
  GameObject& viewObj = ui::Element(parent, "LoadingView", kCanvas * 0.5f, kCanvas);
  auto& panel = viewObj.AddComponent<Image>();
  panel.color = {0.33f, 0.64f, 0.97f, 1};
  viewObj.AddComponent<LoadingPanelInput>();
  ui::Panel(viewObj, "Meadow", {540, 1650}, {1080, 540}, {0.52f, 0.79f, 0.55f, 1}, 0);
  ui::Panel(viewObj, "Hill", {260, 1440}, {900, 260}, {0.64f, 0.85f, 0.80f, 1}, 130);
  ui::Panel(viewObj, "Sun", {820, 420}, {220, 220}, {1.00f, 0.93f, 0.58f, 1}, 110);
  ui::Label(ui::Element(viewObj, "Title", {540, 720}, {1000, 160}), "Quillmarsh", 130);
  ui::Label(ui::Element(viewObj, "Tagline", {540, 840}, {1000, 80}),
            "Draw one line. Carry the cars home.", 44);

  auto& view = viewObj.AddComponent<LoadingView>();
  ui::Panel(viewObj, "BarShadow", {540, 1348}, {780, 64}, ui::kShadow, 32);
  ui::Panel(viewObj, "BarBack", {540, 1340}, {780, 64}, {1, 1, 1, 0.55f}, 32);
  Image& bar = ui::Panel(viewObj, "BarFill", {540, 1340}, {764, 48}, {1.0f, 0.55f, 0.22f, 1}, 24);
  view._loadingProcessImg = &bar;
  ui::Label(ui::Element(viewObj, "Loading", {540, 1430}, {600, 70}), "Loading...", 42, kInk);

  // The car of the closing animation, on the road above the bar. Its place is chosen for the
  // animation's fixed offsets: parked in the left third at -350, stopping just right of the
  // centre at 35, and fully off the right edge at 600.
  GameObject& car = ui::Element(viewObj, "Car", {600, 1180}, {200, 110});
  car.transform().SetLocalPosition({-350, -20, 0});
  view._carRecTrans = &car;
  auto& trail = car.AddComponent<TrailRenderer>();
  trail.onCanvas = true;
  trail.time = 0.2f;
  trail.startWidth = 40;
  trail.endWidth = 4;
  trail.startColor = {1, 1, 1, 0.85f};
  trail.endColor = {1, 1, 1, 0};
  trail.minVertexDistance = 4;
  view._carTrail = &trail;
  ui::Panel(car, "Cabin", {612, 1142}, {100, 58}, {0.98f, 0.86f, 0.40f, 1}, 20);
  ui::Panel(car, "Window", {628, 1142}, {50, 34}, {0.70f, 0.90f, 1.0f, 1}, 10);
  ui::Panel(car, "Body", {600, 1184}, {200, 62}, {0.95f, 0.33f, 0.28f, 1}, 26);
  for (float x : {542.0f, 658.0f}) {
    GameObject& tire = ui::Element(car, "Tire", {x, 1214}, {56, 56});
    auto& rubber = tire.AddComponent<Image>();
    rubber.color = {0.15f, 0.15f, 0.20f, 1};
    rubber.cornerRadius = 28;
    ui::Panel(tire, "Spoke", {x, 1214}, {38, 9}, {0.85f, 0.85f, 0.90f, 1}, 4);
    ui::Panel(tire, "Spoke", {x, 1214}, {9, 38}, {0.85f, 0.85f, 0.90f, 1}, 4);
    view._carTires.push_back(&tire);
  }
  return view;
}

// Shown while there is no network; its button opens the network settings.
GameObject& BuildInternetDialog(GameObject& parent, GameManager& manager) {
  GameObject& dialog = ui::Element(parent, "InternetDialog", kCanvas * 0.5f, kCanvas);
  dialog.AddComponent<Image>().color = {0.05f, 0.07f, 0.15f, 0.55f};
  ui::Panel(dialog, "CardShadow", {540, 972}, {860, 560}, ui::kShadow, 44);
  ui::Panel(dialog, "Card", {540, 960}, {860, 560}, kWhite, 44);
  ui::Label(ui::Element(dialog, "Title", {540, 780}, {800, 90}), "No internet connection", 60,
            kInk);
  ui::Label(ui::Element(dialog, "Body", {540, 900}, {760, 120}),
            "Check your Wi-Fi or mobile data. You can keep playing meanwhile.", 40,
            {0.35f, 0.38f, 0.48f, 1});
  Button& settings = ui::PillButton(dialog, "BtnSettings", {540, 1100}, {480, 120}, "Open settings",
                                    48, {0.26f, 0.74f, 0.44f, 1}, kWhite);
  settings.AddListener([&manager] { manager.GoToSetting(); });
  dialog.SetActive(false);
  return dialog;
}

}  // namespace

void BuildLoadingScene(bool withAdvertFlow) {
  // The start-up object carries the canvas of the loading view and the network dialog, drawn
  // over everything the game scene shows.
  GameObject& root = CreateObject("GameManager");
  root.AddComponent<UICanvas>().sortingOrder = 100;
  auto& manager = root.AddComponent<GameManager>();
  BuildLoadingView(root);
  manager._internetDailog = &BuildInternetDialog(root, manager);

  // The loading scene's own camera clears the screen behind the panel until "Main" takes over.
  GameObject& cameraObj = CreateObject("Loading Camera");
  cameraObj.SetTag("MainCamera");
  cameraObj.AddComponent<Camera>().backgroundColor = {0.33f, 0.64f, 0.97f, 1};

  CreateObject("LoadingScreen").AddComponent<LoadingScreen>();
  if (withAdvertFlow) AddStartupAdverts();
}

}  // namespace qm
