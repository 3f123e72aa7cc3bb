#pragma once
// The receiver side of pressure switches.

namespace qm {

/// Receives a switch's press (true) and release (false); it hears only changes.
class ITriggerable {
 public:
  virtual ~ITriggerable() = default;
  virtual void OnTrigger(bool isTrigger) = 0;
};

}  // namespace qm
