// The scenes' texts as the window draws them at phone size, at the moments a player sees most:
// each label fits the rect the layout gives it.
#include <gtest/gtest.h>

#include "scenes/game_data.hpp"
#include "tests/frontend/window_fixture.hpp"
#include "tests/support/scene_moments.hpp"

namespace emberpath::testing {
namespace {

class SceneText : public WindowTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(SceneText, EveryLabelFitsItsRect) {
    Open(540, 960);
    const scenes::GameData data = scenes::LoadGameData(EMBERPATH_SOURCE_DIR "/data");
    ReachMoment(*world, data, GetParam(), [this](double seconds) { Play(seconds); });
    Frame();
    for (const frontend::TextOverflow& overflow : window->renderer().text().overflows())
        ADD_FAILURE() << overflow.path << ": text " << overflow.textWidth << "x" << overflow.textHeight
                      << " in a rect of " << overflow.rectWidth << "x" << overflow.rectHeight;
}

INSTANTIATE_TEST_SUITE_P(Moments, SceneText, ::testing::ValuesIn(kMoments),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace emberpath::testing
