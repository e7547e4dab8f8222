#include "platform/render/SpriteStyle.h"

namespace platform {

namespace {
bool Has(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}
}  // namespace

SpriteStyle SpriteStyle::For(std::string_view name) {
    SpriteStyle s;
    // Specific names first: "joystick_base" must not read as a plain base, "coin_panel" not
    // as a panel.
    if (Has(name, "arrow")) {
        s.shape = Shape::Arrow;
    } else if (Has(name, "sound_off")) {
        s.shape = Shape::Ring;
        s.ringWidth = 8;
    } else if (Has(name, "sound_on")) {
        s.shape = Shape::Circle;
    } else if (Has(name, "joystick_base") || Has(name, "ring")) {
        s.shape = Shape::Ring;
        s.ringWidth = 10;
    } else if (Has(name, "joystick") || Has(name, "handle") || Has(name, "knob") ||
               Has(name, "circle") || Has(name, "dot")) {
        s.shape = Shape::Circle;
        s.shadow = 8;
    } else if (Has(name, "coin")) {
        s.shape = Shape::Pill;
        s.coinIcon = true;
    } else if (Has(name, "button")) {
        s.shape = Shape::RoundedRect;
        s.cornerRadius = 30;
        s.bevel = 6;
        s.gradient = 0.18f;
        s.shadow = 10;
    } else if (Has(name, "panel") || Has(name, "window") || Has(name, "frame")) {
        s.shape = Shape::RoundedRect;
        s.cornerRadius = 36;
        s.shadow = 28;
        s.rim = 3;
    } else if (Has(name, "bar") || Has(name, "fill") || Has(name, "slider")) {
        s.shape = Shape::Pill;
    } else if (Has(name, "pill") || Has(name, "badge") || Has(name, "label")) {
        s.shape = Shape::Pill;
        s.shadow = 6;
    }
    return s;
}

}  // namespace platform
