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

/// How a store file is opened.
enum class StoreAccess {
  /// The player's save: created when missing, every write committed to the file.
  Durable,
  /// A private throwaway folder (a tool run): as Durable, but nothing waits for the disk.
  Scratch,
  /// Inspection only: creates, moves and writes nothing; a missing file is an empty store.
  ReadOnly,
};

class KeyValueStore {
 public:
  /// Opens the store file; unless read-only, creates it and its folder when missing. Never
  /// fails. Only a damaged file (not a database, a failed integrity check, a database of
  /// another program) is moved aside, byte for byte, to `<name>.broken-<N>` and a fresh
  /// store takes its place; read-only, it is left where it is. Any other problem (a file
  /// or folder that cannot be read or written, a folder where the file should be, a lock
  /// held by another program) leaves every file as it is: the store keeps nothing, writes
  /// report failure and openError() says why. Problems are logged with the file's path.
  static std::unique_ptr<KeyValueStore> Open(std::filesystem::path file,
                                             StoreAccess access = StoreAccess::Durable);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  const std::filesystem::path& file() const { return file_; }
  /// False when no file is open: reads give defaults and writes fail.
  bool isBacked() const { return db_ != nullptr; }
  /// Why the store could not use its file, naming the file and the cause; empty when it
  /// opened (or, read-only, when there is no save yet).
  const std::string& openError() const { return openError_; }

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

  KeyValueStore(std::filesystem::path file, StoreAccess access)
      : file_(std::move(file)), access_(access) {}
  void OpenFile();
  void Refuse(std::string why);
  /// `madeHere`: the file did not exist and this open creates it (a scratch store only).
  ConnectResult Connect(bool madeHere);
  int SetUpScratch();                                     // an SQLite result code
  int PrepareWrites();                                    // an SQLite result code
  int CheckSchema(bool& hasTable, std::string& problem);  // an SQLite result code
  void Disconnect(bool checkpoint);
  int LoadAll();  // an SQLite result code
  bool Put(std::string_view key, Value value);

  std::filesystem::path file_;
  StoreAccess access_;
  std::string openError_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
};

/// The player data folder: $XDG_DATA_HOME/quillmarsh, else $HOME/.local/share/quillmarsh.
std::filesystem::path DefaultDataDir();
/// The data folder to use: the one given, or the default when none is.
std::filesystem::path DataDirOrDefault(const std::filesystem::path& given);
/// The store file inside a data folder.
std::filesystem::path StoreFileIn(const std::filesystem::path& dataDir);
/// Opens the store in the runtime's data folder (its default when unset) and registers it,
/// so that the qm::store functions act on it. A folder marked as scratch in the runtime's
/// options is opened without waits for the disk.
KeyValueStore& AddStoreService(Runtime& runtime);

}  // namespace qm
