#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/HudWidget.h"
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

namespace {

// The camera of Anchored looks along +z; a target at depth 10 sits x * 64 pixels right of the
// centre and y * 64 up (the default 60 degree view over 1280 pixels), near enough.
Vector3 AtScreen(Vector2 pixels) {
    const float k = 10 * std::tan(glm::radians(30.0f)) / 640;
    return {(pixels.x - 360) * k, (pixels.y - 640) * k, 10};
}

}  // namespace

TEST_F(Anchored, ALabelNearTheEdgeStaysWholeAndGoesWithItsPoint) {
    auto* r = widget->GetComponent<RectTransform>();
    r->sizeDelta = {400, 40};
    GameObject* child = w.Make("Value", widget);
    auto* cr = child->AddComponent<RectTransform>();
    cr->sizeDelta = {60, 30};
    cr->anchoredPosition = {0, 40};
    child->AddComponent<Image>();
    const float inset = WorldAnchor::kKeepInside;
    struct Case {
        const char* what;
        Vector2 at;  // the point on screen
        bool shown;
        Vector2 centre;  // of the label when shown
    };
    const Case cases[] = {
        {"in the middle", {360, 640}, true, {360, 640}},
        {"near the left edge", {100, 640}, true, {200 + inset, 640}},
        {"near the right edge", {650, 640}, true, {520 - inset, 640}},
        {"near the top, the child sticks out", {360, 1260}, true, {360, 1280 - inset - 55}},
        {"near the bottom", {360, 5}, true, {360, 20 + inset}},
        {"its point off the right edge", {740, 640}, false, {}},
        {"its point off the top", {360, 1300}, false, {}},
    };
    for (const Case& c : cases) {
        target->transform().SetPosition(AtScreen(c.at));
        layout.Build(w.engine, {720, 1280});
        const UiLayout::Node* n = layout.Find(widget);
        ASSERT_EQ(n != nullptr, c.shown) << c.what;
        if (!n) continue;
        EXPECT_NEAR(n->rect.Center().x, c.centre.x, 1) << c.what;
        EXPECT_NEAR(n->rect.Center().y, c.centre.y, 1) << c.what;
        const UiLayout::Node* v = layout.Find(child);
        ASSERT_TRUE(v) << c.what;
        EXPECT_NEAR(v->rect.Center().y - n->rect.Center().y, 40, 0.01f) << c.what;
        for (const UiLayout::Node* m : {n, v}) {
            EXPECT_GE(m->rect.min.x, inset - 0.01f) << c.what;
            EXPECT_LE(m->rect.max.x, 720 - inset + 0.01f) << c.what;
            EXPECT_GE(m->rect.min.y, inset - 0.01f) << c.what;
            EXPECT_LE(m->rect.max.y, 1280 - inset + 0.01f) << c.what;
        }
    }
    // A pointer that asks to be clamped keeps its own rule: its pivot stays by the margins.
    anchor->clampToScreen = true;
    target->transform().SetPosition(AtScreen({740, 640}));
    layout.Build(w.engine, {720, 1280});
    ASSERT_TRUE(layout.Find(widget));
    EXPECT_NEAR(layout.Find(widget)->rect.Center().x, 670, 1);
}

TEST_F(Anchored, AWorldLabelGivesWayToTheHud) {
    // The clock: 240 x 70, centred 60 below the top.
    GameObject* clock = w.Make("Clock");
    auto* cr = clock->AddComponent<RectTransform>();
    cr->anchorMin = cr->anchorMax = {0.5f, 1};
    cr->anchoredPosition = {0, -60};
    cr->sizeDelta = {240, 70};
    clock->AddComponent<Image>();
    auto* hud = clock->AddComponent<HudWidget>();
    widget->GetComponent<RectTransform>()->sizeDelta = {400, 40};
    const float fade = WorldAnchor::kHudFade;
    // The clock's rectangle spans x 240..480, y 1185..1255.
    struct Case {
        const char* what;
        Vector2 at;
        float alpha;
    };
    const Case cases[] = {
        {"over the clock", {360, 1220}, 0},
        {"its edge just touching the clock's", {360, 1165}, 0},
        {"half the fade below", {360, 1165 - fade / 2}, 0.5f},
        {"clear below", {360, 1165 - fade - 1}, 1},
        {"beside it, overlapping in x only", {360, 900}, 1},
        {"by the right edge, pushed in onto it", {700, 1220}, 0},
    };
    for (const Case& c : cases) {
        target->transform().SetPosition(AtScreen(c.at));
        const auto& n = Laid();
        EXPECT_NEAR(n.alpha, c.alpha, 0.05f) << c.what;
        EXPECT_TRUE(n.world) << c.what;
    }
    // It lies under every screen widget, though the hierarchy lists it after the clock.
    GameObject* sign = w.Make("Sign");
    widget->transform().SetParent(&sign->transform(), false);
    target->transform().SetPosition(AtScreen({360, 900}));
    layout.Build(w.engine, {720, 1280});
    ASSERT_EQ(layout.Nodes().size(), 2u);
    EXPECT_EQ(layout.Nodes().front().object, widget);
    EXPECT_TRUE(layout.Nodes().front().world);
    EXPECT_FALSE(layout.Find(clock)->world);

    struct Off {
        const char* what;
        void (*set)(WorldAnchor&, HudWidget&);
    };
    const Off offs[] = {
        {"the label does not yield", [](WorldAnchor& a, HudWidget&) { a.yieldToHud = false; }},
        {"the clock is not a HUD widget", [](WorldAnchor&, HudWidget& h) { h.SetEnabled(false); }},
    };
    for (const Off& o : offs) {
        anchor->yieldToHud = true;
        hud->SetEnabled(true);
        o.set(*anchor, *hud);
        target->transform().SetPosition(AtScreen({360, 1220}));
        EXPECT_NEAR(Laid().alpha, 1, 1e-4f) << o.what;
    }
}

TEST(UiPointer, AClampedPointerStaysBelowTheHudAtEveryScreenShape) {
    // The game's top band: the clock, the enemies counter under it, the army count at the left
    // (all anchored to the top), and a pointer whose arrow points up out of its box.
    TestWorld w;
    w.Make("Eye")->AddComponent<Camera>();
    GameObject* target = w.Make("Target");
    struct Hud {
        Vector2 anchor, at, size;
    };
    const Hud widgets[] = {
        {{0.5f, 1}, {0, -60}, {240, 70}},   // clock
        {{0.5f, 1}, {0, -160}, {300, 46}},  // enemies left: its bottom is 183 below the top
        {{0, 1}, {130, -150}, {220, 60}},   // army count: 180
    };
    std::vector<HudWidget*> hud;
    for (const Hud& h : widgets) {
        GameObject* o = w.Make("Hud");
        auto* r = o->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = h.anchor;
        r->anchoredPosition = h.at;
        r->sizeDelta = h.size;
        o->AddComponent<Image>();
        hud.push_back(o->AddComponent<HudWidget>());
    }
    GameObject* pointer = w.Make("Pointer");
    pointer->AddComponent<RectTransform>()->sizeDelta = {96, 96};
    pointer->transform().SetLocalEulerAngles({0, 0, 90});
    auto* anchor = pointer->AddComponent<WorldAnchor>();
    anchor->target = target;
    anchor->clampToScreen = true;
    anchor->edgeMargins = {70, 110, 70, 210};
    GameObject* arrow = w.Make("Arrow", pointer);
    auto* ar = arrow->AddComponent<RectTransform>();
    ar->anchoredPosition = {34, 0};
    ar->sizeDelta = {40, 44};
    arrow->AddComponent<Image>();
    // Its box reaches 48 above the pivot, the arrow 34 + 22 = 56.
    const float reach = 56, band = 183, gap = WorldAnchor::kHudGap;

    struct Case {
        const char* what;
        Vector2 screen;
    };
    const Case cases[] = {
        {"540 x 960", {540, 960}},
        {"1080 x 1920", {1080, 1920}},
        {"a tall 390 x 844 phone", {390, 844}},
        {"a wide 1280 x 1280 window", {1280, 1280}},
    };
    UiLayout layout;
    for (const Case& c : cases) {
        target->transform().SetPosition({0, 1000, 10});  // far above the view
        layout.Build(w.engine, c.screen);
        const float k = layout.Scale();
        const UiLayout::Node* p = layout.Find(pointer);
        const UiLayout::Node* a = layout.Find(arrow);
        ASSERT_TRUE(p && a) << c.what;
        float hudBottom = c.screen.y;
        for (const UiLayout::Node& n : layout.Nodes())
            if (!n.world) hudBottom = std::min(hudBottom, n.rect.min.y);
        EXPECT_NEAR(hudBottom, c.screen.y - band * k, 0.5f) << c.what;
        // Right under the band, the arrow's tip gap pixels below it.
        EXPECT_NEAR(a->rect.max.y, hudBottom - gap * k, 0.5f) << c.what;
        EXPECT_LE(p->rect.max.y, hudBottom - gap * k + 0.01f) << c.what;
        EXPECT_NEAR(p->rect.Center().x, c.screen.x / 2, 0.5f) << c.what;
        EXPECT_NEAR(p->rect.Center().y, c.screen.y - (band + gap + reach) * k, 0.5f) << c.what;

        // At a side edge, well below the band, it stays on its point's height.
        target->transform().SetPosition({1000, 0, 10});
        layout.Build(w.engine, c.screen);
        EXPECT_NEAR(layout.Find(pointer)->rect.Center().y, c.screen.y / 2, 0.5f) << c.what;
    }

    // Without a HUD, or for a pointer that does not yield, its top margin holds.
    struct Off {
        const char* what;
        bool hud, yield;
    };
    const Off offs[] = {{"no HUD widgets", false, true}, {"does not yield", true, false}};
    for (const Off& o : offs) {
        for (HudWidget* h : hud) h->SetEnabled(o.hud);
        anchor->yieldToHud = o.yield;
        target->transform().SetPosition({0, 1000, 10});
        layout.Build(w.engine, {720, 1280});
        EXPECT_NEAR(layout.Find(pointer)->rect.Center().y, 1280 - 210, 0.5f) << o.what;
    }
}
