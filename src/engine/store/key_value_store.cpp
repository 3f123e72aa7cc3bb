#include "engine/store/key_value_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/log.h"

// Durability: the file runs in WAL mode with synchronous=NORMAL. A commit appends its pages
// to the -wal file with write(2) before the write call returns, so once SetInt/SetString
// return, the value is in the operating system's hands and survives the game process being
// killed at any moment. The WAL is only fsync'ed at checkpoints, so a power cut or kernel
// crash may lose the last few commits (never corrupt the file). We accept that: an fsync per
// write costs milliseconds, while the game saves on every coin and level, and losing the last
// seconds of progress to a power cut is a fair price.
//
// A scratch store (a tool run in a private folder deleted afterwards) keeps its journal in
// memory and never syncs: nothing there has to outlive the process.

namespace fs = std::filesystem;

namespace qm {

namespace {

constexpr int kBusyTimeoutMs = 1000;  // another program (the prefs tool) may hold the lock briefly
constexpr int kMaxBrokenCopies = 10000;
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'string')),"
    " int_value INTEGER,"
    " text_value TEXT"
    ") WITHOUT ROWID";
constexpr const char* kPut =
    "INSERT INTO entries (key, type, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value,"
    " text_value = excluded.text_value";
constexpr const char* kDelete = "DELETE FROM entries WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, type, int_value, text_value FROM entries";

std::string Describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (SQLite code " + std::to_string(rc) + ")";
}

std::string_view ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  if (!text) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(s, column))};
}

// Runs one statement to the end; *firstText receives the first column of the first row.
int RunStatement(sqlite3* db, const char* sql, std::string* firstText) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (first && firstText) *firstText = ColumnText(s, 0);
    first = false;
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool PathTaken(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(fs::path p, std::string_view suffix) {
  p += suffix;
  return p;
}

// Renames without ever replacing an existing file; returns 0 or an errno value.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // This file system cannot refuse atomically; the data folder is ours, so check then rename.
  if (PathTaken(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

struct MoveAsideResult {
  fs::path target;    // where the file went; empty when it could not be moved
  std::string error;  // why the file or one of its side files could not be moved
};

// Moves a bad store file and its side files to `<name>.broken-<N>` (sides keep their suffix
// after it, so the set still opens together), picking the first N that is free for all.
MoveAsideResult MoveAside(const fs::path& file) {
  for (int n = 1; n <= kMaxBrokenCopies; ++n) {
    const fs::path target = WithSuffix(file, ".broken-" + std::to_string(n));
    bool taken = PathTaken(target);
    for (const char* side : kSideSuffixes) taken = taken || PathTaken(WithSuffix(target, side));
    if (taken) continue;
    if (int err = RenameNoReplace(file, target)) {
      if (err == EEXIST) continue;
      return {{}, "cannot rename it to " + target.string() + ": " + std::strerror(err)};
    }
    MoveAsideResult result{target, {}};
    for (const char* side : kSideSuffixes) {
      const fs::path from = WithSuffix(file, side);
      if (!PathTaken(from)) continue;
      if (int err = RenameNoReplace(from, WithSuffix(target, side)))
        result.error += "cannot move " + from.string() + " aside: " + std::strerror(err) + "; ";
    }
    return result;
  }
  return {{}, "every name up to .broken-" + std::to_string(kMaxBrokenCopies) + " is taken"};
}

// How an attempt to open the file ended.
enum class Status { Ok, Damaged, InUse, ReadOnly, Failed };

// What a failed SQLite call says about the file. Only codes that report the bytes
// themselves count as damage; everything else is about access, and leaves the file alone.
Status Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Status::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Status::InUse;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return Status::ReadOnly;
    default:
      return Status::Failed;
  }
}

// The store file, its side files or its folder when one of them is what stops the open:
// SQLite's own message says only "unable to open database file".
std::string FindAccessProblem(const fs::path& file) {
  auto problemWith = [](const fs::path& p) -> std::string {
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (st.type() == fs::file_type::not_found) return {};
    if (ec) return p.string() + ": " + ec.message();
    if (fs::is_directory(st)) return p.string() + " is a folder, not a file";
    if (!fs::is_regular_file(st)) return p.string() + " is not a regular file";
    if (access(p.c_str(), R_OK | W_OK) != 0) return p.string() + ": " + std::strerror(errno);
    return {};
  };
  if (auto why = problemWith(file); !why.empty()) return why;
  for (const char* side : kSideSuffixes)
    if (auto why = problemWith(WithSuffix(file, side)); !why.empty()) return why;
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (access(dir.c_str(), W_OK | X_OK) != 0)
    return "its folder " + dir.string() + " cannot be written: " + std::strerror(errno);
  return {};
}

}  // namespace

struct KeyValueStore::ConnectResult {
  Status status = Status::Ok;
  std::string reason;
  // The -wal file was made by this open: it holds nothing of anyone's, so closing may fold
  // it (a no-op) and remove it with the -shm, leaving the folder as it was found.
  bool madeLog = false;
};

std::unique_ptr<KeyValueStore> KeyValueStore::Open(fs::path file, StoreAccess access) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(std::move(file), access));
  store->OpenFile();
  return store;
}

void KeyValueStore::Refuse(std::string why) {
  openError_ = std::move(why);
  log::Error("store: " + openError_ +
             (access_ == StoreAccess::ReadOnly ? "" : "; progress will not be saved this run"));
}

void KeyValueStore::OpenFile() {
  const std::string name = file_.string();
  std::error_code ec;
  const fs::file_status st = fs::status(file_, ec);
  const bool absent = st.type() == fs::file_type::not_found;
  if (!absent && ec) return Refuse("cannot look at " + name + ": " + ec.message());
  if (!absent && !fs::is_regular_file(st)) {
    // Never set aside: a folder here holds something that is not ours to move.
    return Refuse(
        name + (fs::is_directory(st) ? " is a folder, not a save file" : " is not a regular file"));
  }
  if (absent) {
    const fs::path dir = file_.parent_path();
    // The data folder, or the nearest part of its path that exists, must be a folder.
    for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
      const fs::file_status partStatus = fs::status(p, ec);
      if (!fs::exists(partStatus)) {
        if (p == p.parent_path()) break;
        continue;
      }
      if (!fs::is_directory(partStatus))
        return Refuse("the data folder " + dir.string() + " for " + name +
                      " cannot be used: " + p.string() + " is a file, not a folder");
      break;
    }
    if (access_ == StoreAccess::ReadOnly) return;  // no save yet: an empty store
    if (!dir.empty() && !fs::is_directory(dir, ec)) fs::create_directories(dir, ec);
    if (ec)
      return Refuse("cannot create the data folder " + dir.string() + " for " + name + ": " +
                    ec.message());
  }

  // A scratch store lives in a private folder made for this run: a missing file is created
  // by this open and cannot hold anything to check or load.
  const bool scratch = access_ == StoreAccess::Scratch;
  const ConnectResult first = Connect(/*madeHere=*/absent && scratch);
  if (first.status == Status::Ok) return;
  Disconnect(/*checkpoint=*/first.madeLog);
  switch (first.status) {
    case Status::InUse:
      return Refuse(name + " is locked by another program (" + first.reason + ")");
    case Status::ReadOnly:
      return Refuse(name + " cannot be written (" + first.reason + ")");
    case Status::Failed:
      return Refuse("cannot open " + name + ": " + first.reason);
    default:
      break;
  }
  const std::string damaged = name + " is not a usable progress database (" + first.reason + ")";
  if (access_ == StoreAccess::ReadOnly)
    return Refuse(damaged + "; it is left as it is until the game sets it aside");
  if (!PathTaken(file_)) return Refuse("cannot open " + name + ": " + first.reason);
  const MoveAsideResult moved = MoveAside(file_);
  if (moved.target.empty() || !moved.error.empty())
    return Refuse(damaged + " and could not be set aside: " + moved.error);
  log::Error("store: " + damaged + "; moved it to " + moved.target.string() +
             " and started a fresh store");
  const ConnectResult fresh = Connect(/*madeHere=*/scratch);
  if (fresh.status != Status::Ok) {
    Disconnect(/*checkpoint=*/fresh.madeLog);
    Refuse("cannot start a fresh store at " + name + ": " + fresh.reason);
  }
}

KeyValueStore::~KeyValueStore() { Disconnect(/*checkpoint=*/true); }

KeyValueStore::ConnectResult KeyValueStore::Connect(bool madeHere) {
  ConnectResult result;
  auto fail = [&](int rc, const char* step) {
    result.status = Classify(rc);
    result.reason = std::string(step) + ": " + Describe(db_, rc);
    if (result.status == Status::Failed || result.status == Status::ReadOnly) {
      if (const int err = db_ ? sqlite3_system_errno(db_) : 0)
        result.reason += ", " + std::string(std::strerror(err));
      if (std::string where = FindAccessProblem(file_); !where.empty())
        result.reason = where + "; " + result.reason;
    }
    return result;
  };
  auto refuseWrites = [&](std::string why) {
    result.status = Status::ReadOnly;
    result.reason = std::move(why);
    return result;
  };

  const bool readOnly = access_ == StoreAccess::ReadOnly;
  // Read-only still opens for writing (without creating): a reader alone on a WAL file
  // then folds and removes the side files its read created, leaving the folder as it was.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (!readOnly) flags |= SQLITE_OPEN_CREATE;
  result.madeLog = !PathTaken(WithSuffix(file_, "-wal"));
  int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "open");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  if (madeHere) {
    // Nothing to check, lock or read: the table statement below is the first write, and any
    // access problem with the new file shows there.
    if ((rc = SetUpScratch()) != SQLITE_OK) return fail(rc, "scratch journal");
    if ((rc = RunStatement(db_, kCreateTable, nullptr)) != SQLITE_OK) return fail(rc, "table");
    if ((rc = PrepareWrites()) != SQLITE_OK) return fail(rc, "write statements");
    return result;
  }

  // Check before anything writes to the file (not even the journal mode, which lives in its
  // header), so a damaged or foreign file is set aside exactly as it was found.
  std::string check;
  if ((rc = RunStatement(db_, "PRAGMA quick_check", &check)) != SQLITE_OK)
    return fail(rc, "integrity check");
  if (check != "ok") {
    result.status = Status::Damaged;
    result.reason = "integrity check: " + check;
    return result;
  }
  bool hasTable = false;
  std::string schemaProblem;
  if ((rc = CheckSchema(hasTable, schemaProblem)) != SQLITE_OK) return fail(rc, "reading tables");
  if (!schemaProblem.empty()) {
    result.status = Status::Damaged;
    result.reason = schemaProblem;
    return result;
  }
  if (readOnly) {
    if (hasTable && (rc = LoadAll()) != SQLITE_OK) return fail(rc, "reading values");
    return result;
  }

  if (sqlite3_db_readonly(db_, "main") == 1)
    return refuseWrites("the file or its folder is read-only");
  // Taking the write lock finds what reading does not: a side file that cannot be written.
  if ((rc = RunStatement(db_, "BEGIN IMMEDIATE", nullptr)) != SQLITE_OK)
    return fail(rc, "taking the write lock");
  if ((rc = RunStatement(db_, "ROLLBACK", nullptr)) != SQLITE_OK)
    return fail(rc, "releasing the write lock");

  if (access_ == StoreAccess::Scratch) {
    // Thrown away after the run: a journal in memory and no syncs.
    if ((rc = SetUpScratch()) != SQLITE_OK) return fail(rc, "scratch journal");
  } else {
    std::string mode;
    if ((rc = RunStatement(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
      return fail(rc, "journal mode");
    if (mode != "wal")
      log::Warning("store: " + file_.string() + " cannot use WAL journaling (mode is " + mode +
                   "); writes will be slower");
    if ((rc = RunStatement(db_, "PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK)
      return fail(rc, "synchronous mode");
  }
  if ((rc = RunStatement(db_, kCreateTable, nullptr)) != SQLITE_OK) return fail(rc, "table");
  if ((rc = PrepareWrites()) != SQLITE_OK) return fail(rc, "write statements");
  if ((rc = LoadAll()) != SQLITE_OK) return fail(rc, "reading values");
  return result;
}

int KeyValueStore::SetUpScratch() {
  // Nobody else opens a private folder's store: the file lock is taken once and kept,
  // instead of a round of lock calls and journal checks for every write.
  int rc = RunStatement(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr);
  if (rc == SQLITE_OK) rc = RunStatement(db_, "PRAGMA journal_mode=MEMORY", nullptr);
  if (rc == SQLITE_OK) rc = RunStatement(db_, "PRAGMA synchronous=OFF", nullptr);
  return rc;
}

int KeyValueStore::PrepareWrites() {
  int rc = sqlite3_prepare_v3(db_, kPut, -1, SQLITE_PREPARE_PERSISTENT, &put_, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_prepare_v3(db_, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
}

int KeyValueStore::CheckSchema(bool& hasTable, std::string& problem) {
  // A usable file holds nothing yet (a new or empty file) or exactly the entries table.
  hasTable = false;
  std::vector<std::string> others;
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT type, name FROM sqlite_schema ORDER BY name", -1, &s,
                              nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const std::string_view type = ColumnText(s, 0), name = ColumnText(s, 1);
    if (type == "table" && name == "entries")
      hasTable = true;
    else if (type == "index" && name.starts_with("sqlite_autoindex_entries_"))
      continue;  // the key index of an entries table (judged by its columns below)
    else
      others.push_back(std::string(type) + " '" + std::string(name) + "'");
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return rc;
  if (!others.empty()) {
    problem = "it holds another program's data:";
    for (size_t i = 0; i < others.size() && i < 5; ++i) problem += (i ? ", " : " ") + others[i];
    if (others.size() > 5) problem += " and " + std::to_string(others.size() - 5) + " more";
    return SQLITE_OK;
  }
  if (!hasTable) return SQLITE_OK;

  const std::vector<std::string> expected = {"key", "type", "int_value", "text_value"};
  std::vector<std::string> columns;
  if ((rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('entries')", -1, &s,
                               nullptr)) != SQLITE_OK)
    return rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) columns.emplace_back(ColumnText(s, 0));
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return rc;
  if (columns != expected) {
    problem = "its entries table has the columns";
    for (size_t i = 0; i < columns.size(); ++i) problem += (i ? ", " : " ") + columns[i];
    problem += " instead of key, type, int_value, text_value";
  }
  return SQLITE_OK;
}

int KeyValueStore::LoadAll() {
  values_.clear();
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::string key(ColumnText(s, 0));
    const std::string_view type = ColumnText(s, 1);
    if (type == "int" && sqlite3_column_type(s, 2) == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(s, 2);
      if (v >= INT_MIN && v <= INT_MAX) {
        values_.emplace(std::move(key), static_cast<int>(v));
        continue;
      }
    } else if (type == "string") {
      values_.emplace(std::move(key), std::string(ColumnText(s, 3)));
      continue;
    }
    log::Warning("store: " + file_.string() + ": ignoring key '" + key +
                 "', whose value is not a 32-bit integer or a string");
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) {
    values_.clear();
    return rc;
  }
  return SQLITE_OK;
}

void KeyValueStore::Disconnect(bool checkpoint) {
  sqlite3_finalize(put_);
  sqlite3_finalize(delete_);
  put_ = delete_ = nullptr;
  if (db_) {
    // A file being set aside must stay as it was: do not fold its WAL into it on close.
    if (!checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  values_.clear();
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

std::vector<store::Entry> KeyValueStore::List() const {
  std::vector<store::Entry> out;
  {
    std::lock_guard lock(mutex_);
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
      store::Entry e;
      e.key = key;
      if (const int* i = std::get_if<int>(&value)) {
        e.type = store::Entry::Type::Int;
        e.intValue = *i;
      } else {
        e.type = store::Entry::Type::String;
        e.stringValue = std::get<std::string>(value);
      }
      out.push_back(std::move(e));
    }
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return out;
}

bool KeyValueStore::SetInt(std::string_view key, int value) { return Put(key, Value(value)); }

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  return Put(key, Value(std::string(value)));
}

bool KeyValueStore::Put(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  auto failed = [&](const std::string& why) {
    log::Error("store: could not save key '" + std::string(key) + "' to " + file_.string() + ": " +
               why);
    return false;
  };
  if (!put_) return failed(db_ ? "the store is open read-only" : "no store file is open");
  const std::string* text = std::get_if<std::string>(&value);
  if (key.size() > INT_MAX || (text && text->size() > INT_MAX)) return failed("value too large");

  sqlite3_reset(put_);
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (text) {
    sqlite3_bind_text(put_, 2, "string", -1, SQLITE_STATIC);
    sqlite3_bind_null(put_, 3);
    sqlite3_bind_text(put_, 4, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
  } else {
    sqlite3_bind_text(put_, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int(put_, 3, std::get<int>(value));
    sqlite3_bind_null(put_, 4);
  }
  const int rc = sqlite3_step(put_);
  std::string why = rc == SQLITE_DONE ? std::string() : Describe(db_, rc);
  sqlite3_reset(put_);
  sqlite3_clear_bindings(put_);  // the bound key and text belong to the caller
  if (rc != SQLITE_DONE) return failed(why);

  if (auto it = values_.find(key); it != values_.end())
    it->second = std::move(value);
  else
    values_.emplace(std::string(key), std::move(value));
  return true;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return true;
  if (!delete_) {
    log::Error("store: could not delete key '" + std::string(key) + "' from " + file_.string() +
               ": " + (db_ ? "the store is open read-only" : "no store file is open"));
    return false;
  }
  sqlite3_reset(delete_);
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(delete_);
  std::string why = rc == SQLITE_DONE ? std::string() : Describe(db_, rc);
  sqlite3_reset(delete_);
  sqlite3_clear_bindings(delete_);
  if (rc != SQLITE_DONE) {
    log::Error("store: could not delete key '" + std::string(key) + "' from " + file_.string() +
               ": " + why);
    return false;
  }
  values_.erase(it);
  return true;
}

}  // namespace qm
