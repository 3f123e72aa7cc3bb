// The game scene "Main": camera and background, the level controller with its map slot and
// level-screen UI, the drawing input with its pen, the sound manager, the screen manager,
// the event system and the debug panel.
#include "startup/main_scene.h"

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

namespace qm {
namespace {

GameObject& UIElement(GameObject& parent, const std::string& name, Vec2 center, Vec2 size) {
  GameObject& obj = CreateObject(name);
  obj.transform().SetParent(&parent.transform(), false);
  auto& rect = obj.AddComponent<UIRect>();
  rect.center = center;
  rect.size = size;
  return obj;
}

TextLabel& Label(GameObject& obj, const std::string& text, float size) {
  auto& label = obj.AddComponent<TextLabel>();
  label.SetText(text);
  label.fontSize = size;
  return label;
}

Button& MakeButton(GameObject& parent, const std::string& name, Vec2 center, Vec2 size,
                   const std::string& caption, Color color) {
  GameObject& obj = UIElement(parent, name, center, size);
  auto& image = obj.AddComponent<Image>();
  image.color = color;
  image.cornerRadius = 28;
  Label(obj, caption, 44);
  return obj.AddComponent<Button>();
}

const char* const kSoundFiles[Config::SOUND_COUNT] = {
    "Sounds/button",     "Sounds/cannon",         "Sounds/coin",       "Sounds/explosion",
    "Sounds/flag_pop",   "Sounds/button_trigger", "Sounds/win",        "Sounds/race_completed",
    "Sounds/race_begin", "Sounds/race_start",     "Sounds/person_dead"};

}  // namespace

void BuildMainScene() {
  CreateObject("EventManager").AddComponent<EventManager>();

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
  bg._listOfBG_Sprite = {
      {{0.55f, 0.80f, 0.96f, 1}, {0.86f, 0.95f, 0.99f, 1}},  // morning sky
      {{0.99f, 0.76f, 0.55f, 1}, {1.00f, 0.92f, 0.80f, 1}},  // sunset
      {{0.62f, 0.86f, 0.76f, 1}, {0.90f, 0.97f, 0.90f, 1}},  // mint meadow
      {{0.74f, 0.70f, 0.94f, 1}, {0.93f, 0.90f, 1.00f, 1}},  // lavender dusk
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
  gc._textLevel = &Label(UIElement(canvas, "TextLevel", {540, 150}, {600, 110}), "Level  1", 72);
  Button& replay =
      MakeButton(canvas, "BtnReplay", {110, 150}, {150, 150}, "R", {1, 0.82f, 0.25f, 1});
  replay.AddListener([&gc] { gc.OnClickReplay(); });
  Button& shop =
      MakeButton(canvas, "BtnShop", {970, 150}, {150, 150}, "Shop", {0.3f, 0.8f, 0.5f, 1});
  shop.AddListener([&gc] { gc.OnClickShop(); });
  gc._btnShop = &shop.gameObject();
  GameObject& badge = UIElement(shop.gameObject(), "NotifyShop", {1030, 90}, {40, 40});
  badge.AddComponent<Image>().color = {1, 0.25f, 0.25f, 1};
  gc._notifyShop = &badge;
  Button& setting =
      MakeButton(canvas, "BtnSetting", {970, 320}, {150, 150}, "Set", {0.6f, 0.6f, 0.9f, 1});
  setting.AddListener([&gc] { gc.OnClickSetting(); });
  gc._btnSetting = &setting.gameObject();
  Button& skip =
      MakeButton(canvas, "BtnSkip", {540, 1650}, {420, 140}, "Skip level", {1, 0.5f, 0.3f, 1});
  skip.AddListener([&gc] { gc.OnClickSkip(); });
  gc._btnSkip = &skip.gameObject();
  Button& noThanks =
      MakeButton(canvas, "BtnNoThanks", {540, 1800}, {300, 90}, "No thanks", {0.8f, 0.8f, 0.8f, 1});
  noThanks.AddListener([&gc] { gc.OnClickNoThanks(); });
  gc._btnNoThanks = &noThanks.gameObject();
  GameObject& countDown = UIElement(canvas, "CountDown", {540, 700}, {300, 300});
  gc._countDownNode = &countDown;
  gc._textCountDown =
      &Label(UIElement(countDown, "TextCountDown", {540, 700}, {300, 300}), "3", 220);
  GameObject& adText = UIElement(canvas, "AdNotAvailable", {540, 1400}, {700, 100});
  gc._adNotAvailableText = &Label(adText, "No ads available right now", 48);
  GameObject& levelInput = UIElement(canvas, "LevelInput", {540, 1880}, {300, 60});
  gc._levelInputField = &levelInput.AddComponent<InputField>();

  GameObject& debug = CreateObject("Debug");
  auto& panel = debug.AddComponent<Test>();
  panel.toggle = &debug.AddComponent<Toggle>();
  panel.input = &debug.AddComponent<InputField>();
  debug.SetActive(false);  // opened from the settings view in development builds
}

}  // namespace qm
