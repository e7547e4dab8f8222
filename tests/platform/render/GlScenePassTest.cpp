#include <gtest/gtest.h>

#include "platform/render/gl/GlScenePass.h"

using namespace platform;

namespace {

TEST(GlScenePass, ShadowMapCoversTheScreensLongerSideWithinItsBounds) {
    struct Case {
        Vector2 screen;
        int size;
    } cases[] = {
        {{540, 960}, 1024},    // half a phone: a 2048 map would be four times what shows
        {{1080, 1920}, 2048},  // a phone's screen
        {{1920, 1080}, 2048},  // turned on its side: the longer side counts
        {{1024, 600}, 1024},   // exactly a power of two
        {{1025, 600}, 2048},
        {{180, 320}, 1024},    // the smallest window still gets the smallest map
        {{2160, 3840}, 2048},  // past the largest: held there
        {{0, 0}, 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlScenePass::ShadowMapSize(c.screen), c.size) << c.screen.x << "x" << c.screen.y;
}

}  // namespace
