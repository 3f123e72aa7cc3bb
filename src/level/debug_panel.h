#pragma once
// The debug panel: a switch for the advert test flag and a field to jump to any level.
#include "platform/ui.h"

namespace qm {

class Test : public Component {
 public:
  std::string TypeName() const override { return "Test"; }
  Ref<Toggle> toggle;
  Ref<InputField> input;

  void Start() override;
  void OnChange();
  void EndInput();
};

}  // namespace qm
