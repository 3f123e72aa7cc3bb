#pragma once
// The player's saved values: integers and strings under string keys, kept across runs.
//
// Every function acts on the store registered with the current runtime. Reads are served
// from memory; each write is committed to disk before it returns. Without a registered
// store the functions log one error and behave as an empty store that keeps nothing.
#include <string>
#include <string_view>
#include <vector>

namespace qm::store {

/// One saved value, as the tools list it.
struct Entry {
  enum class Type { Int, String };
  std::string key;
  Type type = Type::Int;
  int intValue = 0;         // meaningful when type is Int
  std::string stringValue;  // meaningful when type is String
};

/// The integer under key, or defaultValue when absent or holding a string.
int GetInt(std::string_view key, int defaultValue = 0);
/// Saves an integer under key (replacing a string held there).
void SetInt(std::string_view key, int value);
/// The string under key, or defaultValue when absent or holding an integer.
std::string GetString(std::string_view key, std::string_view defaultValue = "");
/// Saves a string under key (replacing an integer held there).
void SetString(std::string_view key, std::string_view value);
/// True when key holds a value of either type.
bool HasKey(std::string_view key);
/// Removes key; nothing happens when it is absent.
void DeleteKey(std::string_view key);
/// Every saved value, sorted by key.
std::vector<Entry> List();

}  // namespace qm::store
