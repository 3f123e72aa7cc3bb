// Asset lookup, the prefab cache of the runtime and the prefabs registered by code.
#include <algorithm>
#include <map>
#include <set>

#include "engine/core/runtime.h"
#include "engine/resources/prefab_data.h"
#include "platform/log.h"

namespace qm {
namespace {

// Loaded prefabs of one runtime and the builders registered by code.
struct PrefabCache {
  // Keyed by the path exactly as the caller spelled it. Only successful loads are stored, so a
  // prefab that failed is tried again on the next request.
  std::map<std::string, PrefabPtr, std::less<>> loaded;
  // Builders outlive ClearCache, which empties only `loaded`. A path cleared there is wrapped
  // again from its builder on the next load.
  std::map<std::string, std::function<void(GameObject&)>, std::less<>> code;
  std::vector<std::string> loading;  // paths being loaded, outermost first (cycle guard)
};

// Looks the cache up among the services of the current runtime and adds an empty one on first use,
// so no caller needs a set-up step.
PrefabCache& Cache() {
  Runtime& rt = Runtime::Get();
  if (auto* c = rt.Service<PrefabCache>()) return *c;
  return rt.AddService(std::make_unique<PrefabCache>());
}

// "a/b/c" gives "a/b". A path without a slash gives "", the name LoadAllPrefabs uses for the asset
// root.
std::string ParentFolder(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash));
}

std::string LastPart(std::string_view path) {
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Reads a JSON asset file strictly (resources::ReadJsonFile); nullopt after logging.
std::optional<nlohmann::json> ReadJsonAsset(const std::filesystem::path& file) {
  std::string error;
  std::optional<nlohmann::json> json = resources::ReadJsonFile(file, error);
  if (!json) log::Error(error);
  return json;
}

// Loads `path`; on failure returns nullptr and says why in `reason` (a file's own errors are
// logged as they are found).
PrefabPtr Load(const std::string& path, std::string& reason) {
  PrefabCache& cache = Cache();
  // A path still being compiled is not in `loaded` yet, so a cyclic reference gets past this test
  // and meets the cycle guard below.
  if (auto it = cache.loaded.find(path); it != cache.loaded.end()) return it->second;
  if (std::find(cache.loading.begin(), cache.loading.end(), path) != cache.loading.end()) {
    reason = "is part of a cycle:";
    // The message starts at the first occurrence, leaving out the paths that merely led to the
    // cycle. With `loading` = a, b, c and `path` = b it reads "is part of a cycle: b -> c -> b".
    auto first = std::find(cache.loading.begin(), cache.loading.end(), path);
    for (auto it = first; it != cache.loading.end(); ++it) reason += " " + *it + " ->";
    reason += " " + path;
    return nullptr;
  }
  // Code is looked up before files, so a registered builder hides a JSON file of the same path.
  // The builder is not run here, it only travels along in the prefab data.
  if (auto it = cache.code.find(path); it != cache.code.end()) {
    auto data = std::make_shared<detail::PrefabData>();
    data->path = path;
    data->where = "prefab \"" + path + "\" (built by code)";
    data->code = it->second;
    auto prefab = std::make_shared<const Prefab>(std::move(data));
    cache.loaded.emplace(path, prefab);
    return prefab;
  }
  std::filesystem::path file = resources::AssetFile(path, ".json");
  std::error_code ec;
  // With the error_code overload a file system error does not throw; it counts as "no such file".
  if (!std::filesystem::is_regular_file(file, ec)) {
    reason = "not found: no prefab registered by code and no file " + file.string();
    return nullptr;
  }
  std::optional<nlohmann::json> json = ReadJsonAsset(file);
  if (!json) {
    reason = "did not load (" + file.string() + " has errors)";
    return nullptr;
  }
  // The path must be on the stack only while it compiles. A return added between push and pop
  // would leave it there, and every later attempt to load it from a file would be reported as a
  // cycle.
  cache.loading.push_back(path);
  std::shared_ptr<const detail::PrefabData> data =
      detail::CompilePrefab(path, file, std::move(*json));
  cache.loading.pop_back();
  if (!data) {
    reason = "did not load (" + file.string() + " has errors)";
    return nullptr;
  }
  auto prefab = std::make_shared<const Prefab>(std::move(data));
  cache.loaded.emplace(path, prefab);
  return prefab;
}

}  // namespace

namespace detail {
// Hands the reason back instead of logging it, unlike LoadPrefab, so the caller decides how to
// report a broken reference.
PrefabPtr LoadForReference(const std::string& path, std::string& reason) {
  return Load(path, reason);
}
}  // namespace detail

namespace resources {

// The reasons from Load are phrased to follow the quoted path, as in: prefab "a/b" not found: no
// prefab registered by code and no file ...
PrefabPtr LoadPrefab(const std::string& path) {
  std::string reason;
  PrefabPtr prefab = Load(path, reason);
  if (!prefab) log::Error("prefab \"" + path + "\" " + reason);
  return prefab;
}

// Merges the file names and the registered names of one folder, without its subfolders, and loads
// them in natural order. A prefab that fails is logged by LoadPrefab and left out, so the result
// can be shorter than the list of names.
std::vector<PrefabPtr> LoadAllPrefabs(const std::string& folderIn, bool warnIfEmpty) {
  // Trailing slashes must go, because ParentFolder returns none: "items/" would match no
  // registered path and would give "items//name" as the cache key.
  std::string folder = folderIn;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  std::set<std::string> names;
  std::filesystem::path dir = Runtime::Get().options().assetDir / folder;
  std::error_code ec;
  // A missing folder is no error here, since its prefabs may all be built by code.
  if (std::filesystem::is_directory(dir, ec)) {
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
        names.insert(entry.path().stem().string());
  }
  // A name that exists both as a file and as a builder enters the set once, and Load then picks
  // the builder.
  for (const auto& [path, build] : Cache().code)
    if (ParentFolder(path) == folder) names.insert(LastPart(path));
  if (names.empty() && warnIfEmpty)
    log::Warning("no prefabs under \"" + folder + "\" (" + dir.string() + ")");

  // The set orders by bytes, which puts "item10" before "item2", so the names are sorted again
  // with NaturalLess.
  std::vector<std::string> sorted(names.begin(), names.end());
  std::sort(sorted.begin(), sorted.end(), NaturalLess);
  std::vector<PrefabPtr> out;
  out.reserve(sorted.size());
  for (const std::string& name : sorted)
    if (PrefabPtr p = LoadPrefab(folder.empty() ? name : folder + "/" + name))
      out.push_back(std::move(p));
  return out;
}

void RegisterPrefab(const std::string& path, std::function<void(GameObject& root)> build) {
  PrefabCache& cache = Cache();
  if (!build) {
    log::Error("prefab \"" + path + "\": RegisterPrefab needs a builder");
    return;
  }
  // emplace leaves an existing entry untouched, which is what makes the first builder win.
  if (!cache.code.emplace(path, std::move(build)).second) {
    log::Error("prefab \"" + path + "\" is registered by code twice; the first builder stays");
    return;
  }
  cache.loaded.erase(path);  // a file loaded before gives way to the code
}

// Prefabs already handed out stay alive through their shared pointers; later loads create new
// objects and read the files again.
void ClearCache() { Cache().loaded.clear(); }

// Nothing is cached here: each call reads and parses the file again.
std::optional<nlohmann::json> LoadJson(const std::string& path) {
  std::filesystem::path file = AssetFile(path, ".json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    log::Error("asset \"" + path + "\" not found: no file " + file.string());
    return std::nullopt;
  }
  return ReadJsonAsset(file);
}

// The extension may come with or without its dot and is added only if missing: "a/b" and
// "a/b.json" with "json" both give "a/b.json" under the asset folder. An empty extension leaves
// the path as it is.
std::filesystem::path AssetFile(const std::string& path, const std::string& ext) {
  std::string e = ext.empty() || ext[0] == '.' ? ext : "." + ext;
  std::string name = !e.empty() && path.ends_with(e) ? path : path + e;
  return Runtime::Get().options().assetDir / name;
}

// Orders digit runs by value and other characters by byte, so "item2" comes before "item10".
bool NaturalLess(std::string_view a, std::string_view b) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      size_t ie = i, je = j;
      while (ie < a.size() && digit(a[ie])) ++ie;
      while (je < b.size() && digit(b[je])) ++je;
      // Compare the runs as numbers: without leading zeros, the longer is larger.
      size_t iz = i, jz = j;
      while (iz + 1 < ie && a[iz] == '0') ++iz;
      while (jz + 1 < je && b[jz] == '0') ++jz;
      // Comparing the digits as text means a run of any length cannot overflow. "007" against "12"
      // becomes "7" against "12", and the shorter is smaller. The loops above keep the last digit,
      // so "000" becomes "0".
      std::string_view na = a.substr(iz, ie - iz), nb = b.substr(jz, je - jz);
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ie;
      j = je;
      continue;
    }
    // Compared as unsigned, so that bytes above 127 sort after ASCII whether or not the platform's
    // char is signed.
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  // At least one string is used up here, and the one with less left comes first: "item" before
  // "item2".
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  // Reached when the strings differ at most in leading zeros, like "a01" and "a1". The plain
  // comparison puts "a01" first, so different names never count as equal and the order stays
  // fixed.
  return a < b;
}

}  // namespace resources
}  // namespace qm
