#pragma once
// A short message that pops, rises and fades out by itself, then destroys its object.
#include <string>

#include "platform/ui.h"

namespace qm {

class Toast : public Component {
 public:
  std::string TypeName() const override { return "Toast"; }
  float _duration = 3;
  Ref<TextLabel> _text;
  Ref<CanvasGroup> _canvasGroup;
  /// Background resized to the text (the layout rebuild).
  Ref<UIRect> _background;

  void ShowToast(const std::string& mess, float height, float time);

 private:
  void RebuildLayout();
  Sequence DestroyLater(double seconds);
};

}  // namespace qm
