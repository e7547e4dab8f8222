#pragma once

#include <string_view>

namespace platform {

// The look of a sprite name. The game ships no pictures: each name the scenes use maps to a
// shape drawn in code, tinted by the Image's colour. Unknown names are plain rectangles.
// Sizes are reference pixels (of the 720 x 1280 screen).
struct SpriteStyle {
    enum class Shape { Rect, RoundedRect, Pill, Circle, Ring, Arrow };

    Shape shape = Shape::Rect;
    float cornerRadius = 0;  // RoundedRect
    float ringWidth = 0;     // Ring
    float shadow = 0;        // reach of a soft shadow under the shape
    float bevel = 0;         // height of the darker lip under a button's face
    float gradient = 0;      // how much lighter the top is than the bottom, 0..1
    float rim = 0;           // width of a lighter edge
    bool coinIcon = false;   // a coin at the left end

    static SpriteStyle For(std::string_view sprite);
};

}  // namespace platform
