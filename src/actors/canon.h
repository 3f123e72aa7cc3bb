#pragma once
// The receiver side of pressure switches, and the cannon as far as level start needs it.
#include "platform/scene.h"

namespace qm {

/// Receives a switch's press (true) and release (false).
class ITriggerable {
 public:
  virtual ~ITriggerable() = default;
  virtual void OnTrigger(bool isTrigger) = 0;
};

/// A cannon. Switch-driven mechanisms and firing come with the switches; for now a cannon
/// records that it was asked to fire.
class Canon : public Component, public ITriggerable {
 public:
  std::string TypeName() const override { return "Canon"; }
  bool _isAutoTrigger = false;
  void OnTrigger(bool isTrigger) override {
    if (isTrigger) ++fireRequests;
  }
  int fireRequests = 0;
};

}  // namespace qm
