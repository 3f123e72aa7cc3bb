// Building objects from a loaded prefab.
//
// The whole tree is made inside a ConstructionScope: objects and components first, then
// every field (references find the objects of this very instance), then the after-load
// hooks; Awake and OnEnable run when the outermost scope ends. A nested prefab builds its
// own tree the same way, before the fields of the prefab that places it.
#include <typeindex>

#include "engine/resources/prefab_data.h"
#include "platform/log.h"

namespace qm {
namespace {

class TreeBuilder final : public FieldResolver {
 public:
  explicit TreeBuilder(const detail::PrefabData& data) : data_(data) {}

  GameObject& Run(Transform* parent) {
    objects_.assign(data_.nodes.size(), Ref<GameObject>());
    GameObject& root = BuildNode(0, parent);
    for (Built& b : built_) {
      node_ = b.node;
      component_ = b.source;
      for (const auto& field : component_->fields) {
        Component* c = b.component.get();
        if (!c) break;  // a custom field destroyed it
        field_ = field.name;
        try {
          field.apply(*c, *this);
        } catch (const std::exception& e) {
          Error(e.what());
        }
      }
      field_ = {};
    }
    for (Built& b : built_) {
      node_ = b.node;
      component_ = b.source;
      if (Component* c = b.component.get()) {
        try {
          component_->type->RunAfterLoad(*c);
        } catch (const std::exception& e) {
          Error(std::string("after-load hook: ") + e.what());
        }
      }
    }
    return root;
  }

  GameObject* Object(int index) override {
    if (index < 0 || index >= static_cast<int>(objects_.size())) return nullptr;
    return objects_[index].get();  // none once a field or hook has destroyed it
  }

  void Error(std::string message) override {
    std::string where = data_.where + ": ";
    if (node_ >= 0) where += "object \"" + data_.nodes[node_].label + "\": ";
    if (component_) where += "component \"" + component_->type->name() + "\": ";
    if (!field_.empty()) where += "field \"" + std::string(field_) + "\": ";
    log::Error(where + message);
  }

  void MissingComponent(const ObjectRef& ref, const std::type_info& type) override {
    std::string target = ref.object >= 0 && ref.object < static_cast<int>(data_.nodes.size())
                             ? data_.nodes[ref.object].label
                             : "?";
    Error("object \"" + target + "\" has no " + Components().NameOf(type) +
          (ref.component > 0 ? " number " + std::to_string(ref.component + 1) : "") +
          "; the reference stays empty");
  }

 private:
  // A component whose fields this tree sets: one of its own, or one inside a nested
  // instance that an override reaches.
  struct Built {
    int node;
    const detail::PrefabComponent* source;
    Ref<Component> component;
  };

  // The component an override of node `index` names inside the nested instance `root`.
  Component* OverrideTarget(int index, GameObject& root, const detail::PrefabOverride& ov) {
    node_ = index;
    Transform* t = &root.transform();
    std::string_view rest = ov.object;
    while (!rest.empty()) {
      const size_t slash = rest.find('/');
      t = t->Find(rest.substr(0, slash));
      if (!t) break;
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    const std::string& type = ov.component.type->name();
    if (!t) {
      Error("override of " + type + ": the nested prefab has no object \"" + ov.object + "\"");
      return nullptr;
    }
    int seen = 0;
    for (auto& c : t->gameObject().components())
      if (std::type_index(typeid(*c)) == ov.component.type->type() && seen++ == ov.index)
        return c.get();
    Error("override of " + type + ": object \"" + (ov.object.empty() ? root.name() : ov.object) +
          "\" of the nested prefab has " + std::to_string(seen) + " " + type +
          (ov.index > 0 ? ", not " + std::to_string(ov.index + 1) : "") +
          "; its fields are not set");
    return nullptr;
  }

  GameObject& BuildNode(int index, Transform* parent) {
    const detail::PrefabNode& n = data_.nodes[index];
    GameObject* o = nullptr;
    if (n.nested) {
      o = &n.nested->Build(parent);
    } else {
      o = &CreateObject(n.name);
      if (parent) o->transform().SetParent(parent, false);
    }
    objects_[index] = Ref<GameObject>(o);
    if (!n.name.empty()) o->SetName(n.name);
    if (n.tag) o->SetTag(*n.tag);
    if (n.layer) o->SetLayer(*n.layer);
    Transform& t = o->transform();
    if (n.position) t.SetLocalPosition(*n.position);
    if (n.rotation) t.SetLocalEulerAngles(*n.rotation);
    if (n.scale) t.SetLocalScale(*n.scale);
    for (const detail::PrefabOverride& ov : n.overrides)
      if (Component* c = OverrideTarget(index, *o, ov))
        built_.push_back({index, &ov.component, Ref<Component>(c)});
    node_ = -1;
    for (const detail::PrefabComponent& pc : n.components) {
      Component& c = pc.type->AddTo(*o);
      if (!pc.enabled) c.SetEnabled(false);
      built_.push_back({index, &pc, Ref<Component>(&c)});
    }
    for (int child : n.children) BuildNode(child, &t);
    if (n.active) o->SetActive(*n.active);
    return *o;
  }

  const detail::PrefabData& data_;
  std::vector<Ref<GameObject>> objects_;  // fields run game code that may destroy objects
  std::vector<Built> built_;
  // Where the builder is, for messages.
  int node_ = -1;
  const detail::PrefabComponent* component_ = nullptr;
  std::string_view field_;
};

std::string LastPart(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Prefab::Prefab(std::shared_ptr<const detail::PrefabData> data) : data_(std::move(data)) {}
Prefab::~Prefab() = default;

const std::string& Prefab::path() const { return data_->path; }
const std::filesystem::path& Prefab::file() const { return data_->file; }
const nlohmann::json& Prefab::json() const { return data_->json; }

GameObject& Prefab::Build(Transform* parent) const {
  ConstructionScope scope;
  if (!data_->code) return TreeBuilder(*data_).Run(parent);
  GameObject& root = CreateObject(LastPart(data_->path));
  if (parent) root.transform().SetParent(parent, false);
  try {
    data_->code(root);
  } catch (const std::exception& e) {
    // Nothing half-built stays: the caller sees the error, the scene does not.
    log::Error(data_->where + ": building failed: " + e.what());
    DestroyImmediate(root);
    throw;
  }
  return root;
}

GameObject& Prefab::Instantiate(Vec3 position, float rotationZ, Transform* parent) const {
  ConstructionScope scope;
  GameObject& root = Build(nullptr);
  Transform& t = root.transform();
  Vec3 euler = t.localEulerAngles();
  t.SetLocalEulerAngles({euler.x, euler.y, rotationZ});
  t.SetLocalPosition(position);
  if (parent) t.SetParent(parent, true);
  return root;
}

bool Prefab::RootMayHave(const ComponentQuery& query) const {
  if (!data_->rootTypes) return true;  // built by code: known once built
  for (const auto& t : *data_->rootTypes)
    if (query.accepts(*t)) return true;
  log::Error(data_->where + ": the root has no " + Components().NameOf(*query.type));
  return false;
}

void Prefab::DiscardLacking(GameObject& root, const std::type_info& type) const {
  log::Error(data_->where + ": the root has no " + Components().NameOf(type) +
             "; the instance is destroyed");
  DestroyImmediate(root);
}

}  // namespace qm
