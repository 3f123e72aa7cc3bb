/*
 * Builds the consent form as one tree of UI objects: a dimming root over the whole canvas, a card
 * on it, and on the card a badge, the text and two buttons. Each button carries its own copy of
 * the answer callback with its choice bound in. The form does not close itself; it reports the
 * press and leaves the rest to the caller.
 */
#include "services/desktop_consent_form.h"

#include <string>

#include "platform/ui_build.h"

namespace qm::services {
namespace {

// A line of text as wide as given, as tall as its font needs.
TextLabel& Text(GameObject& parent, const std::string& name, Vec2 center, float width,
                const std::string& text, float fontSize, Color color) {
  return ui::Text(parent, name, center, {width, fontSize * 1.4f}, text, fontSize, color);
}

Button& FormButton(GameObject& parent, const std::string& name, Vec2 center,
                   const std::string& caption, Color face, Color text) {
  // Half the height, 66, is passed as the corner radius, which makes the button a pill.
  const Vec2 size{760, 132};
  Image& image = ui::Panel(parent, name, center, size, face, size.y / 2);
  // The caption uses the button's own centre because rectangles hold canvas positions, not offsets
  // from the parent.
  Text(image.gameObject(), "Caption", center, size.x, caption, 54, text);
  return image.gameObject().AddComponent<Button>();
}

constexpr Color kInk{0.12f, 0.14f, 0.22f, 1};
constexpr Color kMuted{0.32f, 0.35f, 0.45f, 1};

}  // namespace

GameObject& BuildConsentForm(std::function<void(bool)> answer) {
  GameObject& root = CreateObject(kConsentFormName);
  DontDestroyOnLoad(root);
  root.AddComponent<UICanvas>().sortingOrder = kConsentFormSortingOrder;
  auto& screen = root.AddComponent<UIRect>();
  screen.center = {540, 960};
  screen.size = {1080, 1920};
  root.AddComponent<Image>().color = {0.02f, 0.03f, 0.08f, 0.72f};
  // The dimmed screen takes every press that misses the card's buttons: the game below
  // cannot be drawn on while the question is open.
  Button& blocker = root.AddComponent<Button>();
  blocker.sinksWhenPressed = false;

  // The same size as the card but centred 18 pixels lower, so its bottom edge at 1518 shows below
  // the card's at 1500.
  ui::Panel(root, "Shadow", {540, 998}, {940, 1040}, {0, 0, 0, 0.35f}, 48);
  Image& card = ui::Panel(root, "Card", {540, 980}, {940, 1040}, {0.98f, 0.97f, 0.94f, 1}, 48);
  GameObject& c = card.gameObject();
  ui::Panel(c, "Badge", {540, 570}, {150, 150}, {0.20f, 0.55f, 0.85f, 1}, 75);
  Text(c, "BadgeMark", {540, 570}, 150, "i", 96, {1, 1, 1, 1});
  Text(c, "Title", {540, 700}, 860, "Adverts and your data", 66, kInk);
  const char* lines[] = {
      "Quillmarsh is free to play because",
      "it shows adverts. With your consent,",
      "our advert partners may use data from",
      "this device to choose the adverts.",
      "Without it, you play just the same,",
      "with no adverts. Your answer is kept",
      "on this device.",
  };
  float y = 790;
  for (const char* line : lines) {
    Text(c, "Text", {540, y}, 860, line, 36, kMuted);
    y += 50;
  }
  // Makes a listener without arguments for one choice. Both layers capture by value, since the
  // press comes long after this function has returned; an empty answer is skipped at that moment.
  auto answerWith = [answer](bool consented) {
    return [answer, consented] {
      if (answer) answer(consented);
    };
  };
  FormButton(c, kConsentButtonName, {540, 1210}, "Consent", {0.16f, 0.62f, 0.36f, 1}, {1, 1, 1, 1})
      .AddListener(answerWith(true));
  FormButton(c, kRefuseButtonName, {540, 1370}, "Do not consent", {0.86f, 0.87f, 0.90f, 1}, kInk)
      .AddListener(answerWith(false));
  return root;
}

}  // namespace qm::services
