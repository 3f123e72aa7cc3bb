/*
 * Implements the object and component side of the scene model. Objects and components keep their
 * own flags and ownership, and report changes to the current scene runtime, which also runs their
 * sequences. State is updated before the runtime is told, so its handlers see the new values.
 */
#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/scene_runtime.h"
#include "platform/log.h"

namespace qm {

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  // Starts at the object's own transform and climbs, so one inactive ancestor is enough to make
  // the whole branch inactive.
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().active_) return false;
  return !IsDestroyed();
}

void GameObject::SetActive(bool active) {
  // Setting the same value again returns here, so the runtime hears of real changes only.
  if (active_ == active) return;
  active_ = active;
  CurrentScenes().OnActiveChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c, uint8_t phases) {
  c->owner_ = this;
  c->phases_ = phases;
  // Taken before the pointer is moved into the list; the component itself stays where it is.
  Component& ref = *c;
  // Most objects carry two components (a rectangle and what it shows): room for both at once
  // instead of growing 1, 2 (an allocation less per object of a build).
  if (components_.capacity() == 0) components_.reserve(2);
  components_.push_back(std::move(c));
  ++componentsVersion_;
  CurrentScenes().OnAttached(ref);
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  CurrentScenes().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy() && !IsDestroyed();
}

// Turns a name such as qm::Button into Button. If demangling fails, the mangled name is used
// instead.
std::string Component::TypeName() const {
  int status = 0;
  const char* mangled = typeid(*this).name();
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // The demangler allocates with malloc, so the result is freed here after being copied; null is
  // fine too.
  std::free(demangled);
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

SequenceId Component::StartSequence(Sequence sequence) {
  return CurrentScenes().StartSequence(*this, std::move(sequence), nullptr);
}

SequenceId Component::StartSequenceKeeping(Sequence sequence, std::shared_ptr<void> keepAlive) {
  return CurrentScenes().StartSequence(*this, std::move(sequence), std::move(keepAlive));
}

void Component::StopSequence(SequenceId id) { CurrentScenes().StopSequence(*this, id); }
void Component::StopAllSequences() { CurrentScenes().StopAllSequences(*this); }
bool Component::IsSequenceRunning(SequenceId id) const {
  return CurrentScenes().IsSequenceRunning(*this, id);
}

void Sequence::promise_type::unhandled_exception() {
  try {
    // Rethrown only to learn its type. Both handlers swallow it, so the error ends this sequence
    // without reaching whoever resumed it.
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("a timed sequence stopped on an error: ") + e.what());
  } catch (...) {
    log::Error("a timed sequence stopped on an unknown error");
  }
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  // Goes through the objects of all scenes on each call and keeps the order of AllObjects.
  for (GameObject* o : CurrentScenes().AllObjects())
    if (o->scene() == this && o->transform().parent() == nullptr) out.push_back(o);
  return out;
}

}  // namespace qm
