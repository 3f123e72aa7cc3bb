// The collapsible banner sits below the play on every map, collapsed or expanded: the camera
// fits each map's field, and the field must end above the banner.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/config.h"
#include "data/user_data.h"
#include "level/game_controller.h"
#include "level/map_info.h"
#include "platform/render.h"
#include "services/desktop_mobile_ads_view.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

class BannerLayoutTest : public test::GameTest {};

TEST_F(BannerLayoutTest, EveryMapsFieldEndsAboveTheBanner) {
  StartLevel(1, false);
  Frames(1);
  const float bannerTop = 1920 - std::max(services::MobileAdsOverlay::kStripHeight,
                                          services::MobileAdsOverlay::kExpandedHeight);
  for (int map = 0; map < Config::MAX_MAP_INDEX; ++map) {
    SCOPED_TRACE("map " + std::to_string(map));
    UserData::_currentLevel(map + 1);
    Controller().LoadMap();
    MapInfo* info = Controller()._mapInfo.get();
    ASSERT_NE(info, nullptr);
    const Bounds field = info->GetBounds();
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Vec2 bottom = camera->WorldToScreen(Vec3{field.Center().x, field.min.y, 0});
    EXPECT_LT(bottom.y, bannerTop) << "the field's bottom is at canvas y " << bottom.y;
  }
}

}  // namespace
}  // namespace qm
