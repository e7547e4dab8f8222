#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/render/UiLayout.h"

namespace platform {

class Button;
class Joystick;

// Turns what the player does on the device into taps on buttons and the on-screen joystick,
// the way a phone game reads touches:
// - a press on a button (the top-most widget under the finger, if it is clickable) clicks it
//   when the finger lifts over the same button; sliding off cancels;
// - a press elsewhere in the joystick's touch area (its parent widget) puts the joystick
//   under the finger; sliding sets the axes (offset over the joystick's radius, clamped to
//   the unit circle) and lifting releases it;
// - held arrow or WASD keys, or a pad's left stick, drive the joystick while no finger does.
// Widgets that a canvas group keeps from touches are skipped; any other widget with a
// picture or a label stops the press from reaching what lies under it.
//
// Positions are screen pixels, origin bottom-left, against a layout built since the last
// frame ran (objects destroyed at the end of a frame must not be in it). Buttons and the
// joystick held across frames are only compared with the layout's, never followed, until
// found there again.
class InputRouter {
public:
    static constexpr float kPadDeadZone = 0.2f;
    static constexpr int64_t kMouse = -1;

    // The joystick the game reads (Engine::FindObjectOfType<Joystick>()), set again every
    // frame before the events; nullptr when the screen has none.
    void SetJoystick(Joystick* joystick);

    void PointerDown(int64_t id, Vector2 position, const UiLayout& layout);
    void PointerMove(int64_t id, Vector2 position, const UiLayout& layout);
    void PointerUp(int64_t id, Vector2 position, const UiLayout& layout);
    // Forgets every press (the window lost focus); a held joystick is released.
    void CancelPointers();

    // Arrow and WASD keys; other keys are ignored.
    void SetKeyHeld(Key key, bool held);
    // The pad's left stick, -1..1 per axis with +Y up.
    void SetPadStick(Vector2 stick);

    // Once a frame, before the engine runs it: keys and stick move the joystick.
    void Apply();

    // While a finger holds the joystick: where the joystick is drawn instead of its place.
    bool FloatingJoystick(const Joystick** joystick, Vector2* centre) const;
    // The button a finger is on now, drawn pressed.
    const Button* PressedButton() const;

private:
    enum class Source { None, Pointer, Keys, Pad };
    struct Pointer {
        int64_t id = 0;
        bool down = false;
        Button* button = nullptr;  // pressed, waiting for the lift
        bool overButton = false;
        bool joystick = false;  // holds the joystick
        Vector2 centre{0, 0};
        float radius = 1;
    };

    Pointer* Find(int64_t id);
    Pointer* Free();
    const UiLayout::Node* Target(const UiLayout& layout, Vector2 p) const;
    const UiLayout::Node* JoystickNode(const UiLayout& layout) const;
    static Button* ButtonFor(const UiLayout& layout, const UiLayout::Node& target);
    void DragTo(Pointer& pointer, Vector2 p, const UiLayout& layout);
    Vector2 KeyAxes() const;

    std::array<Pointer, 10> pointers{};
    std::array<bool, 4> dirKeys{};  // left, right, up, down
    Vector2 pad{0, 0};
    Source driving = Source::None;
    Joystick* joystick = nullptr;  // this frame's
    // The one a device moved last: compared with `joystick`, followed only while equal.
    Joystick* driven = nullptr;
};

}  // namespace platform
