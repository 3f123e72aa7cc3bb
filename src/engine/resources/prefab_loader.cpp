// Checks a prefab file and turns it into a PrefabData tree.
//
// Pass 1 walks the objects: placement, tag, layer, ids, nested prefabs and the component
// types. Pass 2 reads the component fields, once every id of the file is known (a reference
// may point forwards) and every object's component types are known (a Ref<T> must find a T).
// Every error is recorded with its place; any error means the prefab does not load.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/resources/prefab_data.h"
#include "platform/log.h"

namespace qm::detail {
namespace {

// Bounds layers given as numbers, so the highest index accepted is 31. A layer given by name is
// resolved by the registry instead and does not meet this check.
constexpr int kLayerCount = 32;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }
// "cars/Saw" gives "Saw", a path without a slash comes back whole, and one that ends in a slash
// gives an empty string.
std::string LastPart(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
// Such keys are skipped in objects, components and overrides. The JSON reader refuses a repeated
// key, so two notes in one object need different keys, such as "//" and "// 2".
bool IsComment(std::string_view key) { return key.starts_with("//"); }

// Serves a single Run: nodes, ids and errors pile up in the members and are not reset. It hands
// itself to ReadValue and to the field bindings as their FieldReader, so what they report through
// Error carries the position held in node_, override_, component_, field_ and items_. Code that
// moves on to another place must update those members first, or messages point at the wrong spot.
class Compiler final : public FieldReader {
 public:
  Compiler(const std::string& path, const std::filesystem::path& file, nlohmann::json json)
      : registry_(Components()), data_(std::make_shared<PrefabData>()) {
    data_->path = path;
    data_->file = file;
    data_->where = file.string();
    // The document must stay unchanged in data_ until pass 2 is over, because each Pending entry
    // points into it.
    data_->json = std::move(json);
  }

  std::shared_ptr<const PrefabData> Run() {
    const nlohmann::json& root = data_->json;
    if (!root.is_object()) {
      Error("the root must be an object, got " + Describe(root));
    } else {
      ParseNode(root, -1);
      // Pass 2 runs even when pass 1 has recorded errors, so one load reports the problems of
      // both.
      for (const Pending& p : pending_) CompileFields(p);
      node_ = -1;
      // Node 0 exists here, since ParseNode adds the root before anything else. The result may
      // still be unset, when the root is an instance of a prefab built by code.
      if (errors_.empty()) data_->rootTypes = TypesOf(0);
    }
    if (errors_.empty()) return data_;
    for (const std::string& e : errors_) log::Error(e);
    return nullptr;
  }

  // --- FieldReader ---------------------------------------------------------------------

  void Error(std::string message) override { errors_.push_back(Location() + message); }
  // Items form a stack, so an element of a list within a list reads "item 1: item 0: ". Each
  // EnterItem needs its LeaveItem, or later messages keep the stale index.
  void EnterItem(size_t index) override { items_.push_back(index); }
  void LeaveItem() override { items_.pop_back(); }

  bool ReadObjectRef(const nlohmann::json& v, ObjectRef& out,
                     const ComponentQuery* query) override {
    // Null is a valid reference to nothing, so it succeeds.
    if (v.is_null()) {
      out = {};
      return true;
    }
    const std::string* text = v.is_string() ? &v.get_ref<const std::string&>() : nullptr;
    if (!text || !text->starts_with('#') || text->size() < 2) {
      Error("expected an object reference \"#id\" (or null), got " + Describe(v));
      return false;
    }
    std::string id = text->substr(1);
    int index = 0;
    if (id.ends_with(']')) {
      auto open = id.find('[');
      std::string digits = open == std::string::npos ? "" : id.substr(open + 1);
      digits.pop_back();
      if (open == std::string::npos || open == 0 || digits.empty() || digits.size() > 4 ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        Error("expected \"#id\" or \"#id[n]\", got " + Describe(v));
        return false;
      }
      // At most four digits get this far, so the value is 9999 or less and stoi cannot overflow.
      // For "#saw[1]" the index is 1 and the id shrinks to "saw".
      index = std::stoi(digits);
      id.resize(open);
    }
    auto found = ids_.find(id);
    if (found == ids_.end()) {
      Error("unknown object id " + Quote("#" + id));
      return false;
    }
    // Set before the component checks below, so callers must go by the return value and not by
    // whether `out` was filled.
    out = {found->second, index};
    // No query means the field wants the object itself. With a query it wants the index-th
    // component that the query accepts, counted from 0.
    if (!query) {
      if (index != 0) {
        Error(Quote(*text) + ": an object reference takes no component index");
        return false;
      }
      return true;
    }
    // Relies on pass 1 having listed the components of every object, including those that come
    // later in the file.
    std::optional<TypeList> types = TypesOf(found->second);
    if (!types) return true;  // a prefab built by code: checked when it is built
    int matching = static_cast<int>(std::count_if(
        types->begin(), types->end(), [&](const auto& t) { return query->accepts(*t); }));
    // With two matching components, indices 0 and 1 pass. Index 2 fails and is reported counted
    // from one: "has 2 Saw, not 3".
    if (matching > index) return true;
    std::string target =
        Quote("#" + id) + " (object " + Quote(data_->nodes[found->second].label) + ")";
    std::string type = registry_.NameOf(*query->type);
    if (index == 0)
      Error(target + " has no " + type);
    else
      Error(target + " has " + std::to_string(matching) + " " + type + ", not " +
            std::to_string(index + 1));
    return false;
  }

  bool ReadPrefab(const nlohmann::json& v, PrefabPtr& out) override {
    // Null counts as success with no prefab, while a path that fails to load returns false, so
    // `out` alone does not tell the two apart.
    if (v.is_null()) {
      out = nullptr;
      return true;
    }
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
      Error("expected an asset path, got " + Describe(v));
      return false;
    }
    const std::string& path = v.get_ref<const std::string&>();
    std::string reason;
    out = LoadForReference(path, reason);
    // The reason is worded to continue this sentence, after the quoted path.
    if (!out) Error("prefab " + Quote(path) + " " + reason);
    return out != nullptr;
  }

  bool ReadEnum(const nlohmann::json& v, std::type_index type, int64_t& out) override {
    if (v.is_string()) {
      const std::string& name = v.get_ref<const std::string&>();
      // Names are looked up for this enum type only. A number takes the branch below and is not
      // compared with the known names here.
      if (auto value = registry_.EnumValue(type, name)) {
        out = *value;
        return true;
      }
      std::string known = registry_.EnumNames(type);
      Error("unknown value " + Quote(name) + " of " + registry_.NameOf(type) +
            (known.empty() ? " (it has no names: give an integer)" : " (known: " + known + ")"));
      return false;
    }
    if (v.is_number()) return ReadValue(v, out, *this);
    Error("expected an integer or a value name, got " + Describe(v));
    return false;
  }

 private:
  // Work left for pass 2. It holds indices and not pointers to the node or component, because
  // those vectors still grow during pass 1 and would move their elements.
  struct Pending {
    int node;
    size_t slot;  // in the node's components, or its overrides
    // Points into data_->json, which owns the text and outlives the pending list's use in Run.
    const nlohmann::json* body;
    bool isOverride = false;
    size_t item = 0;  // the override's place in its list, for messages
  };

  std::string Location() const {
    // Only the parts that are set appear, from the outermost inwards, for example: object
    // "Root/Saw (2)": component "Car": field "speed": item 3. The position is read when the error
    // is recorded, not when it is logged.
    std::string out = data_->where + ": ";
    if (node_ >= 0) out += "object " + Quote(data_->nodes[node_].label) + ": ";
    if (override_) out += "overrides item " + std::to_string(*override_) + ": ";
    if (!component_.empty()) out += "component " + Quote(component_) + ": ";
    if (!field_.empty()) out += "field " + Quote(field_) + ": ";
    for (size_t i : items_) out += "item " + std::to_string(i) + ": ";
    return out;
  }

  // The object's name: its own, else (nested) its prefab's root name, else its id, else a
  // default; the root defaults to the asset's last path part.
  std::string NameOf(const nlohmann::json& j, bool isRoot) const {
    // Runs before the fields are checked, hence the type tests: a "name" that is a number is
    // passed over here and reported later by ParseObjectField. For a nested prefab the name comes
    // from the path as written, as that prefab has not been loaded yet.
    if (auto it = j.find("name"); it != j.end() && it->is_string()) return it->get<std::string>();
    if (auto it = j.find("prefab"); it != j.end() && it->is_string())
      return LastPart(it->get<std::string>());
    if (auto it = j.find("id"); it != j.end() && it->is_string()) return it->get<std::string>();
    return isRoot ? LastPart(data_->path) : "GameObject";
  }

  // Adds the object and then its children, depth first, so a node's index is its place in that
  // order and the root is 0. The recursion grows data_->nodes, which may move the nodes, so code
  // here goes back through the index and keeps no reference across a call.
  void ParseNode(const nlohmann::json& j, int parent, int depth = 0) {
    const int index = static_cast<int>(data_->nodes.size());
    data_->nodes.emplace_back();
    std::string name = NameOf(j, parent < 0);
    std::string label = name;
    if (parent >= 0) {
      PrefabNode& p = data_->nodes[parent];
      p.children.push_back(index);
      // Siblings of the same name are told apart by their rank: "Saw", "Saw (2)".
      int rank = ++siblingNames_[{parent, name}];
      // The rank goes into the label only; the name stored for the built object stays "Saw".
      label = p.label + "/" + name + (rank > 1 ? " (" + std::to_string(rank) + ")" : "");
    }
    data_->nodes[index].label = label;
    node_ = index;
    // Left empty for a nested prefab without a name of its own. The builder sets only non-empty
    // names, so such an instance keeps the name its own root was built with.
    if (j.contains("name") || !j.contains("prefab")) data_->nodes[index].name = name;

    // Children wait until the other keys are done. Parsing them at once would move node_ and
    // field_ to a child, and errors in the remaining keys would be blamed on it.
    const nlohmann::json* children = nullptr;
    for (const auto& [key, value] : j.items()) {
      if (IsComment(key)) continue;
      field_ = key;
      if (key == "children") {
        if (value.is_array())
          children = &value;
        else
          Error("expected a list of objects, got " + Describe(value));
      } else if (key == "components") {
        ParseComponents(index, value);
      } else if (key == "overrides") {
        ParseOverrides(index, j, value);
      } else {
        ParseObjectField(index, key, value);
      }
    }
    field_.clear();
    if (!children) return;
    // The root has depth 0, so a limit of 3 would allow depths 0, 1 and 2 and refuse children
    // below depth 2. An empty list is accepted at the limit. The check also bounds the recursion
    // here and that of the builder over one prefab's nodes.
    if (depth + 1 >= resources::kMaxObjectDepth && !children->empty()) {
      node_ = index;
      field_ = "children";
      Error("objects nest at most " + std::to_string(resources::kMaxObjectDepth) +
            " deep (the root and its children, grandchildren...)");
      field_.clear();
      return;
    }
    for (size_t i = 0; i < children->size(); ++i) {
      const nlohmann::json& child = (*children)[i];
      if (!child.is_object()) {
        // Parsing an earlier sibling has left node_ on that sibling or one of its descendants, so
        // it is pointed back at the parent before reporting.
        node_ = index;
        field_ = "children";
        EnterItem(i);
        Error("expected an object, got " + Describe(child));
        LeaveItem();
        field_.clear();
        continue;
      }
      ParseNode(child, index, depth + 1);
    }
  }

  void ParseObjectField(int index, const std::string& key, const nlohmann::json& value) {
    // The optional members are set only when the key is present and readable. An absent key
    // therefore differs from a default: the builder leaves the nested prefab's own tag, layer or
    // placement alone.
    PrefabNode& n = data_->nodes[index];
    if (key == "name") {
      // The value is read just to report a wrong type; ParseNode has already stored the name.
      std::string s;
      ReadValue(value, s, *this);
    } else if (key == "tag") {
      std::string s;
      if (ReadValue(value, s, *this)) n.tag = s;
    } else if (key == "layer") {
      ParseLayer(n, value);
    } else if (key == "active") {
      bool b = true;
      if (ReadValue(value, b, *this)) n.active = b;
    } else if (key == "position") {
      Vec3 p;
      if (ReadValue(value, p, *this)) n.position = p;
    } else if (key == "rotation") {
      // 90 becomes {0, 0, 90}. An array must have all three angles, so [0, 90] is an error.
      if (value.is_number()) {
        float z = 0;
        if (ReadAngle(value, z)) n.rotation = Vec3{0, 0, z};
      } else if (value.is_array() && value.size() == 3) {
        Vec3 r;
        if (ReadValue(value, r, *this)) n.rotation = r;
      } else {
        Error("expected degrees about z or [x, y, z], got " + Describe(value));
      }
    } else if (key == "scale") {
      // 2 becomes {2, 2, 2} and [2, 3] becomes {2, 3, 1}. The missing z is filled with 1, because
      // a scale of 0 would flatten the object along z.
      if (value.is_number()) {
        float s = 0;
        if (ReadCoordinate(value, s)) n.scale = Vec3{s, s, s};
      } else if (value.is_array() && (value.size() == 2 || value.size() == 3)) {
        Vec3 s;
        if (ReadValue(value, s, *this)) n.scale = Vec3{s.x, s.y, value.size() == 3 ? s.z : 1.0f};
      } else {
        Error("expected a number, [x, y] or [x, y, z], got " + Describe(value));
      }
    } else if (key == "id") {
      ParseId(index, value);
    } else if (key == "prefab") {
      PrefabPtr nested;
      if (!value.is_null() && ReadPrefab(value, nested)) data_->nodes[index].nested = nested;
    } else {
      Error(
          "unknown field (object fields: name, tag, layer, active, position, rotation, "
          "scale, id, prefab, overrides, components, children)");
    }
  }

  // One number in the range of coordinates (a uniform scale).
  bool ReadCoordinate(const nlohmann::json& value, float& out) {
    // Both limits are inclusive. The message below spells them out as text, so it has to change
    // together with kMaxCoordinate.
    if (!ReadValue(value, out, *this)) return false;
    if (std::fabs(out) <= resources::kMaxCoordinate) return true;
    Error("expected a number from -100000 to 100000, got " + Describe(value));
    return false;
  }
  // Degrees about z, in the same range as the [x, y, z] form.
  bool ReadAngle(const nlohmann::json& value, float& out) { return ReadCoordinate(value, out); }

  void ParseLayer(PrefabNode& n, const nlohmann::json& value) {
    if (value.is_string()) {
      // A negative result means that no layer has this name.
      int layer = registry_.ResolveLayer(value.get<std::string>());
      if (layer < 0)
        Error("unknown layer " + Describe(value));
      else
        n.layer = layer;
      return;
    }
    // Read as 64 bits and checked before it is narrowed to int; otherwise 4294967296 could wrap
    // round to layer 0.
    int64_t layer = 0;
    if (!value.is_number()) {
      Error("expected a layer name or index, got " + Describe(value));
    } else if (ReadValue(value, layer, *this)) {
      if (layer < 0 || layer >= kLayerCount)
        Error("layer indices run from 0 to " + std::to_string(kLayerCount - 1) + ", got " +
              Describe(value));
      else
        n.layer = static_cast<int>(layer);
    }
  }

  void ParseId(int index, const nlohmann::json& value) {
    std::string id;
    if (!ReadValue(value, id, *this)) return;
    // These characters have a meaning in references: ReadObjectRef strips the leading '#' and
    // takes a closing ']' as the end of a component index, so an id containing them could not be
    // referred to reliably.
    if (id.empty() || id.starts_with('#') || id.find_first_of("[]") != std::string::npos) {
      Error("an id is a non-empty name without '#', '[' or ']' (references add the '#'), got " +
            Describe(value));
      return;
    }
    // emplace keeps the first owner of a duplicate id, which is the object the message names.
    auto [it, added] = ids_.emplace(id, index);
    if (!added)
      Error("duplicate id " + Quote(id) + " (also on object " +
            Quote(data_->nodes[it->second].label) + ")");
  }

  void ParseComponents(int index, const nlohmann::json& list) {
    if (!list.is_array()) {
      Error("expected a list of components, got " + Describe(list));
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const nlohmann::json& c = list[i];
      // c.end() only gives `type` a value when the item is not an object. The test below checks
      // is_object first, so it is not dereferenced then.
      auto type = c.is_object() ? c.find("type") : c.end();
      if (!c.is_object() || type == c.end() || !type->is_string()) {
        EnterItem(i);
        Error(c.is_object() ? std::string("a component needs a \"type\" name")
                            : "expected a component object, got " + Describe(c));
        LeaveItem();
        continue;
      }
      // Cleared so that messages name the component and not the "components" key. The key is put
      // back at the end of the loop body, for a malformed item that may follow.
      field_.clear();
      component_ = type->get<std::string>();
      if (auto t = registry_.Find(component_); !t) {
        // Nothing is queued for an unknown type, so its fields go unchecked. It is also left out
        // of the object's types, and a reference to it can then raise a second error in pass 2.
        Error("unknown component type");
      } else {
        PrefabComponent pc;
        pc.type = t;
        if (auto e = c.find("enabled"); e != c.end()) {
          field_ = "enabled";
          ReadValue(*e, pc.enabled, *this);
        }
        PrefabNode& n = data_->nodes[index];
        // File order is kept: the builder adds components in this order, and indices such as
        // "#saw[1]" count along it.
        n.components.push_back(std::move(pc));
        pending_.push_back({index, n.components.size() - 1, &c});
      }
      component_.clear();
      field_ = "components";
    }
  }

  // "overrides": [{"type": "Car", "object": "Body", "index": 0, "<field>": value...}]
  // sets fields of components that a nested prefab's instance already has.
  void ParseOverrides(int index, const nlohmann::json& node, const nlohmann::json& list) {
    // Looks at the raw key and not at the node's `nested`: nlohmann's default objects iterate in
    // sorted key order, so "overrides" is handled before "prefab" and `nested` is not set yet.
    auto prefab = node.find("prefab");
    if (prefab == node.end() || prefab->is_null()) {
      Error("overrides set fields inside a nested prefab: the object needs a \"prefab\"");
      return;
    }
    if (!list.is_array()) {
      Error("expected a list of overrides, got " + Describe(list));
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const nlohmann::json& o = list[i];
      override_ = i;
      field_.clear();
      if (auto pending = ParseOverride(o)) {
        PrefabNode& n = data_->nodes[index];
        // The builder applies overrides in list order, so when two set the same field of one
        // component, the later one is applied last.
        n.overrides.push_back(std::move(*pending));
        // Slot and item can differ, because rejected overrides are not stored. If item 0 is bad
        // and item 1 is good, the good one has slot 0 but is still reported as item 1.
        pending_.push_back({index, n.overrides.size() - 1, &o, /*isOverride=*/true, i});
      }
    }
    override_.reset();
    field_ = "overrides";
  }

  // The target of one override; its fields are read with the components' (pass 2).
  std::optional<detail::PrefabOverride> ParseOverride(const nlohmann::json& o) {
    auto type = o.is_object() ? o.find("type") : o.end();
    if (!o.is_object() || type == o.end() || !type->is_string()) {
      Error(o.is_object() ? std::string("an override needs the \"type\" of the component")
                          : "expected an override object, got " + Describe(o));
      return std::nullopt;
    }
    detail::PrefabOverride ov;
    ov.component.type = registry_.Find(type->get<std::string>());
    if (!ov.component.type) {
      Error("unknown component type " + Describe(*type));
      return std::nullopt;
    }
    component_ = ov.component.type->name();
    // Collects the outcome of both "object" and "index", so that mistakes in each are reported
    // before the override is dropped.
    bool ok = true;
    if (auto it = o.find("object"); it != o.end()) {
      field_ = "object";
      ok = ReadValue(*it, ov.object, *this);
    }
    if (auto it = o.find("index"); it != o.end()) {
      field_ = "index";
      int64_t n = 0;
      if (!ReadValue(*it, n, *this)) {
        ok = false;
      } else if (n < 0 || n > 9999) {
        Error("expected a component index from 0 to 9999, got " + Describe(*it));
        ok = false;
      }
      // Reached with an out-of-range number too, but `ok` is false by then and the whole override
      // is discarded below.
      ov.index = static_cast<int>(n);
    }
    component_.clear();
    field_.clear();
    if (!ok) return std::nullopt;
    return ov;
  }

  // An override of the nested root must find its component there (an object inside the
  // nested prefab is found, or reported, when the instance is built).
  void CheckOverrideTarget(const Pending& p) {
    const PrefabNode& n = data_->nodes[p.node];
    const detail::PrefabOverride& ov = n.overrides[p.slot];
    // Skipped when the target lies below the root, when the nested prefab failed to load (already
    // reported), or when code builds it and its types are unknown until then.
    if (!ov.object.empty() || !n.nested || !n.nested->data().rootTypes) return;
    const auto& types = *n.nested->data().rootTypes;
    const int count =
        static_cast<int>(std::count_if(types.begin(), types.end(), [&](const auto& t) {
          // Demands the exact type, as the builder does with typeid when it looks for the target.
          // References are looser: they ask the query which types it accepts.
          return t->type() == ov.component.type->type();
        }));
    // With one Car on the root, index 0 passes and index 1 is reported as "has 1 Car, not 2".
    if (count > ov.index) return;
    Error("the root of prefab " + Quote(n.nested->path()) + " has " +
          (count == 0 ? "no " + ov.component.type->name()
                      : std::to_string(count) + " " + ov.component.type->name() + ", not " +
                            std::to_string(ov.index + 1)));
  }

  void CompileFields(const Pending& p) {
    node_ = p.node;
    if (p.isOverride) {
      override_ = p.item;
      component_ = data_->nodes[p.node].overrides[p.slot].component.type->name();
      CheckOverrideTarget(p);
    }
    // This reference stays valid because pass 2 adds no nodes, components or overrides; it only
    // appends to the target's own fields.
    PrefabComponent& target = p.isOverride ? data_->nodes[p.node].overrides[p.slot].component
                                           : data_->nodes[p.node].components[p.slot];
    const auto type = target.type;
    component_ = type->name();
    for (const auto& [key, value] : p.body->items()) {
      if (key == "type" || IsComment(key)) continue;
      // Skips what pass 1 has already read. The keys differ by kind: "enabled" in an override, or
      // "index" in a plain component, is looked up as an ordinary field and is an error unless the
      // type binds one of that name.
      if (p.isOverride ? key == "object" || key == "index" : key == "enabled") continue;
      field_ = key;
      const ComponentType::Binding* binding = type->FindField(key);
      if (!binding) {
        std::string known;
        for (const auto& b : type->fields()) known += (known.empty() ? "" : ", ") + b.name;
        Error("unknown field" +
              (known.empty() ? std::string(" (it loads no fields)") : " (known: " + known + ")"));
        continue;
      }
      // Lets the general message below appear only when the binding failed without reporting
      // anything itself, so one bad value does not produce two errors.
      size_t before = errors_.size();
      FieldApplier apply = binding->compile(value, *this);
      if (!apply && errors_.size() == before) Error("could not be read from " + Describe(value));
      if (apply) target.fields.push_back({key, std::move(apply)});
    }
    // The position is wiped so that the next entry starts clean; a plain component after an
    // override would otherwise be reported under "overrides item".
    override_.reset();
    field_.clear();
    component_.clear();
  }

  // Component types an object will hold, in the order they are added; unset when a prefab
  // built by code decides them.
  std::optional<TypeList> TypesOf(int index) const {
    const PrefabNode& n = data_->nodes[index];
    TypeList types;
    if (n.nested) {
      const auto& inner = n.nested->data().rootTypes;
      if (!inner) return std::nullopt;
      // The nested root's types come first and the object's own after them, just as the builder
      // adds them. If the nested root has a Car and the object adds another, "#id[1]" means the
      // added one.
      types = *inner;
    }
    for (const PrefabComponent& c : n.components) types.push_back(c.type);
    return types;
  }

  ComponentRegistry& registry_;
  std::shared_ptr<PrefabData> data_;
  std::map<std::string, int> ids_;
  // Counts the children that share a name, keyed by parent index and name, to give each its rank.
  std::map<std::pair<int, std::string>, int> siblingNames_;
  std::vector<Pending> pending_;
  // A single entry makes Run return nullptr, however much of the tree was read.
  std::vector<std::string> errors_;
  // Where the reader is, for messages.
  int node_ = -1;
  std::string component_;
  std::string field_;
  // Optional because 0 is a valid place in the list, so no number is free to mean "not in an
  // override".
  std::optional<size_t> override_;
  std::vector<size_t> items_;
};

}  // namespace

// Each call gets a Compiler of its own, so ids, sibling ranks and errors cover one file only. The
// JSON is moved into the result and not copied.
std::shared_ptr<const PrefabData> CompilePrefab(const std::string& path,
                                                const std::filesystem::path& file,
                                                nlohmann::json json) {
  return Compiler(path, file, std::move(json)).Run();
}

}  // namespace qm::detail
