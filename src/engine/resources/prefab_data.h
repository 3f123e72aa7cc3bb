#pragma once
// The checked tree of a loaded prefab, shared by the loader (which fills it) and
// Prefab::Build (which builds objects from it). Nothing here is read from JSON any more:
// every value was parsed at load and waits in a FieldApplier.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace qm::detail {

struct PrefabComponent {
  std::shared_ptr<const ComponentType> type;
  bool enabled = true;
  struct Field {
    std::string name;
    FieldApplier apply;
  };
  std::vector<Field> fields;  // in file order
};

/// Fields set on a component inside a nested prefab's instance, after that instance has
/// been built with its own values and before anything wakes.
struct PrefabOverride {
  std::string object;  // path of names below the nested root ("Body/Wheel"); empty: the root
  int index = 0;       // the n-th component of the type on that object
  PrefabComponent component;
};

struct PrefabNode {
  std::string label;  // path in the tree ("Root/Saw 1"), for messages
  std::string name;   // empty for a nested prefab without a name of its own
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<bool> active;
  std::optional<Vec3> position, rotation, scale;
  PrefabPtr nested;  // the object is an instance of this prefab
  std::vector<PrefabComponent> components;
  std::vector<PrefabOverride> overrides;  // only with `nested`
  std::vector<int> children;
};

using TypeList = std::vector<std::shared_ptr<const ComponentType>>;

struct PrefabData {
  std::string path;            // asset path
  std::filesystem::path file;  // empty for a code prefab
  std::string where;           // how messages name it: the file, or the code prefab's path
  nlohmann::json json;
  std::vector<PrefabNode> nodes;  // depth-first, the root first
  std::function<void(GameObject&)> code;
  /// The root's component types in the order they are added; unset when code builds it.
  std::optional<TypeList> rootTypes;
};

/// Loads a prefab for a reference from another one. Returns nullptr with `reason` set when it
/// is missing or part of a cycle; a file with errors logs them itself.
PrefabPtr LoadForReference(const std::string& path, std::string& reason);

/// Checks a parsed file and builds its tree; nullptr after logging every error.
std::shared_ptr<const PrefabData> CompilePrefab(const std::string& path,
                                                const std::filesystem::path& file,
                                                nlohmann::json json);

}  // namespace qm::detail
