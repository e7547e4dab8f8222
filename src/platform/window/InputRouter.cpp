/*
 * Turns presses, held keys and the pad's stick into button clicks and joystick drags. A press
 * takes a slot in `pointers` and is bound from the start to either the joystick or one button;
 * moves update that slot and the lift empties it. Keys and stick are only stored as they arrive
 * and take effect in Apply, which stands aside while a pointer drives. `driving` and `driven`
 * remember which device moved which joystick, so a release goes to that joystick, and only while
 * it is still this frame's.
 */
#include "platform/window/InputRouter.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"

namespace platform {

namespace {
bool InSubtree(const GameObject* o, const GameObject* top) {
    for (; o; o = o->Parent())
        if (o == top) return true;
    return false;
}

// A button pressed frames ago may be gone: it is only looked for among live widgets, never
// followed itself.
const UiLayout::Node* NodeOf(const UiLayout& layout, const Button* button) {
    // Without this test a null button would match the first node that has none.
    if (!button) return nullptr;
    for (const auto& n : layout.Nodes())
        if (n.button == button) return &n;
    return nullptr;
}
}  // namespace

InputRouter::Pointer* InputRouter::Find(int64_t id) {
    for (Pointer& p : pointers)
        if (p.down && p.id == id) return &p;
    return nullptr;
}

InputRouter::Pointer* InputRouter::Free() {
    for (Pointer& p : pointers)
        if (!p.down) return &p;
    return nullptr;
}

const UiLayout::Node* InputRouter::JoystickNode(const UiLayout& layout) const {
    if (!joystick) return nullptr;
    for (const auto& n : layout.Nodes())
        if (n.joystick == joystick) return &n;
    return nullptr;
}

void InputRouter::SetJoystick(Joystick* current) {
    joystick = current;
}

const UiLayout::Node* InputRouter::Target(const UiLayout& layout, Vector2 p) const {
    const UiLayout::Node* stick = JoystickNode(layout);
    const GameObject* area = stick ? stick->object->Parent() : nullptr;
    const auto& nodes = layout.Nodes();
    // Searched from last to first, so where widgets overlap the later node takes the touch.
    for (size_t i = nodes.size(); i-- > 0;) {
        const UiLayout::Node& n = nodes[i];
        if (!n.catchesTouches || !n.rect.Contains(p)) continue;
        // A node with nothing to show lets the touch through, except the joystick's parent, which
        // has to catch presses even when it is empty.
        if (n.image || n.text || n.button || n.joystick || (area && n.object == area)) return &n;
    }
    return nullptr;
}

// Null when neither the widget nor a parent of it in the layout is a button; such a press is
// swallowed without effect.
Button* InputRouter::ButtonFor(const UiLayout& layout, const UiLayout::Node& target) {
    // A label on a button passes the press to the button it sits on.
    for (const GameObject* o = target.object; o; o = o->Parent())
        if (const UiLayout::Node* n = layout.Find(o); n && n->button) return n->button;
    return nullptr;
}

void InputRouter::PointerDown(int64_t id, Vector2 position, const UiLayout& layout) {
    // A repeated press of the same id first ends the old one as a lift at the new position, so one
    // id never holds two slots.
    if (Find(id)) PointerUp(id, position, layout);
    Pointer* p = Free();
    // With every slot taken the press is dropped; its later moves and lift find no slot and do
    // nothing.
    if (!p) return;
    const UiLayout::Node* target = Target(layout, position);
    if (!target) return;
    const UiLayout::Node* stick = JoystickNode(layout);
    const GameObject* area = stick ? stick->object->Parent() : nullptr;
    // The press steers when it lands on the joystick's own widgets or directly on the area. A
    // button elsewhere in the area is neither, so it goes on to the button path below.
    if (stick && (InSubtree(target->object, stick->object) || target->object == area)) {
        for (const Pointer& other : pointers)
            if (other.down && other.joystick) return;  // one finger steers
        *p = Pointer{};
        p->id = id;
        p->down = true;
        p->joystick = true;
        p->centre = position;
        // Half the widget's width times handleRange: a width of 200 with handleRange 1 gives 100,
        // so a finger 50 pixels to the right drags to (0.5, 0). The floor of 1 keeps DragTo from
        // dividing by zero.
        p->radius = std::max(stick->rect.Size().x * 0.5f * stick->joystick->handleRange, 1.0f);
        driving = Source::Pointer;
        driven = stick->joystick;
        // A zero drag marks the joystick as dragged from the press on, before the finger moves.
        driven->Drag({0, 0});
        return;
    }
    Button* b = ButtonFor(layout, *target);
    if (!b || !b->IsClickable()) return;
    *p = Pointer{};
    p->id = id;
    p->down = true;
    p->button = b;
    p->overButton = true;
}

void InputRouter::DragTo(Pointer& p, Vector2 position, const UiLayout& layout) {
    const UiLayout::Node* stick = JoystickNode(layout);
    if (!stick || stick->joystick != driven) {
        // The joystick went away under the finger (a window opened, the scene changed).
        p = Pointer{};
        if (driving == Source::Pointer) driving = Source::None;
        driven = nullptr;
        return;
    }
    // The offset may exceed the radius; Joystick::Drag scales it back to length 1.
    driven->Drag((position - p.centre) / p.radius);
}

void InputRouter::PointerMove(int64_t id, Vector2 position, const UiLayout& layout) {
    Pointer* p = Find(id);
    if (!p) return;
    if (p->joystick) {
        DragTo(*p, position, layout);
        return;
    }
    const UiLayout::Node* n = NodeOf(layout, p->button);
    // The slot keeps its button after the finger slides off, so sliding back shows it pressed
    // again. This flag only serves PressedButton; PointerUp tests the position anew.
    p->overButton = n && n->rect.Contains(position);
}

void InputRouter::PointerUp(int64_t id, Vector2 position, const UiLayout& layout) {
    Pointer* p = Find(id);
    if (!p) return;
    // The slot is copied and emptied before Release or Click runs handlers, so they already find
    // the press over.
    Pointer was = *p;
    *p = Pointer{};
    if (was.joystick) {
        if (driven && driven == joystick) driven->Release();
        driving = Source::None;
        driven = nullptr;
        return;
    }
    // Only a button still on screen under the finger takes the tap.
    const UiLayout::Node* n = NodeOf(layout, was.button);
    if (!n || !n->rect.Contains(position)) return;
    // Looked up again because another widget may have come to cover the button since the press.
    const UiLayout::Node* top = Target(layout, position);
    if (!top || ButtonFor(layout, *top) != was.button) return;
    was.button->Click();
}

void InputRouter::CancelPointers() {
    for (Pointer& p : pointers) {
        if (p.down && p.joystick && driven && driven == joystick) driven->Release();
        p = Pointer{};
    }
    // A drag made by keys or the pad is left alone; Apply ends it once they are at rest.
    if (driving == Source::Pointer) {
        driving = Source::None;
        driven = nullptr;
    }
}

void InputRouter::SetKeyHeld(Key key, bool held) {
    switch (key) {
        case Key::Left:
        case Key::A:
            dirKeys[0] = held;
            break;
        case Key::Right:
        case Key::D:
            dirKeys[1] = held;
            break;
        case Key::Up:
        case Key::W:
            dirKeys[2] = held;
            break;
        case Key::Down:
        case Key::S:
            dirKeys[3] = held;
            break;
        default:
            break;
    }
}

void InputRouter::SetPadStick(Vector2 stick) {
    pad = stick;
}

Vector2 InputRouter::KeyAxes() const {
    Vector2 a{(dirKeys[1] ? 1.0f : 0.0f) - (dirKeys[0] ? 1.0f : 0.0f),
              (dirKeys[2] ? 1.0f : 0.0f) - (dirKeys[3] ? 1.0f : 0.0f)};
    // Opposite keys cancel out. Right and Up give (1, 1), length about 1.41, scaled to about
    // (0.71, 0.71), so a diagonal is no stronger than a single direction.
    const float len = glm::length(a);
    return len > 1 ? a / len : a;
}

void InputRouter::Apply() {
    if (driving == Source::Pointer) return;
    Joystick* j = joystick;
    if (driven && driven != j) {
        // The joystick we drove is gone; nothing to release.
        driving = Source::None;
        driven = nullptr;
    }
    Source want = Source::None;
    Vector2 axes{0, 0};
    // The pad wins over the keys once it leaves its dead zone. The value is not rescaled: 0.25 is
    // passed on as 0.25.
    if (glm::length(pad) > kPadDeadZone) {
        want = Source::Pad;
        axes = pad;
    } else if (Vector2 k = KeyAxes(); k != Vector2(0, 0)) {
        want = Source::Keys;
        axes = k;
    }
    if (want == Source::None) {
        // Let go, but only of a drag we made: scripted input may be steering.
        if (driving != Source::None && driven) driven->Release();
        driving = Source::None;
        driven = nullptr;
        return;
    }
    if (!j) return;
    driving = want;
    driven = j;
    // Repeated each frame while the device is held; only the first call starts a drag.
    j->Drag(axes);
}

bool InputRouter::FloatingJoystick(const Joystick** joystick, Vector2* centre) const {
    for (const Pointer& p : pointers)
        if (p.down && p.joystick && driven) {
            *joystick = driven;
            *centre = p.centre;
            return true;
        }
    return false;
}

const Button* InputRouter::PressedButton() const {
    // With several fingers on buttons, the first slot in the array decides.
    for (const Pointer& p : pointers)
        if (p.down && p.button && p.overButton) return p.button;
    return nullptr;
}

}  // namespace platform
