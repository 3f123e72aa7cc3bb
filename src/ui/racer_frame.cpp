/*
 * Builds a racer's card and fills it with data. The builder creates the shapes and stores
 * references to them in the component; the setters write through those references and skip the
 * ones that are gone. The level label is shared by the level and the finishing place, so the later
 * call decides what it shows. A bot's card at the start hides its name behind a loading indicator,
 * and a coroutine swaps them back after a short wait.
 */
#include "ui/racer_frame.h"

#include "platform/random.h"
#include "ui/ui_parts.h"

namespace qm {
namespace {
// Bot avatars: flag colours, indexed by the caller's avatar index.
constexpr std::array<Color, 6> kBotAvatars{{{0.26f, 0.52f, 0.96f, 1},
                                            {0.30f, 0.78f, 0.44f, 1},
                                            {1.0f, 0.76f, 0.22f, 1},
                                            {0.64f, 0.42f, 0.90f, 1},
                                            {0.98f, 0.56f, 0.24f, 1},
                                            {0.24f, 0.76f, 0.80f, 1}}};
}  // namespace

void RacerFrame::SetInfoRacerFrame(bool isPlayer, const std::string& name, int level,
                                   int avatarIndex, int order, bool isBegin) {
  _order = order;
  _isPlayerFrame = isPlayer;
  _nameString = name;
  _isBegin = isBegin;
  if (Image* frame = _frameImage.get()) frame->color = _listFrameSprite[isPlayer ? 0 : 1];
  TextLabel* label = _name.get();
  // A bot named "12" is shown as "Player#12", while _nameString keeps the bare "12".
  if (label) label->SetText(isPlayer ? name : "Player#" + name);
  if (_isBegin && !isPlayer) {
    if (label) label->gameObject().SetActive(false);
    if (GameObject* l = _loading.get()) l->SetActive(true);
    // The wait is drawn for each card, so cards filled together reveal their names at different
    // moments.
    StartSequence(WaitFakeLoading(random::Range(0.7f, 1.3f)));
  } else {
    // Restores the label and hides the dots, which matters when a card is filled again after a
    // start.
    if (label) label->gameObject().SetActive(true);
    if (GameObject* l = _loading.get()) l->SetActive(false);
  }
  SetLevel(level);
  // A bot's index outside the colour table leaves the avatar's colour as it was.
  if (Image* avatar = _avatar.get()) {
    if (isPlayer) {
      avatar->color = _playerAvatar;
    } else if (avatarIndex >= 0 && static_cast<size_t>(avatarIndex) < kBotAvatars.size()) {
      avatar->color = kBotAvatars[static_cast<size_t>(avatarIndex)];
    }
  }
}

void RacerFrame::SetLevel(int level) {
  _levelIndex = level;
  if (TextLabel* label = _level.get()) label->SetText("Level " + std::to_string(level));
}

// The index counts from 0 for the winner, so 1 gives "2nd place". Other values, 0 included, leave
// the text alone; the guard also keeps the null first entry from being used.
void RacerFrame::SetSTT(int index) {
  static const char* kPlaces[] = {nullptr, "2nd place", "3rd place", "4th place"};
  if (index < 1 || index > 3) return;
  if (TextLabel* label = _level.get()) label->SetText(kPlaces[index]);
}

// The references are read after the wait, since the label or the dots may be destroyed in the
// meantime. The name then grows from almost nothing to full size over 0.7 s.
Sequence RacerFrame::WaitFakeLoading(float time) {
  co_await WaitSeconds(time);
  if (TextLabel* label = _name.get()) {
    label->gameObject().SetActive(true);
    label->transform().SetLocalScale({0.001f, 0.001f, 0.001f});
    tween::Scale(label->gameObject(), 1, 0.7f).SetEase(tween::Ease::OutSine);
  }
  if (GameObject* l = _loading.get()) l->SetActive(false);
}

void BuildRacerFrame(GameObject& root) {
  auto& card = root.AddComponent<RacerFrame>();
  const Vec2 c{540, 960};
  auto& rect = root.AddComponent<UIRect>();
  rect.center = c;
  rect.size = {860, 180};
  ui::Panel(root, "Shadow", c + Vec2{0, 10}, {860, 180}, ui::kShadow, 40);
  // White is only the starting colour; SetInfoRacerFrame picks one from the list set below.
  card._frameImage = &ui::Panel(root, "Frame", c, {860, 180}, {1, 1, 1, 1}, 40);
  card._listFrameSprite = {Color{1.0f, 0.86f, 0.42f, 1}, Color{0.90f, 0.92f, 0.98f, 1}};
  // A 140 disc under the 120 avatar leaves a white ring 10 pixels wide.
  ui::Panel(root, "AvatarRim", c + Vec2{-330, 0}, {140, 140}, {1, 1, 1, 1}, 70);
  card._avatar = &ui::Panel(root, "Avatar", c + Vec2{-330, 0}, {120, 120}, card._playerAvatar, 60);
  const Color ink{0.18f, 0.20f, 0.32f, 1};
  card._name = &ui::Label(ui::Element(root, "Name", c + Vec2{-40, -30}, {400, 70}), "", 50, ink);
  card._level = &ui::Label(ui::Element(root, "Level", c + Vec2{-40, 40}, {400, 60}), "", 40,
                           {0.40f, 0.42f, 0.55f, 1});
  // The loading indicator: three dots in place of the name.
  GameObject& loading = ui::Element(root, "Loading", c + Vec2{-40, -30}, {200, 70});
  // The dots sit at -80, -40 and 0 from the card's centre, so the row is centred at -40, as the
  // name is.
  for (int k = 0; k < 3; ++k)
    ui::Panel(loading, "Dot", c + Vec2{-80.0f + 40.0f * static_cast<float>(k), -30}, {26, 26},
              {0.55f, 0.58f, 0.70f, 1}, 13);
  card._loading = &loading;
}

}  // namespace qm
