/*
 * Builds small widget trees in a test world and checks the rectangles, scale, order, alpha and
 * touch flags that UiLayout computes for them. One test calls Place directly on a bare
 * RectTransform; the others run Build for a given screen size and look results up by object with
 * Find. Results belong to the latest Build, so a test that changes a transform or component builds
 * again before checking. Coordinates start at the bottom left with y up, and widget sizes are in
 * units of a 720 x 1280 reference screen.
 */
#include "platform/render/UiLayout.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

struct Ui : TestWorld {
    GameObject* Widget(const std::string& name, GameObject* parent, Vector2 anchorMin,
                       Vector2 anchorMax, Vector2 pivot, Vector2 pos, Vector2 size) {
        GameObject* o = Make(name, parent);
        auto* r = o->AddComponent<RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return o;
    }
    // Anchors on opposite corners with zero sizeDelta make the rectangle equal to its parent's, so
    // the canvas covers whatever screen size Build is given.
    GameObject* Canvas() { return Widget("Canvas", nullptr, {0, 0}, {1, 1}, {.5f, .5f}, {}, {}); }
};

// The tolerance of a thousandth of a pixel absorbs float rounding from the scale factors.
void ExpectRect(const ScreenRect& r, Vector2 min, Vector2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

}  // namespace

// Anchors, pivot, position and size inside a 720 x 1280 parent.
TEST(UiLayout, PlacesRectanglesByAnchorsPivotAndSize) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Vector2 min, max;
    };
    // sizeDelta is added to the span between the anchors, so it is the whole size when they
    // coincide and a margin when they differ: -40 across a 720 span leaves 680, from 20 to 700.
    // The pivot is the point of the rectangle that pos moves: with pivot {1, 1} the top right
    // corner lands on (720 - 40, 1280 - 60) = (680, 1220), and the size extends left and down from
    // there.
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {640, 900}, {40, 190}, {680, 1090}},
        {"moved",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, -320},
         {420, 110},
         {150, 265},
         {570, 375}},
        {"top right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-40, -60},
         {240, 70},
         {440, 1150},
         {680, 1220}},
        {"stretched", {0, 0}, {1, 0.55f}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0}, {720, 704}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -100},
         {20, 50},
         {700, 1230}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
    };
    const ScreenRect parent{{0, 0}, {720, 1280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform r;
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.pos;
        r.sizeDelta = c.size;
        ExpectRect(UiLayout::Place(r, parent), c.min, c.max);
    }
}

// The reference screen scales by height: a 450 x 800 window is the same layout at 0.625, and
// a square window gains room at the sides instead of squashing widgets.
TEST(UiLayout, ScalesByScreenHeight) {
    Ui w;
    GameObject* canvas = w.Canvas();
    GameObject* panel =
        w.Widget("Panel", canvas, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {640, 900});
    GameObject* corner = w.Widget("Coins", canvas, {1, 1}, {1, 1}, {1, 1}, {-40, -60}, {240, 70});
    UiLayout layout;

    layout.Build(w.engine, {450, 800});
    EXPECT_FLOAT_EQ(layout.Scale(), 0.625f);
    ExpectRect(layout.Find(canvas)->rect, {0, 0}, {450, 800});
    // 640 x 900 at 0.625 is 400 x 562.5, centred on (225, 400).
    ExpectRect(layout.Find(panel)->rect, {25, 118.75f}, {425, 681.25f});
    EXPECT_EQ(layout.Find(panel)->pixelScale, Vector2(0.625f, 0.625f));

    layout.Build(w.engine, {1000, 1000});
    const ScreenRect p = layout.Find(panel)->rect;
    EXPECT_NEAR(p.Size().x / p.Size().y, 640.0f / 900.0f, 1e-4f);
    EXPECT_NEAR(p.Center().x, 500, 1e-3f);
    // The scale is 1000 / 1280 = 0.78125. The far corner lies 40 + 240 = 280 units in from the
    // right and 60 + 70 = 130 down from the top.
    ExpectRect(layout.Find(corner)->rect, {1000 - 280 * 0.78125f, 1000 - 130 * 0.78125f},
               {1000 - 40 * 0.78125f, 1000 - 60 * 0.78125f});
}

// A phone taller than 9:16 (390 x 844, 19.5:9) scales by its width instead, so the reference
// 720 pixels across still fit: a top-centre clock and the top-right coin counter stay apart,
// and a panel as wide as most of the reference screen fits inside the screen.
TEST(UiLayout, ATallPhoneScalesByItsWidthSoTopWidgetsStayApart) {
    Ui w;
    GameObject* canvas = w.Canvas();
    GameObject* panel =
        w.Widget("Panel", canvas, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {640, 900});
    // As wide as the level clock's text, "0:00" at 48 pixels.
    GameObject* clock =
        w.Widget("Timer", canvas, {.5f, 1}, {.5f, 1}, {.5f, 1}, {0, -60}, {120, 70});
    GameObject* corner = w.Widget("Coins", canvas, {1, 1}, {1, 1}, {1, 1}, {-40, -60}, {240, 70});
    UiLayout layout;

    layout.Build(w.engine, {390, 844});
    const float s = 390.0f / 720.0f;
    EXPECT_FLOAT_EQ(layout.Scale(), s);
    ExpectRect(layout.Find(canvas)->rect, {0, 0}, {390, 844});
    // In reference units the clock ends at 360 + 60 = 420 and the counter starts at 720 - 280 =
    // 440. Scaled by height, 844 / 1280, they would overlap: the clock would end near 234.6 pixels
    // and the counter start near 205.4.
    EXPECT_LT(layout.Find(clock)->rect.max.x, layout.Find(corner)->rect.min.x);
    const ScreenRect p = layout.Find(panel)->rect;
    EXPECT_NEAR(p.Size().x, 640 * s, 1e-3f);
    EXPECT_NEAR(p.Size().y, 900 * s, 1e-3f);
    EXPECT_GE(p.min.x, 0);
    EXPECT_LE(p.max.x, 390);
}

TEST(UiLayout, NestsInsideTheNearestRectAndScalesSubtreesAboutThePivot) {
    Ui w;
    GameObject* canvas = w.Canvas();
    GameObject* holder = w.Make("NoRect", canvas);  // a plain object passes its parent's rect on
    GameObject* panel =
        w.Widget("Panel", holder, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 100}, {400, 200});
    GameObject* label = w.Widget("Label", panel, {0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    GameObject* dot = w.Widget("Dot", panel, {1, 1}, {1, 1}, {.5f, .5f}, {}, {20, 20});
    UiLayout layout;
    layout.Build(w.engine, {720, 1280});
    ExpectRect(layout.Find(label)->rect, {160, 640}, {560, 840});
    // The dot's centre sits on the panel's top right corner, (560, 840), so half of it sticks out
    // on each side: children are not clipped to the parent's rectangle.
    ExpectRect(layout.Find(dot)->rect, {550, 830}, {570, 850});
    EXPECT_EQ(layout.Find(holder), nullptr);

    // Half size, as in the middle of a pop-in: the panel shrinks about its centre and its
    // children move with it.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    layout.Build(w.engine, {720, 1280});
    ExpectRect(layout.Find(panel)->rect, {260, 690}, {460, 790});
    // The dot's offset from the panel's centre (360, 740) halves from (200, 100) to (100, 50), and
    // its size from 20 to 10.
    ExpectRect(layout.Find(dot)->rect, {455, 785}, {465, 795});
    EXPECT_EQ(layout.Find(dot)->pixelScale, Vector2(0.5f, 0.5f));
}

// Drawing order is hierarchy order; inactive subtrees are left out; groups fade and stop
// touches for everything below them.
TEST(UiLayout, ListsActiveWidgetsInOrderWithGroupAlphaAndTouches) {
    Ui w;
    GameObject* canvas = w.Canvas();
    GameObject* game = w.Widget("Game", canvas, {0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    GameObject* button = w.Widget("Fire", game, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {100, 100});
    button->AddComponent<Image>();
    auto* fire = button->AddComponent<Button>();
    GameObject* win = w.Widget("Win", canvas, {0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    auto* group = win->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    GameObject* title = w.Widget("Title", win, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {10, 10});
    auto* inner = title->AddComponent<CanvasGroup>();
    inner->alpha = 0.5f;
    GameObject* off = w.Widget("Off", canvas, {0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    w.Widget("UnderOff", off, {0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    // Only the parent is switched off; UnderOff must drop out of the list through it.
    off->SetActive(false);

    UiLayout layout;
    layout.Build(w.engine, {720, 1280});
    std::vector<std::string> names;
    for (const auto& n : layout.Nodes()) names.push_back(n.object->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Game", "Fire", "Win", "Title"}));
    EXPECT_EQ(layout.Find(button)->button, fire);
    EXPECT_NE(layout.Find(button)->image, nullptr);
    // Nested groups multiply: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(layout.Find(title)->alpha, 0.25f);
    EXPECT_TRUE(layout.Find(title)->catchesTouches);

    group->blocksRaycasts = false;
    // Cuts Title off from Win's group, so it keeps only its own alpha of 0.5 and still catches
    // touches although Win no longer does.
    inner->ignoreParentGroups = true;
    fire->SetEnabled(false);
    layout.Build(w.engine, {720, 1280});
    EXPECT_FALSE(layout.Find(win)->catchesTouches);
    EXPECT_TRUE(layout.Find(title)->catchesTouches);
    EXPECT_FLOAT_EQ(layout.Find(title)->alpha, 0.5f);
    // A disabled Button leaves the widget's node in the layout and only clears the node's button
    // pointer.
    EXPECT_EQ(layout.Find(button)->button, nullptr);
}
