#pragma once
// A card presenting one racer: frame, avatar, name and level or finishing place. A bot's
// card at the start of a race shows a loading indicator first and pops its name in later.
#include <array>
#include <string>

#include "platform/ui.h"

namespace qm {

class RacerFrame : public Component {
 public:
  std::string TypeName() const override { return "RacerFrame"; }
  bool _isPlayerFrame = false;
  Ref<Image> _avatar;
  Ref<TextLabel> _name;
  Ref<TextLabel> _level;
  /// Card frame colours: [0] the player's, [1] a bot's.
  std::array<Color, 2> _listFrameSprite{};
  Ref<Image> _frameImage;
  Color _playerAvatar{0.95f, 0.35f, 0.38f, 1};
  int _order = 0;
  int _levelIndex = 0;
  std::string _nameString;
  bool _isBegin = false;
  Ref<GameObject> _loading;

  void SetInfoRacerFrame(bool isPlayer, const std::string& name, int level, int avatarIndex,
                         int order, bool isBegin);
  void SetLevel(int level);
  void SetSTT(int index);

 private:
  Sequence WaitFakeLoading(float time);
};

/// Builds the card prefab's tree (registered as "Views/RacerFrame").
void BuildRacerFrame(GameObject& root);

}  // namespace qm
