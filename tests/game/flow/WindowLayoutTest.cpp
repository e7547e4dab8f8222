// The level's windows as laid out on a phone: the end-of-level statistics are shown together
// with the win, lose and rate-us windows, so they must never cover one of their buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/AssetDatabase.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {

// One object of the prefab with its full path and the screen rectangle worked out for it.
struct Placed {
    std::string path;
    ScreenRect rect;
    bool button = false;
};

void ReadRect(const Json& components, RectTransform& r) {
    for (const Json& c : components) {
        if (c.value("type", "") != "RectTransform") continue;
        // A key missing from the prefab leaves the RectTransform's default in place.
        auto vec = [&](const char* key, Vector2& out) {
            if (c.contains(key)) out = {c[key][0].get<float>(), c[key][1].get<float>()};
        };
        vec("anchorMin", r.anchorMin);
        vec("anchorMax", r.anchorMax);
        vec("pivot", r.pivot);
        vec("anchoredPosition", r.anchoredPosition);
        vec("sizeDelta", r.sizeDelta);
    }
}

bool HasComponent(const Json& o, const char* type) {
    for (const Json& c : o.value("components", Json::array()))
        if (c.value("type", "") == type) return true;
    return false;
}

// Records an object before its children and places each child inside the rectangle worked out for
// its parent. An object without a RectTransform passes on its parent's rectangle unchanged. The
// path starts with a slash and grows by one name a level.
void Walk(const Json& o, const ScreenRect& parent, const std::string& path,
          std::vector<Placed>& out) {
    const Json components = o.value("components", Json::array());
    ScreenRect rect = parent;
    if (HasComponent(o, "RectTransform")) {
        RectTransform r;
        ReadRect(components, r);
        rect = UiLayout::Place(r, parent);
    }
    const std::string here = path + "/" + o.value("name", "");
    out.push_back({here, rect, HasComponent(o, "Button")});
    for (const Json& c : o.value("children", Json::array())) Walk(c, rect, here, out);
}

// The strict comparisons let rectangles share an edge: one ending at x = 100 and one starting
// there do not overlap.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

// On the phone's 720 x 1280 reference screen and on a wider one.
TEST(WindowLayout, TheStatisticsNeverCoverAButtonOfTheEndWindows) {
    AssetDatabase db(TANK_ASSETS_DIR);
    const Json& flow = db.ReadJson("prefabs/level_flow.json");
    for (const Vector2 screen : {Vector2(720, 1280), Vector2(960, 1280)}) {
        std::vector<Placed> placed;
        Walk(flow, ScreenRect{{0, 0}, screen}, "", placed);
        // Points into placed, which is complete by now; adding to it later could move the
        // elements.
        const Placed* stats = nullptr;
        for (const Placed& p : placed)
            if (p.path.ends_with("/StatisticPanel")) stats = &p;
        ASSERT_NE(stats, nullptr);
        // Counts the buttons compared, so the test cannot pass by finding none.
        int buttons = 0;
        // The slashes on both sides match only objects below a window of exactly that name, not
        // the window itself.
        for (const char* window : {"/RateUsWindow/", "/WinWindow/", "/LoseWindow/"})
            for (const Placed& p : placed)
                if (p.button && p.path.find(window) != std::string::npos) {
                    ++buttons;
                    EXPECT_FALSE(Overlap(stats->rect, p.rect))
                        << p.path << " lies under the statistics at " << screen.x << " wide";
                }
        EXPECT_GE(buttons, 5);  // excellent, not very, close, next level, restart
    }
}
