/*
 * Checks what the HUD's bars and level label show for the values they are given. MakeBar readies
 * an inactive object and activates it last, so the slider and label are in place when the bar
 * wakes; the tests then set values and read slider and text back. Table cases each get a world of
 * their own.
 */
#include "game/hud/Bars.h"

#include <gtest/gtest.h>

#include "platform/render/Camera.h"

#include "game/flow/Analytics.h"
#include "platform/core/GameObject.h"
#include "support/FlowWorld.h"

using namespace game;
using testing_support::FlowWorld;

namespace {

// A bar object with its slider (minimum 0) and label, built before the bar wakes.
template <class Bar>
Bar* MakeBar(FlowWorld& w, float max = 100) {
    auto* o = w.Make("Bar", nullptr, false);
    auto* slider = o->AddComponent<platform::Slider>();
    slider->minValue = 0;
    slider->maxValue = max;
    auto* label = w.Make("Label", o)->AddComponent<platform::Text>();
    auto* bar = o->AddComponent<Bar>();
    bar->healthText = label;
    o->SetActive(true);
    return bar;
}

}  // namespace

TEST(HudBars, TheSliderKeepsItsRangeAndTheLabelTellsTheNumber) {
    FlowWorld w;
    auto* bar = MakeBar<BaseBar>(w);
    // The bar's maximum replaces the slider's own 100: 4 of 10 gives 0.4, where 4 of 100 would
    // give 0.04.
    bar->SetMaxValue(10, 4);
    EXPECT_FLOAT_EQ(bar->slider->normalizedValue(), 0.4f);
    EXPECT_EQ(bar->healthText->text, "4");
    bar->SetCurrentValue(-3);  // more damage than health
    EXPECT_FLOAT_EQ(bar->slider->value(), 0);
    EXPECT_EQ(bar->healthText->text, "-3");
    bar->SetCurrentValue(25);
    EXPECT_FLOAT_EQ(bar->slider->value(), 10);
    EXPECT_EQ(bar->healthText->text, "25");
}

TEST(HudBars, AProgressBarThatFillsEmptiesAndCountsALevel) {
    struct Case {
        int value;
        float slider;
        const char* label;
        const char* level;
    };
    // The maximum is 5. Reaching it exactly already counts as a level, and the 2 by which 7
    // overshoots are not carried over: the slider goes to 0 all the same.
    const Case cases[] = {{4, 4, "4", "LV. 1"}, {5, 0, "5", "LV. 2"}, {7, 0, "7", "LV. 2"}};
    for (const Case& c : cases) {
        FlowWorld w;
        auto* bar = MakeBar<ProgressBar>(w, 5);
        bar->levelText = w.Make("Level")->AddComponent<platform::Text>();
        w.Frames(1);
        EXPECT_EQ(bar->levelText->text, "LV. 1");
        bar->SetCurrentValue(c.value);
        EXPECT_FLOAT_EQ(bar->slider->value(), c.slider) << c.value;
        EXPECT_EQ(bar->healthText->text, c.label) << c.value;
        EXPECT_EQ(bar->levelText->text, c.level) << c.value;
    }
}

TEST(HudBars, TheLevelLabelReadsTheSavedLevelNumber) {
    for (int saved : {0, 4}) {
        FlowWorld w;
        // 0 stands for no saved number: nothing is written, and the label must fall back to LV. 1.
        if (saved) Analytics::SetLevelNumber(saved);
        auto* o = w.Make("Label", nullptr, false);
        auto* display = o->AddComponent<LevelDisplay>();
        display->levelText = o->AddComponent<platform::Text>();
        o->SetActive(true);
        EXPECT_EQ(display->levelText->text, saved ? "LV. 4" : "LV. 1");
    }
}

TEST(HudBars, TheHealthBarIsTheOneInstanceAndFacesTheCameraInTheWorld) {
    FlowWorld w;
    auto* eye = w.Make("Eye");
    eye->transform().SetPosition({0, 10, -10});
    eye->AddComponent<platform::Camera>();
    auto* bar = MakeBar<HealthBar>(w);
    EXPECT_EQ(HealthBar::Instance(), bar);
    w.Frames(1);
    // Between unit vectors a dot product of 1 means the same direction, here from the origin to
    // the eye.
    const platform::Vector3 forward = bar->transform()->rotation() * platform::kForward;
    EXPECT_NEAR(glm::dot(forward, glm::normalize(platform::Vector3(0, 10, -10))), 1, 1e-4f);
}
