/*
 * Binds each widget type to the name string under which the type registry files it, in one pass
 * over the caller's registry. The names are literals of their own, so renaming a C++ class leaves
 * the registered name as it was.
 */
#include "platform/ui/RegisterUiTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HudWidget.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldAnchor.h"

namespace platform {

void RegisterUiTypes(platform::TypeRegistry& r) {
    r.RegisterComponent<RectTransform>("RectTransform");
    r.RegisterComponent<CanvasGroup>("CanvasGroup");
    r.RegisterComponent<Button>("Button");
    r.RegisterComponent<Slider>("Slider");
    r.RegisterComponent<Image>("Image");
    r.RegisterComponent<Text>("Text");
    r.RegisterComponent<Joystick>("Joystick");
    r.RegisterComponent<WorldAnchor>("WorldAnchor");
    r.RegisterComponent<HudWidget>("HudWidget");
}

}  // namespace platform
