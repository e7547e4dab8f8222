#include "platform/window/InputRouter.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A level screen on the 720 x 1280 reference screen (layout at scale 1):
//   GameWindow (group)  TouchInput: the lower half, with the Joystick (260 across) and a
//                       Fire button in its right corner;
//   Dialog              a panel at the top with an OK button and its label;
//   Hidden (group, no touches)  a full-screen backdrop above everything.
struct Level : TestWorld {
    InputRouter router;
    UiLayout layout;
    GameObject* canvas = Widget("Canvas", nullptr, {0, 0}, {1, 1}, {}, {0, 0});
    GameObject* game = Widget("GameWindow", canvas, {0, 0}, {1, 1}, {}, {0, 0});
    CanvasGroup* gameGroup = game->AddComponent<CanvasGroup>();
    GameObject* area = Widget("TouchInput", game, {0, 0}, {1, 0.5f}, {}, {0, 0});
    GameObject* stickObject = Widget("Joystick", area, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {260, 260});
    Joystick* stick = Add<Joystick>(stickObject);
    GameObject* fireObject = Widget("Fire", area, {1, 0}, {1, 0}, {-100, 100}, {120, 120});
    Button* fire = Add<Button>(fireObject);
    GameObject* dialog = Widget("Dialog", canvas, {0.5f, 1}, {0.5f, 1}, {0, -200}, {600, 300});
    GameObject* okObject = Widget("Ok", dialog, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {300, 100});
    Button* ok = Add<Button>(okObject);
    GameObject* label = Widget("Label", okObject, {0, 0}, {1, 1}, {}, {0, 0});
    GameObject* hidden = Widget("Hidden", canvas, {0, 0}, {1, 1}, {}, {0, 0});
    CanvasGroup* hiddenGroup = hidden->AddComponent<CanvasGroup>();
    int fires = 0, oks = 0;
    std::vector<bool> drags;

    // Screen points of the widgets.
    const Vector2 kFire{620, 100};
    const Vector2 kOk{360, 1020};
    const Vector2 kDialogEdge{100, 1150};
    const Vector2 kFloor{200, 300};

    Level() {
        stickObject->AddComponent<Image>();
        fireObject->AddComponent<Image>();
        dialog->AddComponent<Image>();
        okObject->AddComponent<Image>();
        label->AddComponent<Text>();
        hidden->AddComponent<Image>();
        hiddenGroup->alpha = 0;
        hiddenGroup->interactable = false;
        hiddenGroup->blocksRaycasts = false;
        fire->onClick.Subscribe([this] { ++fires; });
        ok->onClick.Subscribe([this] { ++oks; });
        stick->OnDragging.Subscribe([this](bool d) { drags.push_back(d); });
        Relayout();
    }
    // The engine goes after these members and releases the joystick as it does.
    ~Level() { stick->OnDragging.Clear(); }
    GameObject* Widget(const std::string& name, GameObject* parent, Vector2 aMin, Vector2 aMax,
                       Vector2 pos, Vector2 size) {
        GameObject* o = Make(name, parent);
        auto* r = o->AddComponent<RectTransform>();
        r->anchorMin = aMin;
        r->anchorMax = aMax;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return o;
    }
    template <class T>
    T* Add(GameObject* o) {
        return o->AddComponent<T>();
    }
    void Relayout() {
        layout.Build(engine, {720, 1280});
        router.SetJoystick(engine.FindObjectOfType<Joystick>());
    }
    void Tap(Vector2 p, int64_t id = InputRouter::kMouse) {
        router.PointerDown(id, p, layout);
        router.PointerUp(id, p, layout);
    }
};

}  // namespace

TEST(InputRouter, ATapClicksTheButtonUnderItWhenTheFingerLifts) {
    Level w;
    w.router.PointerDown(InputRouter::kMouse, w.kOk, w.layout);
    EXPECT_EQ(w.oks, 0);
    EXPECT_EQ(w.router.PressedButton(), w.ok);
    w.router.PointerUp(InputRouter::kMouse, w.kOk + Vector2(100, 0), w.layout);
    EXPECT_EQ(w.oks, 1);
    EXPECT_EQ(w.router.PressedButton(), nullptr);

    // The label passes the press to its button; a touch finger works like the mouse.
    w.Tap(w.kOk + Vector2(140, 40), 7);
    EXPECT_EQ(w.oks, 2);
    w.Tap(w.kFire);
    EXPECT_EQ(w.fires, 1);
}

TEST(InputRouter, SlidingOffOrLiftingElsewhereCancelsTheTap) {
    Level w;
    w.router.PointerDown(1, w.kOk, w.layout);
    w.router.PointerMove(1, w.kDialogEdge, w.layout);
    EXPECT_EQ(w.router.PressedButton(), nullptr);
    w.router.PointerMove(1, w.kOk, w.layout);
    EXPECT_EQ(w.router.PressedButton(), w.ok);  // back on it: still pressed
    w.router.PointerUp(1, w.kFire, w.layout);
    EXPECT_EQ(w.oks, 0);
    EXPECT_EQ(w.fires, 0);

    // A button hidden or destroyed while pressed takes no tap (and is not touched).
    w.router.PointerDown(1, w.kOk, w.layout);
    w.okObject->SetActive(false);
    w.Relayout();
    w.router.PointerUp(1, w.kOk, w.layout);
    w.router.PointerDown(1, w.kFire, w.layout);
    GameObject::Destroy(w.fireObject);
    w.Frames(1);
    w.Relayout();
    w.router.PointerMove(1, w.kFire, w.layout);
    w.router.PointerUp(1, w.kFire, w.layout);
    EXPECT_EQ(w.oks + w.fires, 0);
}

TEST(InputRouter, ButtonsThatTakeNoClicksAndCoveredButtonsIgnoreTaps) {
    Level w;
    struct Case {
        const char* name;
        std::function<void(Level&)> change;
        bool clicks;
    };
    const Case cases[] = {
        {"clickable", [](Level&) {}, true},
        {"not interactable", [](Level& l) { l.ok->interactable = false; }, false},
        {"disabled", [](Level& l) { l.ok->SetEnabled(false); }, false},
        {"group takes no clicks",
         [](Level& l) { l.canvas->AddComponent<CanvasGroup>()->interactable = false; }, false},
        {"shown window on top", [](Level& l) { l.hiddenGroup->blocksRaycasts = true; }, false},
        {"invisible window that lets touches through", [](Level&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level l;
        c.change(l);
        l.Relayout();
        l.Tap(l.kOk);
        EXPECT_EQ(l.oks, c.clicks ? 1 : 0);
    }
    // A tap on the dialog's panel itself reaches nothing under it.
    w.Tap(w.kDialogEdge);
    EXPECT_EQ(w.oks + w.fires, 0);
}

TEST(InputRouter, APressInTheTouchAreaFloatsTheJoystickUnderTheFinger) {
    Level w;
    w.router.PointerDown(3, w.kFloor, w.layout);
    EXPECT_TRUE(w.stick->IsDragging());
    EXPECT_EQ(w.stick->Direction(), Vector2(0, 0));
    const Joystick* floating = nullptr;
    Vector2 centre;
    ASSERT_TRUE(w.router.FloatingJoystick(&floating, &centre));
    EXPECT_EQ(floating, w.stick);
    EXPECT_EQ(centre, w.kFloor);

    // Radius 130 px: half the joystick's width.
    struct Case {
        Vector2 offset, axes;
    };
    const Case cases[] = {{{65, 0}, {0.5f, 0}},
                          {{0, -130}, {0, -1}},
                          {{300, 400}, {0.6f, 0.8f}},  // clamped to the unit circle
                          {{-13, 13}, {-0.1f, 0.1f}}};
    for (const Case& c : cases) {
        w.router.PointerMove(3, w.kFloor + c.offset, w.layout);
        EXPECT_NEAR(w.stick->Horizontal(), c.axes.x, 1e-5f);
        EXPECT_NEAR(w.stick->Vertical(), c.axes.y, 1e-5f);
    }
    // Another finger taps a button while the first steers.
    w.Tap(w.kFire, 4);
    EXPECT_EQ(w.fires, 1);
    EXPECT_TRUE(w.stick->IsDragging());

    w.router.PointerUp(3, w.kFloor, w.layout);
    EXPECT_FALSE(w.stick->IsDragging());
    EXPECT_EQ(w.stick->Direction(), Vector2(0, 0));
    EXPECT_FALSE(w.router.FloatingJoystick(&floating, &centre));
    EXPECT_EQ(w.drags, (std::vector<bool>{true, false}));

    // Above the touch area, or with the game window hidden, presses do not steer.
    w.router.PointerDown(3, {360, 800}, w.layout);
    EXPECT_FALSE(w.stick->IsDragging());
    w.router.PointerUp(3, {360, 800}, w.layout);
    w.gameGroup->blocksRaycasts = false;
    w.Relayout();
    w.router.PointerDown(3, w.kFloor, w.layout);
    EXPECT_FALSE(w.stick->IsDragging());
}

TEST(InputRouter, KeysAndThePadSteerWhileNoFingerDoes) {
    Level w;
    w.router.SetKeyHeld(Key::W, true);
    w.router.SetKeyHeld(Key::Right, true);
    w.router.Apply();
    EXPECT_NEAR(w.stick->Horizontal(), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(w.stick->Vertical(), std::sqrt(0.5f), 1e-5f);
    w.router.SetKeyHeld(Key::D, true);  // the same direction twice is still one
    w.router.SetKeyHeld(Key::Right, false);
    w.router.SetKeyHeld(Key::D, false);
    w.router.Apply();
    EXPECT_EQ(w.stick->Direction(), Vector2(0, 1));
    w.router.SetKeyHeld(Key::Down, true);  // up and down cancel out: let go
    w.router.Apply();
    EXPECT_FALSE(w.stick->IsDragging());
    w.router.SetKeyHeld(Key::W, false);
    w.router.SetKeyHeld(Key::Down, false);

    // The pad's stick counts outside its dead zone only.
    w.router.SetPadStick({0.1f, -0.15f});
    w.router.Apply();
    EXPECT_FALSE(w.stick->IsDragging());
    w.router.SetPadStick({-0.7f, 0.1f});
    w.router.Apply();
    EXPECT_NEAR(w.stick->Horizontal(), -0.7f, 1e-6f);

    // A finger wins over the pad.
    w.router.PointerDown(1, w.kFloor, w.layout);
    w.router.PointerMove(1, w.kFloor + Vector2(0, 65), w.layout);
    w.router.Apply();
    EXPECT_NEAR(w.stick->Vertical(), 0.5f, 1e-6f);
    EXPECT_NEAR(w.stick->Horizontal(), 0, 1e-6f);
    w.router.PointerUp(1, w.kFloor, w.layout);
    w.router.SetPadStick({0, 0});
    w.router.Apply();
    EXPECT_FALSE(w.stick->IsDragging());

    // No joystick on screen: held keys wait for one.
    w.router.SetKeyHeld(Key::A, true);
    w.stickObject->SetActive(false);
    w.Relayout();
    w.router.Apply();
    w.stickObject->SetActive(true);
    w.Relayout();
    EXPECT_FALSE(w.stick->IsDragging());
    w.router.Apply();
    EXPECT_EQ(w.stick->Direction(), Vector2(-1, 0));
}

// Scripted input steers the same joystick; an idle device must not let go of it.
TEST(InputRouter, IdleDevicesLeaveAScriptedDragAlone) {
    Level w;
    w.stick->Drag({1, 0});
    for (int i = 0; i < 3; ++i) w.router.Apply();
    EXPECT_TRUE(w.stick->IsDragging());
    EXPECT_EQ(w.stick->Direction(), Vector2(1, 0));
}
