#pragma once
// The consent form of the desktop consent service: a card over everything, with the
// question and two buttons, answered with the mouse (or a finger).
#include <functional>

#include "platform/scene.h"

namespace qm::services {

inline constexpr const char* kConsentFormName = "ConsentForm";
inline constexpr const char* kConsentButtonName = "ConsentButton";
inline constexpr const char* kRefuseButtonName = "DoNotConsentButton";
/// Drawn above every other UI tree, adverts (1000) included.
inline constexpr int kConsentFormSortingOrder = 1100;

/// Builds the form, kept across scene loads; a button press calls `answer` with the choice
/// (true: consent). The caller destroys the form.
GameObject& BuildConsentForm(std::function<void(bool consented)> answer);

}  // namespace qm::services
