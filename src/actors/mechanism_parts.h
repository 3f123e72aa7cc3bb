#pragma once
// What the switch and the mechanisms share: finding a part that the map left unset among
// the prefab's children by its conventional name, and saying so when it is missing.
#include <string>

#include "platform/log.h"
#include "platform/scene.h"

namespace qm {

/// The direct child of `owner` called `name`, or nullptr.
inline GameObject* ChildNamed(const Component& owner, const std::string& name) {
  Transform* t = owner.transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}

/// Logs that a part of a mechanism is missing: the object, the component and the field.
inline void LogMissingPart(const Component& owner, const std::string& field,
                           const std::string& childName) {
  log::Error("object \"" + owner.gameObject().name() + "\": component \"" + owner.TypeName() +
             "\": field \"" + field + "\" is not set and there is no child \"" + childName +
             "\"; the mechanism does nothing");
}

}  // namespace qm
