#pragma once
// Prefabs and assets: object trees read from JSON files under the asset folder or built by
// code, the component registry that maps their JSON onto component fields, and plain JSON
// data assets. The file format is described in docs/prefab-format.md.
//
// Loading has two steps. resources::LoadPrefab reads and checks a file once: every error is
// logged with the file, the object's path in the tree, the component and the field, and a
// prefab with any error does not load. The checked tree is cached per path, so
// Prefab::Instantiate only builds objects from values that were parsed at load.
//
// Components declare their loadable fields once, when they are registered:
//
//   Components().Register<Car>("Car")
//       .Field("_motorSpeed", &Car::_motorSpeed)        // a data member
//       .Field("_wheelEngine", &Car::_wheelEngine)      // Ref<WheelJoint>: "#id" of an object
//       .Field<Vec2>("size", &Box::SetSize)             // a setter, given the value type
//       .AfterLoad([](Car& c) { c.Prepare(); });        // after every field of the tree is set
//
// Field value types: bool, integers, float, double, std::string, Vec2, Vec3, Color, enums,
// PrefabPtr (an asset path, loaded with the prefab that names it), Ref<GameObject>,
// Transform*, Ref<T> for a component type T, and std::vector of any of these.
#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace qm {

class Prefab;
/// Prefabs are shared and never change once loaded.
using PrefabPtr = std::shared_ptr<const Prefab>;
class ComponentType;

/// An object of the prefab being loaded, named in the file as "#id" or "#id[n]" (the n-th
/// component of the wanted type on that object, counting from 0).
struct ObjectRef {
  int object = -1;  // index of the object in the prefab's tree; -1 is none
  int component = 0;
};

/// What a component reference wants: its type, and a test of registered types against it.
struct ComponentQuery {
  const std::type_info* type = nullptr;
  bool (*accepts)(const ComponentType&) = nullptr;
};

/// Load-time side of a field: reads values of the prefab being loaded and records errors
/// (a prefab with an error does not load). The loader implements it; binders use it.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  /// Records an error at the current field (and list item).
  virtual void Error(std::string message) = 0;
  /// Marks the list item being read, for error messages; pair with LeaveItem.
  virtual void EnterItem(size_t index) = 0;
  virtual void LeaveItem() = 0;
  /// Reads "#id" / "#id[n]" or null (none). With a query, the object must hold a component
  /// of that type (checked when the object's components are known at load).
  virtual bool ReadObjectRef(const nlohmann::json& value, ObjectRef& out,
                             const ComponentQuery* query) = 0;
  /// Reads an asset path (or null) and loads that prefab now.
  virtual bool ReadPrefab(const nlohmann::json& value, PrefabPtr& out) = 0;
  /// Reads an enum value: an integer, or a name registered with ComponentRegistry::RegisterEnum.
  virtual bool ReadEnum(const nlohmann::json& value, std::type_index type, int64_t& out) = 0;
};

/// Build-time side of a field: finds the objects built for the prefab's tree.
class FieldResolver {
 public:
  virtual ~FieldResolver() = default;
  /// The object built for a tree index (nullptr for -1).
  virtual GameObject* Object(int index) = 0;
  /// Logs an error at the current field.
  virtual void Error(std::string message) = 0;
  /// Logs that the referenced object lacks the wanted component.
  virtual void MissingComponent(const ObjectRef& ref, const std::type_info& type) = 0;
};

/// Sets one field of one component when a prefab is instantiated.
using FieldApplier = std::function<void(Component&, FieldResolver&)>;

namespace detail {
// Readers of the plain value types; on a mismatch they record "expected ..., got ...".
bool ReadValue(const nlohmann::json& v, bool& out, FieldReader& r);
bool ReadValue(const nlohmann::json& v, int64_t& out, FieldReader& r);
bool ReadValue(const nlohmann::json& v, double& out, FieldReader& r);
bool ReadValue(const nlohmann::json& v, float& out, FieldReader& r);
bool ReadValue(const nlohmann::json& v, std::string& out, FieldReader& r);
bool ReadValue(const nlohmann::json& v, Vec2& out, FieldReader& r);
bool ReadValue(const nlohmann::json& v, Vec3& out, FieldReader& r);
bool ReadValue(const nlohmann::json& v, Color& out, FieldReader& r);
/// A short text of a value for error messages.
std::string Describe(const nlohmann::json& v);

template <class V>
concept PlainValue = std::same_as<V, bool> || std::same_as<V, double> || std::same_as<V, float> ||
    std::same_as<V, std::string> || std::same_as<V, Vec2> || std::same_as<V, Vec3> ||
    std::same_as<V, Color>;
template <class V>
concept IntegerValue = std::integral<V> && !std::same_as<V, bool>;
}  // namespace detail

/// How a field type is read at load (Parse, into a Parsed value) and turned into the field's
/// value when a prefab is instantiated (Resolve). More types can be added with a FieldCodec<T> of
/// their own.
template <class V>
struct FieldCodec;

template <detail::PlainValue V>
struct FieldCodec<V> {
  using Parsed = V;
  static bool Parse(const nlohmann::json& v, Parsed& out, FieldReader& r) {
    return detail::ReadValue(v, out, r);
  }
  static V Resolve(const Parsed& p, FieldResolver&) { return p; }
};

template <detail::IntegerValue V>
struct FieldCodec<V> {
  using Parsed = V;
  static bool Parse(const nlohmann::json& v, Parsed& out, FieldReader& r) {
    int64_t wide = 0;
    if (!detail::ReadValue(v, wide, r)) return false;
    if (!std::in_range<V>(wide)) {
      r.Error("the integer " + std::to_string(wide) + " is out of range");
      return false;
    }
    out = static_cast<V>(wide);
    return true;
  }
  static V Resolve(const Parsed& p, FieldResolver&) { return p; }
};

template <class V>
requires std::is_enum_v<V>
struct FieldCodec<V> {
  using Parsed = V;
  static bool Parse(const nlohmann::json& v, Parsed& out, FieldReader& r) {
    int64_t raw = 0;
    if (!r.ReadEnum(v, typeid(V), raw)) return false;
    out = static_cast<V>(raw);
    return true;
  }
  static V Resolve(const Parsed& p, FieldResolver&) { return p; }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  using Item = FieldCodec<E>;
  using Parsed = std::vector<typename Item::Parsed>;
  static bool Parse(const nlohmann::json& v, Parsed& out, FieldReader& r) {
    if (!v.is_array()) {
      r.Error("expected a list, got " + detail::Describe(v));
      return false;
    }
    bool ok = true;
    out.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      r.EnterItem(i);
      ok = Item::Parse(v[i], out[i], r) && ok;
      r.LeaveItem();
    }
    return ok;
  }
  static std::vector<E> Resolve(const Parsed& p, FieldResolver& res) {
    std::vector<E> out;
    out.reserve(p.size());
    for (const auto& item : p) out.push_back(Item::Resolve(item, res));
    return out;
  }
};

template <>
struct FieldCodec<Ref<GameObject>> {
  using Parsed = ObjectRef;
  static bool Parse(const nlohmann::json& v, Parsed& out, FieldReader& r) {
    return r.ReadObjectRef(v, out, nullptr);
  }
  static Ref<GameObject> Resolve(const Parsed& p, FieldResolver& res) {
    return Ref<GameObject>(res.Object(p.object));
  }
};

/// A transform is named by its object's id.
template <>
struct FieldCodec<Transform*> {
  using Parsed = ObjectRef;
  static bool Parse(const nlohmann::json& v, Parsed& out, FieldReader& r) {
    return r.ReadObjectRef(v, out, nullptr);
  }
  static Transform* Resolve(const Parsed& p, FieldResolver& res) {
    GameObject* o = res.Object(p.object);
    return o ? &o->transform() : nullptr;
  }
};

template <>
struct FieldCodec<PrefabPtr> {
  using Parsed = PrefabPtr;
  static bool Parse(const nlohmann::json& v, Parsed& out, FieldReader& r) {
    return r.ReadPrefab(v, out);
  }
  static PrefabPtr Resolve(const Parsed& p, FieldResolver&) { return p; }
};

/// One registered component type: how to add it to an object and which fields it loads.
class ComponentType {
 public:
  /// Reads a field's value at load; returns nullptr after recording errors.
  using Compiler = std::function<FieldApplier(const nlohmann::json&, FieldReader&)>;
  struct Binding {
    std::string name;
    Compiler compile;
  };

  ComponentType(std::string name, std::type_index type, std::function<Component&(GameObject&)> add,
                void (*throwPointer)());

  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  /// True when this type is T or derives from T.
  template <class T>
  bool Is() const {
    if constexpr (std::is_same_v<T, Component>) {
      return true;
    } else {
      try {
        throwPointer_();
      } catch (T*) {
        return true;
      } catch (Component*) {
        return false;
      }
      return false;
    }
  }
  Component& AddTo(GameObject& obj) const { return add_(obj); }
  const Binding* FindField(std::string_view name) const;
  const std::vector<Binding>& fields() const { return fields_; }
  /// Runs the after-load hooks on a component of this type.
  void RunAfterLoad(Component& c) const;

  /// Adds a field; a second field of the same name is refused with a logged error.
  void AddField(std::string name, Compiler compile);
  void AddAfterLoad(std::function<void(Component&)> hook);

 private:
  std::string name_;
  std::type_index type_;
  std::function<Component&(GameObject&)> add_;
  void (*throwPointer_)();  // throws a null pointer of the registered type (see Is)
  std::vector<Binding> fields_;
  std::vector<std::function<void(Component&)>> afterLoad_;
};

template <class T>
requires std::derived_from<T, Component>
struct FieldCodec<Ref<T>> {
  using Parsed = ObjectRef;
  static bool Accepts(const ComponentType& t) { return t.Is<T>(); }
  static bool Parse(const nlohmann::json& v, Parsed& out, FieldReader& r) {
    static const ComponentQuery query{&typeid(T), &Accepts};
    return r.ReadObjectRef(v, out, &query);
  }
  static Ref<T> Resolve(const Parsed& p, FieldResolver& res) {
    GameObject* o = res.Object(p.object);
    if (!o) return {};
    std::vector<T*> found = o->GetComponents<T>();
    if (p.component < static_cast<int>(found.size())) return Ref<T>(found[p.component]);
    res.MissingComponent(p, typeid(T));
    return {};
  }
};

/// Declares the fields of one component type U (returned by ComponentRegistry::Register).
template <class U>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& type) : type_(&type) {}

  /// A data member of U (or of a base of U).
  template <class M, class C>
  requires(!std::is_function_v<M>) && std::derived_from<U, C> ComponentTypeBuilder& Field(
                                          std::string name, M C::*member) {
    using Codec = FieldCodec<M>;
    type_->AddField(std::move(name), [member](const nlohmann::json& v, FieldReader& r) {
      typename Codec::Parsed parsed{};
      if (!Codec::Parse(v, parsed, r)) return FieldApplier();
      return FieldApplier([member, parsed = std::move(parsed)](Component& c, FieldResolver& res) {
        static_cast<U&>(c).*member = Codec::Resolve(parsed, res);
      });
    });
    return *this;
  }

  /// A value of type V handed to a setter: a member function of U or a callable (U&, V).
  template <class V, class F>
  requires std::invocable<F&, U&, std::remove_cvref_t<V>> ComponentTypeBuilder& Field(
      std::string name, F setter) {
    using Codec = FieldCodec<std::remove_cvref_t<V>>;
    type_->AddField(std::move(name), [setter](const nlohmann::json& v, FieldReader& r) {
      typename Codec::Parsed parsed{};
      if (!Codec::Parse(v, parsed, r)) return FieldApplier();
      return FieldApplier([setter, parsed = std::move(parsed)](Component& c, FieldResolver& res) {
        std::invoke(setter, static_cast<U&>(c), Codec::Resolve(parsed, res));
      });
    });
    return *this;
  }

  /// A field that needs code. `apply` gets the raw JSON value when the prefab is
  /// instantiated and may throw std::exception to report a problem (logged with the field's
  /// place). `check`, when given, runs at load and returns an error message for a bad value,
  /// which stops the prefab from loading.
  ComponentTypeBuilder& Custom(
      std::string name, std::function<void(U&, const nlohmann::json&)> apply,
      std::function<std::optional<std::string>(const nlohmann::json&)> check = {}) {
    type_->AddField(std::move(name), [apply, check](const nlohmann::json& v, FieldReader& r) {
      if (check) {
        if (std::optional<std::string> problem = check(v)) {
          r.Error(*problem);
          return FieldApplier();
        }
      }
      return FieldApplier(
          [apply, v](Component& c, FieldResolver&) { apply(static_cast<U&>(c), v); });
    });
    return *this;
  }

  /// Runs on each loaded component of this type after every field of the prefab's tree is
  /// set and before Awake.
  ComponentTypeBuilder& AfterLoad(std::function<void(U&)> hook) {
    type_->AddAfterLoad([hook](Component& c) { hook(static_cast<U&>(c)); });
    return *this;
  }

 private:
  ComponentType* type_;
};

/// Component types by the names prefab files use. One registry per runtime (Components());
/// engine setup fills in the engine's components and the game adds its own before loading.
class ComponentRegistry {
 public:
  ComponentRegistry();
  ~ComponentRegistry();
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  /// Registers U under `name`. A name registered before keeps its first registration: the
  /// second one logs an error and its field declarations go nowhere.
  template <class U>
  requires std::derived_from<U, Component> && std::default_initializable<U> ComponentTypeBuilder<U>
  Register(std::string name) {
    return ComponentTypeBuilder<U>(NewType(
        std::move(name), typeid(U), [](GameObject& o) -> Component& { return o.AddComponent<U>(); },
        [] { throw static_cast<U*>(nullptr); }));
  }

  /// Names an enum's values, so that a file may write "Kinematic" instead of 1.
  template <class E>
  requires std::is_enum_v<E>
  void RegisterEnum(std::initializer_list<std::pair<std::string_view, E>> names) {
    for (const auto& [n, value] : names) AddEnumName(typeid(E), n, static_cast<int64_t>(value));
  }

  /// The type registered under `name`, or nullptr.
  std::shared_ptr<const ComponentType> Find(std::string_view name) const;
  /// The registered name of a C++ type, or its C++ name when it is not registered.
  std::string NameOf(std::type_index type) const;
  std::optional<int64_t> EnumValue(std::type_index type, std::string_view name) const;
  /// Every registered name of an enum, for error messages ("" when none).
  std::string EnumNames(std::type_index type) const;

  /// Turns "layer" names into layer indices. Engine setup points it at the physics layers;
  /// until then only "Default" (0) is known. The resolver returns -1 for an unknown name.
  void SetLayerResolver(std::function<int(std::string_view)> resolver);
  int ResolveLayer(std::string_view name) const;

 private:
  ComponentType& NewType(std::string name, std::type_index type,
                         std::function<Component&(GameObject&)> add, void (*throwPointer)());
  void AddEnumName(std::type_index type, std::string_view name, int64_t value);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The current runtime's registry (created on first use).
ComponentRegistry& Components();

namespace detail {
struct PrefabData;
}

/// A loaded prefab: the checked object tree of one asset, or a builder registered by code.
class Prefab {
 public:
  explicit Prefab(std::shared_ptr<const detail::PrefabData> data);
  ~Prefab();

  /// The asset path it was loaded under, e.g. "Models/Cars/Car0".
  const std::string& path() const;
  /// The file it was read from (empty for a prefab built by code).
  const std::filesystem::path& file() const;
  /// The root object's JSON as read (null for a prefab built by code).
  const nlohmann::json& json() const;

  /// Builds the whole tree in the active scene. The root is placed at world `position`, turned
  /// to world `rotationZ` (its x and y angles and its scale come from the file), then put
  /// under `parent` keeping that world placement. Awake and OnEnable run after every field
  /// and reference of the tree is set.
  GameObject& Instantiate(Vec3 position = {}, float rotationZ = 0,
                          Transform* parent = nullptr) const;
  /// Instantiates and returns the root's component of type T. When the root has none,
  /// nothing stays in the scene and the result is nullptr (logged).
  template <class T>
  T* InstantiateAs(Vec3 position = {}, float rotationZ = 0, Transform* parent = nullptr) const {
    static const ComponentQuery query{&typeid(T), &FieldCodec<Ref<T>>::Accepts};
    if (!RootMayHave(query)) return nullptr;
    GameObject& root = Instantiate(position, rotationZ, parent);
    if (T* t = root.GetComponent<T>()) return t;
    DiscardLacking(root, typeid(T));
    return nullptr;
  }

  /// Builds the tree under `parent` keeping the root's local placement from the file (how
  /// nested prefabs are built). Awake runs when the outermost ConstructionScope ends.
  GameObject& Build(Transform* parent) const;

  /// The checked tree (engine side).
  const detail::PrefabData& data() const { return *data_; }

 private:
  bool RootMayHave(const ComponentQuery& query) const;
  void DiscardLacking(GameObject& root, const std::type_info& type) const;
  std::shared_ptr<const detail::PrefabData> data_;
};

namespace resources {

/// Loads the prefab at an asset path without extension ("Models/Maps_New/00"): a prefab
/// registered by code under that path first, else the file <asset folder>/<path>.json.
/// Returns nullptr and logs (naming the file) when it is missing or has errors. A loaded
/// prefab is cached: later calls return the same one.
PrefabPtr LoadPrefab(const std::string& path);

/// Every prefab directly under `folder` (JSON files and prefabs registered by code), sorted
/// by name in natural order (NaturalLess), so the n-th entry is the same on every machine.
/// Prefabs that fail to load are logged and left out. An empty folder is warned about unless
/// the caller expects it may be empty (a table the game does not fill yet).
std::vector<PrefabPtr> LoadAllPrefabs(const std::string& folder, bool warnIfEmpty = true);

/// Registers a prefab built by code; `build` receives the root object (named after the
/// path's last part) inside a construction scope. A path registered before keeps its first
/// builder (logged).
void RegisterPrefab(const std::string& path, std::function<void(GameObject& root)> build);

/// Forgets every loaded prefab, so the next load reads the files again (tools after an edit).
void ClearCache();

/// What a prefab or map file may hold (docs/prefab-format.md, "Limits"): arrays and objects
/// nested inside each other, objects under objects, and the largest coordinate of any [x, y]
/// or [x, y, z] value (positions, sizes, offsets, scales).
inline constexpr int kMaxJsonDepth = 64;
inline constexpr int kMaxObjectDepth = 24;
inline constexpr float kMaxCoordinate = 100000;

/// Parses JSON text strictly: a key twice in one object, a number beyond a double, nesting
/// deeper than kMaxJsonDepth or anything after the value is refused; nullopt and a message
/// that says where (line and column when the text is malformed).
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error);
/// ParseJson of a whole file; the message starts with the file's name.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string& error);

/// Reads <asset folder>/<path>.json as plain data; nullopt (logged) when missing or malformed.
std::optional<nlohmann::json> LoadJson(const std::string& path);

/// <asset folder>/<path><ext>; `ext` may be given with or without its dot.
std::filesystem::path AssetFile(const std::string& path, const std::string& ext);

/// Natural order of names: runs of digits compare as numbers ("Car2" before "Car10"), the
/// rest byte by byte; names equal that way ("07", "7") fall back to plain byte order.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace resources
}  // namespace qm
