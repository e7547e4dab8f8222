/*
 * Checks how a widget tied to a point in the world is placed on the screen, and how turning a
 * widget moves its children. The fixture builds a camera, a target and an anchored widget; each
 * test moves the target, rebuilds the layout and reads the widget's node. Layout is a snapshot, so
 * a change to a transform or an anchor shows up only after the next Build. Screen coordinates
 * start at the bottom left with y going up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WorldAnchor.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A camera at the origin looking along +z over a 720 x 1280 screen, and one anchored widget.
class Anchored : public ::testing::Test {
protected:
    Anchored() {
        w.Make("Eye")->AddComponent<Camera>();
        target = w.Make("Target");
        widget = w.Make("Widget");
        auto* r = widget->AddComponent<RectTransform>();
        r->sizeDelta = {40, 20};
        widget->AddComponent<Image>();
        anchor = widget->AddComponent<WorldAnchor>();
        anchor->target = target;
        anchor->edgeMargins = {50, 50, 50, 50};
    }
    // Rebuilds the layout on each call, so it reflects the current target and anchor settings. The
    // node belongs to the layout: read it before the next Build.
    const UiLayout::Node& Laid() {
        layout.Build(w.engine, {720, 1280});
        const UiLayout::Node* n = layout.Find(widget);
        EXPECT_TRUE(n);
        return *n;
    }
    TestWorld w;
    GameObject* target = nullptr;
    GameObject* widget = nullptr;
    WorldAnchor* anchor = nullptr;
    UiLayout layout;
};

}  // namespace

TEST_F(Anchored, SitsOnTheTargetsScreenPoint) {
    target->transform().SetPosition({0, 0, 10});
    const auto& n = Laid();
    EXPECT_NEAR(n.rect.Center().x, 360, 0.01f);
    EXPECT_NEAR(n.rect.Center().y, 640, 0.01f);
    EXPECT_FALSE(n.offScreen);
    anchor->worldOffset = {0, 1, 0};
    EXPECT_GT(Laid().rect.Center().y, 640);
}

TEST_F(Anchored, ClampedToTheEdgeTowardATargetOutOfView) {
    anchor->clampToScreen = true;
    struct Case {
        Vector3 at;
        Vector2 centre;
    };
    // The margin is 50 reference pixels, 50 screen pixels at this height.
    const Case cases[] = {
        {{1000, 0, 10}, {670, 640}},      // far right
        {{0, -1000, 10}, {360, 50}},      // far below
        {{-1000, 1000, 10}, {50, 1230}},  // up and left: the corner
        {{0, 0, -10}, {360, 50}},         // straight behind: pushed out below
        {{100, 0, -10}, {670, 640}},      // behind and right: not mirrored to the left
    };
    for (const Case& c : cases) {
        target->transform().SetPosition(c.at);
        const auto& n = Laid();
        // Clamping puts the widget back inside the screen, yet the flag still tells that the
        // target itself is out of view.
        EXPECT_TRUE(n.offScreen) << c.at.x << "," << c.at.y << "," << c.at.z;
        EXPECT_NEAR(n.rect.Center().x, c.centre.x, 1) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(n.rect.Center().y, c.centre.y, 1) << c.at.x << "," << c.at.z;
    }
}

TEST_F(Anchored, UnclampedBehindTheCameraIsLeftOut) {
    target->transform().SetPosition({0, 0, -10});
    // Builds directly instead of through Laid, which expects the widget to have a node.
    layout.Build(w.engine, {720, 1280});
    EXPECT_EQ(layout.Find(widget), nullptr);
}

TEST(UiTurn, ATurnedWidgetCarriesItsChildrenAboutItsPivot) {
    TestWorld w;
    GameObject* parent = w.Make("Pointer");
    parent->AddComponent<RectTransform>()->sizeDelta = {100, 100};
    // Euler angles are set in degrees, while a node's rotation is in radians: acos(0) below is a
    // quarter turn.
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    GameObject* child = w.Make("Arrow", parent);
    auto* r = child->AddComponent<RectTransform>();
    r->sizeDelta = {20, 20};
    r->anchoredPosition = {40, 0};
    child->AddComponent<Image>();
    // The icon has no Image and still gets a node, so a RectTransform is enough to be laid out.
    // Its own -90 degrees cancels the parent's 90.
    GameObject* icon = w.Make("Icon", parent);
    icon->AddComponent<RectTransform>()->sizeDelta = {20, 20};
    icon->transform().SetLocalEulerAngles({0, 0, -90});
    UiLayout layout;
    layout.Build(w.engine, {720, 1280});
    const auto* arrow = layout.Find(child);
    ASSERT_TRUE(arrow);
    // 40 to the right of the centre, turned a quarter anticlockwise: 40 above it.
    EXPECT_NEAR(arrow->rect.Center().x, 360, 0.01f);
    EXPECT_NEAR(arrow->rect.Center().y, 680, 0.01f);
    EXPECT_NEAR(arrow->rotation, std::acos(0.0f), 1e-4f);
    EXPECT_NEAR(layout.Find(icon)->rotation, 0, 1e-4f);  // turned back upright
}
