// The hit feedback a player sees (numbers over hit enemies, the health bar's flash, the
// camera's shake) and the settings switch that turns each off.

#include <gtest/gtest.h>

#include "game/camera/CameraShake.h"
#include "game/effects/FeedbackOptions.h"
#include "game/hud/Bars.h"
#include "game/hud/DamageNumbers.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "support/FlowWorld.h"

using namespace game;
using testing_support::FlowWorld;

namespace {

// The feedback switches as the settings window installs them; all on until a test says.
struct Switches {
    explicit Switches(FlowWorld& w) { w.engine.Install<FeedbackOptions>(&options); }
    FeedbackOptions options;
};

}  // namespace

// A hit writes its damage over the enemy; the number climbs and fades and lets go after its
// lifetime; the oldest label is reused when all are showing; an enemy deleted while its number
// shows is let go of; switched off, nothing shows.
TEST(HitFeedback, DamageNumbersRiseFadeAndCanBeSwitchedOff) {
    FlowWorld w;
    Switches s(w);
    auto* root = w.Make("Numbers", nullptr, false);
    auto* numbers = root->AddComponent<DamageNumbers>();
    platform::Text* labels[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* n = w.Make("Number" + std::to_string(i), root);
        n->AddComponent<platform::RectTransform>();
        labels[i] = n->AddComponent<platform::Text>();
        n->AddComponent<platform::WorldAnchor>();
    }
    root->SetActive(true);
    platform::GameObject* enemy = w.Make("Enemy");

    numbers->Show(enemy, 20);
    EXPECT_EQ(numbers->Showing(), 1);
    EXPECT_EQ(labels[0]->text, "20");
    auto* anchor = labels[0]->gameObject()->GetComponent<platform::WorldAnchor>();
    EXPECT_EQ(anchor->target.Get(), enemy);
    w.Seconds(numbers->lifetime / 2);
    EXPECT_GT(anchor->worldOffset.y, numbers->height);
    EXPECT_LT(labels[0]->color.w, 1);
    EXPECT_GT(labels[0]->color.w, 0);
    numbers->Show(enemy, 7);
    numbers->Show(enemy, 123456);  // both taken: the oldest is written over
    EXPECT_EQ(labels[0]->text, "123456");
    EXPECT_FLOAT_EQ(labels[0]->color.w, 1);
    w.Seconds(numbers->lifetime + 0.1f);
    EXPECT_EQ(numbers->Showing(), 0);

    platform::GameObject* doomed = w.Make("Doomed");
    numbers->Show(doomed, 5);
    auto* doomedAnchor = labels[1]->gameObject()->GetComponent<platform::WorldAnchor>();
    ASSERT_EQ(doomedAnchor->target.Get(), doomed);
    platform::GameObject::Destroy(doomed);
    w.Frames(1);  // deleted at the end of the frame: the layout finds no target to read
    EXPECT_EQ(doomedAnchor->target.Get(), nullptr);
    w.Frames(1);
    EXPECT_EQ(numbers->Showing(), 0);

    s.options.damageNumbers = false;
    numbers->Show(enemy, 20);
    EXPECT_EQ(numbers->Showing(), 0);
}

// The bar flashes on a hit, not on a heal or a new maximum, and comes back to its own colour.
TEST(HitFeedback, TheHealthBarFlashesOnAHitOnly) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "flash on" : "flash off");
        FlowWorld w;
        Switches s(w);
        s.options.healthFlash = on;
        auto* o = w.Make("Bar", nullptr, false);
        o->AddComponent<platform::Slider>()->maxValue = 100;
        auto* picture = o->AddComponent<platform::Image>();
        picture->color = {0.2f, 0.9f, 0.3f, 1};
        auto* bar = o->AddComponent<HealthBar>();
        o->SetActive(true);
        const platform::Vector4 rest = picture->color;
        bar->SetMaxValue(100, 100);
        bar->SetCurrentValue(100);
        EXPECT_FALSE(bar->Flashing());
        bar->SetCurrentValue(80);
        EXPECT_EQ(bar->Flashing(), on);
        EXPECT_EQ(picture->color == bar->flashColor, on);
        w.Seconds(bar->flashSeconds + 0.05f);
        EXPECT_FALSE(bar->Flashing());
        EXPECT_EQ(picture->color, rest);
        bar->SetCurrentValue(100);  // healed
        EXPECT_FALSE(bar->Flashing());
    }
}

// A kick moves the view off its place and it settles back; a weaker kick does not cut a
// stronger one short; switched off, the camera stays.
TEST(HitFeedback, TheCameraShakesAndSettles) {
    FlowWorld w;
    Switches s(w);
    auto* cam = w.Make("MainCamera", nullptr, false);
    cam->AddComponent<platform::Camera>();
    cam->AddComponent<platform::CameraBrain>();
    auto* shake = cam->AddComponent<CameraShake>();
    cam->SetActive(true);
    w.Frames(1);
    CameraShake::Kick(0.3f, 0.25f);
    CameraShake::Kick(0.1f, 1.0f);
    EXPECT_FLOAT_EQ(shake->Amplitude(), 0.3f);
    w.Frames(3);
    EXPECT_GT(shake->Amplitude(), 0);
    EXPECT_LT(shake->Amplitude(), 0.3f);
    w.Seconds(0.3f);
    EXPECT_EQ(shake->Amplitude(), 0);

    s.options.cameraShake = false;
    CameraShake::Kick(0.3f, 0.25f);
    EXPECT_EQ(shake->Amplitude(), 0);
}
