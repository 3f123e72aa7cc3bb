// The qm::store functions of platform/store.h, acting on the runtime's KeyValueStore.
#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/core/runtime.h"
#include "engine/store/key_value_store.h"
#include "platform/log.h"
#include "platform/store.h"

namespace qm {

KeyValueStore& AddStoreService(Runtime& runtime) {
  const RuntimeOptions& options = runtime.options();
  const StoreAccess access = options.scratchDataDir ? StoreAccess::Scratch : StoreAccess::Durable;
  return runtime.AddService(
      KeyValueStore::Open(StoreFileIn(DataDirOrDefault(options.dataDir)), access));
}

namespace store {

namespace {

// The current runtime's store; without one, logs once per runtime (and once after the last
// runtime ended) so a missing registration is noticed without flooding the log.
KeyValueStore* Current(std::string_view call, std::string_view key = {}) {
  const bool exists = Runtime::Exists();
  if (exists)
    if (auto* s = Runtime::Get().Service<KeyValueStore>()) return s;

  // Warned for: (a runtime existed, the runtime generation at the time).
  static std::mutex mutex;
  static std::optional<std::pair<bool, uint64_t>> warnedFor;
  const std::pair<bool, uint64_t> now{exists, Runtime::Generation()};
  std::lock_guard lock(mutex);
  if (warnedFor != now) {
    warnedFor = now;
    std::string what(call);
    if (!key.empty()) what += "('" + std::string(key) + "')";
    log::Error("store: " + what +
               (exists ? " called but no store is registered with the runtime"
                       : " called with no runtime") +
               "; reads give defaults and nothing is saved");
  }
  return nullptr;
}

}  // namespace

int GetInt(std::string_view key, int defaultValue) {
  auto* s = Current("GetInt", key);
  return s ? s->GetInt(key, defaultValue) : defaultValue;
}

void SetInt(std::string_view key, int value) {
  if (auto* s = Current("SetInt", key)) s->SetInt(key, value);
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
  auto* s = Current("GetString", key);
  return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}

void SetString(std::string_view key, std::string_view value) {
  if (auto* s = Current("SetString", key)) s->SetString(key, value);
}

bool HasKey(std::string_view key) {
  auto* s = Current("HasKey", key);
  return s && s->HasKey(key);
}

void DeleteKey(std::string_view key) {
  if (auto* s = Current("DeleteKey", key)) s->DeleteKey(key);
}

std::vector<Entry> List() {
  auto* s = Current("List");
  return s ? s->List() : std::vector<Entry>{};
}

}  // namespace store
}  // namespace qm
