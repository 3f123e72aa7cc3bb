// The game scene "Main": camera and background, the level controller with its map slot and
// level-screen UI, the drawing input with its pen, the sound manager, the screen manager,
// the event system and the debug panel.
#include "startup/main_scene.h"

#include "ads/sdk_objects.h"

#include "audio/sfx_manager.h"
#include "core/event_manager.h"
#include "drawing/draw_utils.h"
#include "drawing/line_template.h"
#include "drawing/physical_drag_threshold.h"
#include "level/background_controller.h"
#include "level/debug_panel.h"
#include "level/game_controller.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "ui/ui_manager.h"
#include "ui/ui_parts.h"

namespace qm {
namespace {

using ui::Darker;
using ui::Label;
using ui::Panel;

using ui::kShadow;
using ui::PillButton;
constexpr Color kInkPanel{0.10f, 0.13f, 0.26f, 0.55f};

// A round button: a soft shadow, a white rim, a coloured face with a darker lower half (a
// raised look) and a highlight; `icon` is drawn on it by the caller. The button's rectangle
// is its touch area.
Button& RoundButton(GameObject& parent, const std::string& name, Vec2 center, float diameter,
                    Color face) {
  GameObject& obj = ui::Element(parent, name, center, {diameter, diameter});
  const float r = diameter / 2;
  Panel(obj, "Shadow", center + Vec2{0, 9}, {diameter, diameter}, kShadow, r);
  Panel(obj, "Rim", center, {diameter, diameter}, {1, 1, 1, 1}, r);
  const float f = diameter - 22;
  Panel(obj, "FaceLow", center + Vec2{0, 3}, {f, f - 6}, Darker(face, 0.82f), (f - 6) / 2);
  Panel(obj, "Face", center - Vec2{0, 3}, {f, f - 6}, face, (f - 6) / 2);
  Panel(obj, "Shine", center + Vec2{-r * 0.28f, -r * 0.5f}, {r * 0.55f, r * 0.22f},
        {1, 1, 1, 0.35f}, r * 0.11f);
  return obj.AddComponent<Button>();
}

// A shopping bag: a handle ring over a wide body with a folded top band, centred on `c`.
void BagIcon(GameObject& parent, Vec2 c, Color face) {
  const Color white{1, 1, 1, 1};
  Panel(parent, "Handle", c + Vec2{0, -20}, {46, 46}, white, 23);
  Panel(parent, "HandleHole", c + Vec2{0, -18}, {28, 34}, face, 14);
  Panel(parent, "Bag", c + Vec2{0, 14}, {76, 52}, white, 12);
  Panel(parent, "Band", c + Vec2{0, 0}, {76, 8}, Darker(face, 1.0f), 0);
  Panel(parent, "Knot", c + Vec2{0, 0}, {16, 16}, white, 8);
}

const char* const kSoundFiles[Config::SOUND_COUNT] = {
    "Sounds/button",     "Sounds/cannon",         "Sounds/coin",       "Sounds/explosion",
    "Sounds/flag_pop",   "Sounds/button_trigger", "Sounds/win",        "Sounds/race_completed",
    "Sounds/race_begin", "Sounds/race_start",     "Sounds/person_dead"};

}  // namespace

void BuildMainScene() {
  CreateObject("EventManager").AddComponent<EventManager>();
  TidewellSDK::AddSdkManagers();

  GameObject& cameraObj = CreateObject("Main Camera");
  cameraObj.SetTag("MainCamera");
  cameraObj.transform().SetLocalPosition({0, 0, -10});
  auto& camera = cameraObj.AddComponent<Camera>();
  camera.backgroundColor = {0.56f, 0.80f, 0.93f, 1};

  GameObject& background = CreateObject("Background");
  auto& bg = background.AddComponent<BackgroundController>();
  auto& backdrop = background.AddComponent<ShapeRenderer>();
  backdrop.sortingOrder = -100;
  backdrop.useGradient = true;
  bg._backgroundImage = &backdrop;
  // Each picture: sky top and bottom, sun, far hills, near hills, clouds.
  bg._listOfBG_Sprite = {
      {{0.33f, 0.64f, 0.97f, 1},
       {0.80f, 0.93f, 1.00f, 1},
       {1.00f, 0.93f, 0.58f, 1},
       {0.64f, 0.85f, 0.80f, 1},
       {0.52f, 0.79f, 0.55f, 1},
       {1, 1, 1, 1}},  // morning sky
      {{0.98f, 0.55f, 0.42f, 1},
       {1.00f, 0.88f, 0.66f, 1},
       {1.00f, 0.97f, 0.78f, 1},
       {0.93f, 0.66f, 0.60f, 1},
       {0.78f, 0.52f, 0.50f, 1},
       {1, 0.96f, 0.92f, 1}},  // sunset
      {{0.36f, 0.78f, 0.80f, 1},
       {0.86f, 0.97f, 0.90f, 1},
       {1.00f, 0.96f, 0.70f, 1},
       {0.62f, 0.86f, 0.74f, 1},
       {0.44f, 0.76f, 0.56f, 1},
       {1, 1, 1, 1}},  // mint meadow
      {{0.45f, 0.42f, 0.86f, 1},
       {0.90f, 0.82f, 0.98f, 1},
       {1.00f, 0.90f, 0.80f, 1},
       {0.72f, 0.66f, 0.90f, 1},
       {0.56f, 0.52f, 0.80f, 1},
       {1, 0.97f, 1, 1}},  // lavender dusk
  };

  SFXManager& sfx = [&]() -> SFXManager& {
    GameObject& obj = CreateObject("SFXManager");
    obj.AddComponent<AudioPlayer>();
    return obj.AddComponent<SFXManager>();
  }();
  for (const char* file : kSoundFiles) sfx._listSounds.push_back(LoadClip(file));
  for (int i = 0; i < 4; ++i)
    sfx._listDrawSounds.push_back(LoadClip("Sounds/draw_" + std::to_string(i)));

  CreateObject("UIManager").AddComponent<UIManager>();

  GameObject& eventSystem = CreateObject("EventSystem");
  eventSystem.AddComponent<EventSystem>();
  eventSystem.AddComponent<PhysicalDragThreshold>();

  // The drawing surface covers the screen; buttons made after it sit on top of it.
  GameObject& drawing = CreateObject("DrawUtils");
  auto& surface = drawing.AddComponent<UIRect>();
  surface.center = {540, 960};
  surface.size = {1080, 1920};
  auto& draw = drawing.AddComponent<DrawUtils>();
  draw._prefLine = resources::LoadPrefab("Prefabs/Line");
  GameObject& lineParent = CreateObject("Lines");
  lineParent.transform().SetParent(&drawing.transform(), false);
  draw._lineParent = &lineParent;
  draw._rbPen = BuildPen(drawing).GetComponent<Rigidbody>();

  GameObject& controllerObj = CreateObject("GameController");
  auto& gc = controllerObj.AddComponent<GameController>();
  GameObject& mapSlot = CreateObject("MapSlot");
  mapSlot.transform().SetParent(&controllerObj.transform(), false);
  gc._mapSlot = &mapSlot;
  gc._camera = &camera;
  gc._backgroundController = &bg;
  gc._explosion = resources::LoadPrefab("Effects/Explosion");
  gc._impactParticle = resources::LoadPrefab("Effects/Impact");

  GameObject& canvas = CreateObject("Canvas");
  // The level number on a dark pill at the top.
  GameObject& levelPill = ui::Element(canvas, "LevelPill", {540, 150}, {420, 112});
  Panel(levelPill, "Shadow", {540, 157}, {420, 112}, kShadow, 56);
  auto& pillFace = levelPill.AddComponent<Image>();
  pillFace.color = kInkPanel;
  pillFace.cornerRadius = 56;
  gc._textLevel =
      &Label(ui::Element(levelPill, "TextLevel", {540, 150}, {420, 112}), "Level  1", 62);

  const Color replayFace{1.0f, 0.74f, 0.20f, 1};
  Button& replay = RoundButton(canvas, "BtnReplay", {115, 150}, 140, replayFace);
  Label(ui::Element(replay.gameObject(), "Icon", {115, 146}, {140, 140}), "\u21BB", 84);
  replay.AddListener([&gc] { gc.OnClickReplay(); });

  const Color shopFace{0.26f, 0.74f, 0.44f, 1};
  Button& shop = RoundButton(canvas, "BtnShop", {965, 150}, 140, shopFace);
  BagIcon(shop.gameObject(), {965, 146}, shopFace);
  shop.AddListener([&gc] { gc.OnClickShop(); });
  gc._btnShop = &shop.gameObject();
  // The "something to unlock" badge: a red dot with a white rim and an exclamation mark.
  GameObject& badge = ui::Element(shop.gameObject(), "NotifyShop", {1022, 96}, {48, 48});
  auto& badgeRim = badge.AddComponent<Image>();
  badgeRim.color = {1, 1, 1, 1};
  badgeRim.cornerRadius = 24;
  Panel(badge, "Dot", {1022, 96}, {38, 38}, {0.95f, 0.22f, 0.26f, 1}, 19);
  Label(ui::Element(badge, "Mark", {1022, 95}, {38, 38}), "!", 30);
  gc._notifyShop = &badge;

  const Color settingFace{0.52f, 0.50f, 0.92f, 1};
  Button& setting = RoundButton(canvas, "BtnSetting", {965, 315}, 140, settingFace);
  Label(ui::Element(setting.gameObject(), "Icon", {965, 311}, {140, 140}), "\u2699", 86);
  setting.AddListener([&gc] { gc.OnClickSetting(); });
  gc._btnSetting = &setting.gameObject();

  Button& skip = PillButton(canvas, "BtnSkip", {540, 1650}, {460, 140}, "Skip level  \u25B6", 52,
                            {1.0f, 0.55f, 0.22f, 1}, {1, 1, 1, 1});
  skip.AddListener([&gc] { gc.OnClickSkip(); });
  gc._btnSkip = &skip.gameObject();
  Button& noThanks = PillButton(canvas, "BtnNoThanks", {540, 1800}, {300, 86}, "No thanks", 38,
                                {1, 1, 1, 0.75f}, {0.35f, 0.38f, 0.48f, 1});
  noThanks.AddListener([&gc] { gc.OnClickNoThanks(); });
  gc._btnNoThanks = &noThanks.gameObject();

  // The count-down digit on a dark disc with a light ring.
  GameObject& countDown = ui::Element(canvas, "CountDown", {540, 700}, {300, 300});
  Panel(countDown, "Ring", {540, 700}, {300, 300}, {1, 1, 1, 0.55f}, 150);
  Panel(countDown, "Disc", {540, 700}, {270, 270}, {0.10f, 0.13f, 0.26f, 0.70f}, 135);
  gc._countDownNode = &countDown;
  gc._textCountDown =
      &Label(ui::Element(countDown, "TextCountDown", {540, 695}, {300, 300}), "3", 190);
  GameObject& adText = ui::Element(canvas, "AdNotAvailable", {540, 1400}, {760, 100});
  auto& adPanel = adText.AddComponent<Image>();
  adPanel.color = kInkPanel;
  adPanel.cornerRadius = 50;
  gc._adNotAvailableText = &Label(adText, "No ads available right now", 44);
  GameObject& levelInput = ui::Element(canvas, "LevelInput", {540, 1880}, {300, 60});
  gc._levelInputField = &levelInput.AddComponent<InputField>();

  GameObject& debug = CreateObject("Debug");
  auto& panel = debug.AddComponent<Test>();
  panel.toggle = &debug.AddComponent<Toggle>();
  panel.input = &debug.AddComponent<InputField>();
  debug.SetActive(false);  // opened from the settings view in development builds
}

}  // namespace qm
