// The component registry: a service of the runtime, created on first use.
#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/core/runtime.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace qm {

ComponentType::ComponentType(std::string name, std::type_index type,
                             std::function<Component&(GameObject&)> add, void (*throwPointer)())
    : name_(std::move(name)), type_(type), add_(std::move(add)), throwPointer_(throwPointer) {}

// Linear search for the exact name, nullptr when it is not declared. AddField relies on it to
// refuse duplicates.
const ComponentType::Binding* ComponentType::FindField(std::string_view name) const {
  for (const Binding& b : fields_)
    if (b.name == name) return &b;
  return nullptr;
}

void ComponentType::AddField(std::string name, Compiler compile) {
  // These names are taken by the prefab format itself, so "//note" is refused as well as "type". A
  // refused field is logged and dropped, while the type and its other fields stay usable.
  if (name == "type" || name == "enabled" || name.starts_with("//")) {
    log::Error("component \"" + name_ + "\": the field name \"" + name +
               "\" is reserved by the prefab format");
    return;
  }
  if (FindField(name)) {
    log::Error("component \"" + name_ + "\": field \"" + name +
               "\" is declared twice; the first declaration stays");
    return;
  }
  fields_.push_back({std::move(name), std::move(compile)});
}

void ComponentType::AddAfterLoad(std::function<void(Component&)> hook) {
  afterLoad_.push_back(std::move(hook));
}

// Hooks run in the order they were added, so a later one can build on what an earlier one did.
void ComponentType::RunAfterLoad(Component& c) const {
  for (const auto& hook : afterLoad_) hook(c);
}

struct ComponentRegistry::Impl {
  // The types are held by shared_ptr because Find hands out shared ownership. std::less<> lets a
  // string_view be looked up without building a std::string.
  std::map<std::string, std::shared_ptr<ComponentType>, std::less<>> types;
  // The way back from a C++ type to its registered name, for NameOf.
  std::unordered_map<std::type_index, std::string> names;
  // Second registrations of a name: kept so their builders stay valid, never used.
  std::vector<std::unique_ptr<ComponentType>> refused;
  // A list instead of a map keeps the order of registration, which EnumNames prints.
  std::unordered_map<std::type_index, std::vector<std::pair<std::string, int64_t>>> enums;
  // Empty until SetLayerResolver is called; ResolveLayer has a fallback for that case.
  std::function<int(std::string_view)> layers;
};

ComponentRegistry::ComponentRegistry() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
ComponentRegistry::~ComponentRegistry() = default;

ComponentType& ComponentRegistry::NewType(std::string name, std::type_index type,
                                          std::function<Component&(GameObject&)> add,
                                          void (*throwPointer)()) {
  if (impl_->types.count(name)) {
    log::Error("component type \"" + name + "\" is registered twice; the first registration stays");
    // The caller still gets a type it can add fields to, but one that Find does not return, so the
    // first registration is left untouched.
    impl_->refused.push_back(
        std::make_unique<ComponentType>(name, type, std::move(add), throwPointer));
    return *impl_->refused.back();
  }
  auto entry = std::make_shared<ComponentType>(name, type, std::move(add), throwPointer);
  // emplace keeps an existing entry: a C++ type registered under two names can be found by both,
  // yet NameOf reports the first.
  impl_->names.emplace(type, name);
  // Taken before entry is moved into the map. The move passes on ownership only and the object
  // stays where it is, so the reference remains valid.
  ComponentType& ref = *entry;
  impl_->types.emplace(std::move(name), std::move(entry));
  return ref;
}

std::shared_ptr<const ComponentType> ComponentRegistry::Find(std::string_view name) const {
  auto it = impl_->types.find(name);
  return it == impl_->types.end() ? nullptr : it->second;
}

// An unregistered type gets its demangled C++ name, or the raw type name if demangling fails.
// __cxa_demangle allocates its result with malloc, hence std::free, which also accepts null.
std::string ComponentRegistry::NameOf(std::type_index type) const {
  if (auto it = impl_->names.find(type); it != impl_->names.end()) return it->second;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

// Only names must be unique within an enum; two names may share one value.
void ComponentRegistry::AddEnumName(std::type_index type, std::string_view name, int64_t value) {
  auto& list = impl_->enums[type];
  for (const auto& [n, v] : list)
    if (n == name) {
      log::Error("enum " + NameOf(type) + ": the name \"" + std::string(name) +
                 "\" is registered twice; the first stays");
      return;
    }
  list.emplace_back(std::string(name), value);
}

// An enum that was never registered and a name it does not have both give nullopt. The comparison
// is exact, including case.
std::optional<int64_t> ComponentRegistry::EnumValue(std::type_index type,
                                                    std::string_view name) const {
  auto it = impl_->enums.find(type);
  if (it == impl_->enums.end()) return std::nullopt;
  for (const auto& [n, v] : it->second)
    if (n == name) return v;
  return std::nullopt;
}

// Joins the names for messages, for example "Static, Kinematic, Dynamic" for BodyType; an
// unregistered enum gives an empty string.
std::string ComponentRegistry::EnumNames(std::type_index type) const {
  auto it = impl_->enums.find(type);
  if (it == impl_->enums.end()) return "";
  std::string out;
  for (const auto& [n, v] : it->second) out += (out.empty() ? "" : ", ") + n;
  return out;
}

void ComponentRegistry::SetLayerResolver(std::function<int(std::string_view)> resolver) {
  impl_->layers = std::move(resolver);
}

// Without a resolver only "Default" is known, as layer 0, and any other name gives -1.
int ComponentRegistry::ResolveLayer(std::string_view name) const {
  if (impl_->layers) return impl_->layers(name);
  return name == "Default" ? 0 : -1;
}

// The registry is looked up in the Runtime on each call and not cached in a static, so no pointer
// here can outlive the runtime that owns it.
ComponentRegistry& Components() {
  Runtime& rt = Runtime::Get();
  if (auto* r = rt.Service<ComponentRegistry>()) return *r;
  return rt.AddService(std::make_unique<ComponentRegistry>());
}

}  // namespace qm
