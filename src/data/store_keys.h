#pragma once
// The store keys the game itself defines, with the type each is read as, so that tools can
// write a value the way the game will read it.
#include <string_view>

namespace qm {

enum class StoreKeyType {
  Int,    // a 32-bit integer
  YesNo,  // an integer, 1 (yes) or 0 (no)
  Text,   // a string
};

struct StoreKey {
  std::string_view key;
  StoreKeyType type;
};

/// The game's own key of that name, or nullptr for a key the game does not define.
const StoreKey* FindStoreKey(std::string_view key);

/// How a type is named in messages: "an integer", "a yes/no integer (0 or 1)", "text".
std::string_view DescribeStoreKeyType(StoreKeyType type);

}  // namespace qm
