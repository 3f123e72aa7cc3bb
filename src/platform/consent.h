#pragma once
// The consent service: asks whether the player must be asked before adverts, shows its form.
#include <functional>
#include <string>

namespace qm::services {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

class Consent {
 public:
  virtual ~Consent() = default;
  /// Updates the consent information; `done` gets an error text, empty on success.
  virtual void RequestUpdate(std::function<void(const std::string& error)> done) = 0;
  virtual ConsentStatus Status() const = 0;
  /// Whether a form can be shown now.
  virtual bool IsFormAvailable() const = 0;
  /// Shows the form when one is required; `done` gets an error text, empty on success.
  virtual void ShowFormIfRequired(std::function<void(const std::string& error)> done) = 0;
  /// True when adverts may be requested.
  virtual bool CanRequestAds() const = 0;
};

/// The run's service (a silent one when none is installed).
Consent& ConsentService();

}  // namespace qm::services
