/*
 * Pairs each store key with the type its value is read as, in a table built at compile time. A
 * lookup by name gives the entry, and its type can then be turned into words for a message.
 */
#include "data/store_keys.h"

#include <algorithm>
#include <array>

#include "core/config.h"

namespace qm {

namespace {

using T = StoreKeyType;

// Every key the game reads or writes: the player's progress and settings, the drawing
// input's first-draw mark, and the advert layer's switches, counters and remote values.
constexpr std::array kKeys = {
    StoreKey{Config::IS_SOUND, T::YesNo},
    StoreKey{Config::TUTORIAL_INDEX, T::Int},
    StoreKey{Config::IS_VIBRATION, T::YesNo},
    StoreKey{Config::CURRENT_LEVEL, T::Int},
    StoreKey{Config::COIN, T::Int},
    StoreKey{Config::IS_SHOP_HINT, T::YesNo},
    StoreKey{Config::CAR_SKIN_DATA, T::Text},
    StoreKey{Config::CAR_TRAIL_DATA, T::Text},
    StoreKey{Config::CURRENT_CAR_SKIN, T::Int},
    StoreKey{Config::CURRENT_CAR_TRAIL, T::Int},
    StoreKey{"start_game", T::Int},
    StoreKey{"hien_qc", T::YesNo},
    StoreKey{"remote_check_qc", T::YesNo},
    StoreKey{"mediation_enable_ad", T::YesNo},
    StoreKey{"af_inters_displayed_times", T::Int},
    StoreKey{"IS_NEW_USER_DF", T::Int},
    StoreKey{"ads_interval", T::Int},
    StoreKey{"ads_local_show", T::Int},
    StoreKey{"resume_ads", T::YesNo},
    StoreKey{"is_mrec_admob", T::Int},
    StoreKey{"show_collap_ad", T::YesNo},
    StoreKey{"collap_interval", T::Int},
    StoreKey{"time_reload_collap_ad", T::Int},
    StoreKey{"show_open_ads", T::YesNo},
    StoreKey{"show_open_ads_first_open", T::YesNo},
};

}  // namespace

// Names are compared exactly, case included: "current_Level" is found and "current_level" gives
// nullptr. The pointer leads into the constant table, so it stays valid for the whole run and must
// not be freed.
const StoreKey* FindStoreKey(std::string_view key) {
  const auto* it =
      std::find_if(kKeys.begin(), kKeys.end(), [&](const StoreKey& k) { return k.key == key; });
  return it == kKeys.end() ? nullptr : &*it;
}

std::string_view DescribeStoreKeyType(StoreKeyType type) {
  // There is no default case, so a compiler can warn when a new type is not handled; the return
  // after the switch covers values outside the enumeration.
  switch (type) {
    case StoreKeyType::Int:
      return "an integer";
    case StoreKeyType::YesNo:
      return "a yes/no integer (0 or 1)";
    case StoreKeyType::Text:
      return "text";
  }
  return "an unknown type";
}

}  // namespace qm
