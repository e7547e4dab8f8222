#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace platform {

// Hears every tap any button of its engine takes, whichever button: what all buttons share
// (their click sound). Installed in the engine's subsystem table by what implements it; a
// button tells it before its own handlers run.
class ButtonTapListener {
public:
    virtual void AnyButtonTapped() = 0;

protected:
    ~ButtonTapListener() = default;
};

// A tappable widget. A tap reaches onClick only while the button is running (enabled, its
// object active), `interactable` is set and every canvas group above allows clicks.
class Button : public Behaviour {
public:
    bool interactable = true;
    Event<> onClick;

    // A tap on the button. False (with the reason in `why`) when the tap is ignored.
    bool Click(std::string* why = nullptr);
    bool IsClickable(std::string* why = nullptr) const;

    template <class F>
    static void Reflect(F& f) {
        f.Field("interactable", &Button::interactable);
    }
};

}  // namespace platform
