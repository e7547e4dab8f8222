#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Reflection.h"

namespace platform {

// The shapes the UI pass draws (the game ships no pictures). Written by name in data.
enum class UiShape { Rect, RoundedRect, Pill, Circle, Ring, Arrow };

// A picture inside a widget, drawn over its face: one or more shapes, each sized and placed in
// shares of the widget's height, from `at` (-1 the left end, 0 the centre, 1 the right end of
// the widget, measured along its width, the icon's own half height kept inside).
struct UiIconLayer {
    UiShape shape = UiShape::Circle;
    Vector4 color{1, 1, 1, 1};
    float size = 0.6f;       // half height of the layer in shares of the widget's half height
    float ringWidth = 0.1f;  // Ring: in shares of the widget's half height
    float gradient = 0;

    template <class F>
    static void Reflect(F& f) {
        f.Field("shape", &UiIconLayer::shape);
        f.Field("color", &UiIconLayer::color);
        f.Field("size", &UiIconLayer::size);
        f.Field("ringWidth", &UiIconLayer::ringWidth);
        f.Field("gradient", &UiIconLayer::gradient);
    }
};

// The look of one sprite name. Sizes are reference pixels (of the 720 x 1280 screen).
struct SpriteStyle {
    std::string sprite;
    UiShape shape = UiShape::Rect;
    float cornerRadius = 0;  // RoundedRect
    float ringWidth = 0;     // Ring
    float shadow = 0;        // reach of a soft shadow under the shape
    float bevel = 0;         // height of the darker lip under a button's face
    float gradient = 0;      // how much lighter the top is than the bottom, 0..1
    float rim = 0;           // width of a lighter edge
    float iconAt = -1;       // where the icon sits along the widget, -1..1
    std::vector<UiIconLayer> icon;

    template <class F>
    static void Reflect(F& f) {
        f.Field("sprite", &SpriteStyle::sprite);
        f.Field("shape", &SpriteStyle::shape);
        f.Field("cornerRadius", &SpriteStyle::cornerRadius);
        f.Field("ringWidth", &SpriteStyle::ringWidth);
        f.Field("shadow", &SpriteStyle::shadow);
        f.Field("bevel", &SpriteStyle::bevel);
        f.Field("gradient", &SpriteStyle::gradient);
        f.Field("rim", &SpriteStyle::rim);
        f.Field("iconAt", &SpriteStyle::iconAt);
        f.Field("icon", &SpriteStyle::icon);
    }
};

// Every sprite name's look, a data asset the UI pass reads ("data/ui/looks.json"). A name
// with no look of its own is drawn as `fallback` (a plain rectangle unless the data says
// otherwise). Looks are found by exact name.
class UiLooks : public DataAsset {
public:
    static constexpr const char* kPath = "data/ui/looks.json";

    std::vector<SpriteStyle> looks;
    SpriteStyle fallback;

    const SpriteStyle& For(std::string_view sprite) const;

    template <class F>
    static void Reflect(F& f) {
        f.Field("looks", &UiLooks::looks);
        f.Field("fallback", &UiLooks::fallback);
    }
};

template <>
struct FieldCodec<UiShape> {
    static void Read(const Json& j, UiShape& v, ReadContext& ctx);
    static OrderedJson Write(UiShape v);
};

}  // namespace platform
