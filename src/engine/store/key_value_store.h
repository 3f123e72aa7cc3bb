#pragma once
// The SQLite-backed store behind platform/store.h.
//
// One file holds one table of (key, type, int value, text value). Every value is also kept in
// memory, loaded at open and updated after each write commits, so reads never touch the disk
// and the file stays the truth. Each write is its own committed transaction.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qm {

class Runtime;

class KeyValueStore {
 public:
  /// Opens (or creates) the store file, creating its folder when missing. Never fails: a file
  /// that is not a usable database is moved aside to `<name>.broken-<N>` and a fresh store
  /// takes its place; when no file can be used at all the store keeps nothing and every
  /// write reports failure. Problems are logged with the file's path.
  static std::unique_ptr<KeyValueStore> Open(std::filesystem::path file);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  const std::filesystem::path& file() const { return file_; }
  /// False when no file could be opened: reads give defaults and writes fail.
  bool isBacked() const { return db_ != nullptr; }

  /// The integer under key, or defaultValue when absent or holding a string.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// The string under key, or defaultValue when absent or holding an integer.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  bool HasKey(std::string_view key) const;
  /// Every value, sorted by key.
  std::vector<store::Entry> List() const;

  /// Each write returns once committed. On failure it logs the key, the file and the reason,
  /// returns false and leaves the previous value in place (memory matches the file).
  bool SetInt(std::string_view key, int value);
  bool SetString(std::string_view key, std::string_view value);
  /// Removes key; true when the key is absent afterwards.
  bool DeleteKey(std::string_view key);

 private:
  using Value = std::variant<int, std::string>;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  struct ConnectResult;

  explicit KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {}
  ConnectResult Connect();
  void Disconnect(bool checkpoint);
  int LoadAll();  // an SQLite result code
  bool Put(std::string_view key, Value value);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
};

/// The player data folder: $XDG_DATA_HOME/quillmarsh, else $HOME/.local/share/quillmarsh.
std::filesystem::path DefaultDataDir();
/// The store file inside a data folder.
std::filesystem::path StoreFileIn(const std::filesystem::path& dataDir);
/// Opens the store in the runtime's data folder (its default when unset) and registers it,
/// so that the qm::store functions act on it.
KeyValueStore& AddStoreService(Runtime& runtime);

}  // namespace qm
