/*
 * Composes icons from rounded panels and turned bars. Each function first makes an element that
 * bounds the icon, then hangs the shapes under it, so moving, scaling or destroying the returned
 * object affects the whole icon. Shapes are placed in the same coordinates as the icon's centre,
 * not relative to the element, and their measures are fractions of the size. The order of creation
 * matters, because later shapes cover earlier ones.
 */
#include "ui/coin_icon.h"

#include "ui/ui_parts.h"

namespace qm::ui {
namespace {

// A thin bar turned by `degrees` (counter-clockwise on screen) about its own centre.
Image& Bar(GameObject& parent, const std::string& name, Vec2 center, Vec2 size, Color color,
           float degrees) {
  // A corner radius of half the height rounds the bar's ends fully.
  Image& bar = Panel(parent, name, center, size, color, size.y / 2);
  bar.transform().SetLocalEulerAngles({0, 0, degrees});
  return bar;
}

// Draws a white bar and a slightly smaller red one over it, from upper left to lower right. At
// size 100 the bars are 14 and 9 thick, so 2.5 pixels of white show along each side and part the
// red from the white icon beneath.
void Strike(GameObject& icon, Vec2 center, float size) {
  Bar(icon, "StrikeRim", center, {size * 1.05f, size * 0.14f}, {1, 1, 1, 1}, -45);
  Bar(icon, "Strike", center, {size, size * 0.09f}, {0.92f, 0.20f, 0.24f, 1}, -45);
}

}  // namespace

GameObject& CoinIcon(GameObject& parent, const std::string& name, Vec2 center, float size) {
  GameObject& coin = Element(parent, name, center, {size, size});
  Panel(coin, "Rim", center, {size, size}, {0.86f, 0.56f, 0.08f, 1}, size / 2);
  // Each radius is half of its panel's side, which turns the square into a disc.
  Panel(coin, "Face", center, {size * 0.8f, size * 0.8f}, {1.0f, 0.80f, 0.22f, 1}, size * 0.4f);
  Panel(coin, "Inner", center, {size * 0.5f, size * 0.5f}, {0.96f, 0.66f, 0.12f, 1}, size / 4);
  // Negative offsets go left and up, since y grows downward here.
  Panel(coin, "Shine", center + Vec2{-size * 0.16f, -size * 0.18f}, {size * 0.22f, size * 0.12f},
        {1, 1, 1, 0.7f}, size * 0.06f);
  return coin;
}

GameObject& LockIcon(GameObject& parent, const std::string& name, Vec2 center, float size) {
  GameObject& lock = Element(parent, name, center, {size, size});
  const Color body{0.30f, 0.32f, 0.42f, 1};
  Panel(lock, "Shackle", center + Vec2{0, -size * 0.18f}, {size * 0.56f, size * 0.6f}, body,
        size * 0.28f);
  // The white hole over the dark shackle leaves an arch. At size 100 the shackle spans -48 to 12
  // around the centre and the hole -34 to 10; the body, drawn next from -12 down, hides both lower
  // ends.
  Panel(lock, "Hole", center + Vec2{0, -size * 0.12f}, {size * 0.32f, size * 0.44f}, {1, 1, 1, 1},
        size * 0.16f);
  Panel(lock, "Body", center + Vec2{0, size * 0.16f}, {size * 0.8f, size * 0.56f},
        {1.0f, 0.72f, 0.18f, 1}, size * 0.1f);
  Panel(lock, "Key", center + Vec2{0, size * 0.14f}, {size * 0.12f, size * 0.22f}, body,
        size * 0.06f);
  return lock;
}

GameObject& TickIcon(GameObject& parent, const std::string& name, Vec2 center, float size) {
  GameObject& tick = Element(parent, name, center, {size, size});
  Panel(tick, "Rim", center, {size, size}, {1, 1, 1, 1}, size / 2);
  Panel(tick, "Disc", center, {size * 0.84f, size * 0.84f}, {0.20f, 0.72f, 0.36f, 1}, size * 0.42f);
  // The short bar falls to the right and the long one rises to the right. At size 100 the first
  // ends near (-3, 17) and the second starts near (-8, 17), so their thick ends overlap at the
  // elbow.
  Bar(tick, "Short", center + Vec2{-size * 0.14f, size * 0.06f}, {size * 0.3f, size * 0.12f},
      {1, 1, 1, 1}, -45);
  Bar(tick, "Long", center + Vec2{size * 0.08f, -size * 0.02f}, {size * 0.5f, size * 0.12f},
      {1, 1, 1, 1}, 50);
  return tick;
}

GameObject& HandIcon(GameObject& parent, const std::string& name, Vec2 tip, float size) {
  // The hand is laid out from the finger tip, so the caller can point it at a target; the centre
  // is derived from that.
  const Vec2 center = tip + Vec2{size * 0.1f, size * 0.55f};
  GameObject& hand = Element(parent, name, center, {size, size * 1.2f});
  const Color skin{1.0f, 0.86f, 0.72f, 1};
  const Color edge{0.42f, 0.26f, 0.20f, 1};
  // Each skin shape lies on a larger dark one that shows as its outline. The finger's centre is
  // 0.22 of the size below the tip and its height is 0.44, so its top edge falls exactly on the
  // tip. The palm comes later and covers the finger's base.
  Panel(hand, "FingerEdge", tip + Vec2{0, size * 0.22f}, {size * 0.26f, size * 0.5f}, edge,
        size * 0.13f);
  Panel(hand, "Finger", tip + Vec2{0, size * 0.22f}, {size * 0.18f, size * 0.44f}, skin,
        size * 0.09f);
  Panel(hand, "PalmEdge", center + Vec2{0, size * 0.1f}, {size * 0.66f, size * 0.56f}, edge,
        size * 0.2f);
  Panel(hand, "Palm", center + Vec2{0, size * 0.1f}, {size * 0.58f, size * 0.48f}, skin,
        size * 0.17f);
  Panel(hand, "Cuff", center + Vec2{0, size * 0.45f}, {size * 0.6f, size * 0.18f},
        {0.30f, 0.50f, 0.95f, 1}, size * 0.06f);
  return hand;
}

GameObject& SpeakerIcon(GameObject& parent, const std::string& name, Vec2 center, float size,
                        bool on) {
  GameObject& icon = Element(parent, name, center, {size, size});
  const Color ink{1, 1, 1, 1};
  Panel(icon, "Box", center + Vec2{-size * 0.22f, 0}, {size * 0.22f, size * 0.34f}, ink,
        size * 0.04f);
  Panel(icon, "Cone", center + Vec2{-size * 0.06f, 0}, {size * 0.2f, size * 0.62f}, ink,
        size * 0.06f);
  if (on) {
    Bar(icon, "Wave1", center + Vec2{size * 0.2f, 0}, {size * 0.08f, size * 0.3f}, ink, 0);
    Bar(icon, "Wave2", center + Vec2{size * 0.34f, 0}, {size * 0.08f, size * 0.5f}, ink, 0);
  } else {
    Strike(icon, center, size * 0.9f);
  }
  return icon;
}

GameObject& VibrateIcon(GameObject& parent, const std::string& name, Vec2 center, float size,
                        bool on) {
  GameObject& icon = Element(parent, name, center, {size, size});
  const Color ink{1, 1, 1, 1};
  Panel(icon, "Phone", center, {size * 0.4f, size * 0.68f}, ink, size * 0.07f);
  Panel(icon, "Screen", center, {size * 0.28f, size * 0.48f}, {0.45f, 0.45f, 0.85f, 1},
        size * 0.03f);
  if (on) {
    // Mirrors the marks on both sides. At size 100 they stand 32 and 43 pixels from the centre,
    // outside the phone's half width of 20, and the outer ones are shorter.
    for (int side : {-1, 1}) {
      const float s = static_cast<float>(side);
      Bar(icon, side < 0 ? "MarkL1" : "MarkR1", center + Vec2{s * size * 0.32f, 0},
          {size * 0.07f, size * 0.3f}, ink, 0);
      Bar(icon, side < 0 ? "MarkL2" : "MarkR2", center + Vec2{s * size * 0.43f, 0},
          {size * 0.07f, size * 0.18f}, ink, 0);
    }
  } else {
    Strike(icon, center, size * 0.9f);
  }
  return icon;
}

}  // namespace qm::ui
