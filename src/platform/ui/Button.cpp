/*
 * Decides whether a button takes a tap and, if so, passes it to the observer, the engine's tap
 * listener and the button's own handlers, in that order.
 */
#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/WidgetObserver.h"

namespace platform {

bool Button::IsClickable(std::string* why) const {
    const char* reason = nullptr;
    // The first failing check gives the reason. The object is tested for null here, before the
    // last check dereferences it.
    if (!gameObject() || !gameObject()->activeInHierarchy())
        reason = "inactive";
    else if (!isActiveAndEnabled())
        reason = "disabled";
    else if (!interactable)
        reason = "not clickable";
    else if (!CanvasGroup::AllowsClicks(*gameObject()))
        reason = "under a canvas group that takes no clicks";
    if (reason && why) *why = reason;
    return reason == nullptr;
}

bool Button::Click(std::string* why) {
    if (!IsClickable(why)) return false;
    // Before the handlers: they may load a scene or destroy this very button.
    if (WidgetObserver* o = WidgetObserver::Current()) o->Clicked(*this);
    if (auto* l = Engine::CurrentService<ButtonTapListener>()) l->AnyButtonTapped();
    // Must stay the last use of this button, which its handlers may destroy.
    onClick.Invoke();
    return true;
}

}  // namespace platform
