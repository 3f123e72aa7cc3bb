/*
 * Spawns coin icons under a parent and animates them in two stages that share only the vector of
 * references: a 0.2 s burst, then a staggered flight after which each coin is reported, hidden and
 * destroyed.
 */
#include "ui/coin_flight.h"

#include <string>

#include "platform/random.h"
#include "platform/tween.h"
#include "ui/coin_icon.h"

namespace qm::ui {

std::vector<Ref<GameObject>> BurstCoins(GameObject& parent, int count, Vec2 start,
                                        float burstPixels) {
  std::vector<Ref<GameObject>> coins;
  for (int i = 0; i < count; ++i) {
    GameObject& coin = CoinIcon(parent, "Coin" + std::to_string(i), start, 180);
    coin.transform().SetLocalScale({0.4f, 0.4f, 0.4f});
    const float dx = random::Range(-0.4f, 0.4f) * burstPixels;
    const float dy = random::Range(-0.4f, 0.4f) * burstPixels;
    // With burstPixels at 100, dx and dy each fall between -40 and 40.
    tween::MoveLocal(coin, {dx, dy, 0}, 0.2f).SetEase(tween::Ease::OutSine);
    coins.emplace_back(&coin);
  }
  return coins;
}

void FlyCoins(const std::vector<Ref<GameObject>>& coins, Vec2 offset,
              std::function<void(GameObject* coin, size_t index)> onLanded) {
  for (size_t i = 0; i < coins.size(); ++i) {
    GameObject* coin = coins[i].get();
    if (!coin) continue;
    Ref<GameObject> ref = coin;
    // The delay grows with the index: coin 0 leaves at once and coin 9 after 0.45 s, so ten coins
    // take 1.45 s.
    tween::MoveLocal(*coin, {offset.x, -offset.y, 0}, 1)
        .SetEase(tween::Ease::OutSine)
        .SetDelay(static_cast<float>(i) * 0.05f)
        .OnComplete([ref, i, onLanded] {
          if (onLanded) onLanded(ref.get(), i);
          if (GameObject* c = ref.get()) {
            c->SetActive(false);
            Destroy(*c);
          }
        });
  }
}

}  // namespace qm::ui
