/*
 * Finds a sprite's look by a linear search, and converts shapes to and from their data names
 * through one shared table.
 */
#include "platform/render/SpriteStyle.h"

#include <array>
#include <utility>

namespace platform {

namespace {
// A shape without a row here cannot be read and is written as "Rect".
constexpr std::array<std::pair<UiShape, const char*>, 6> kShapes{{
    {UiShape::Rect, "Rect"},
    {UiShape::RoundedRect, "RoundedRect"},
    {UiShape::Pill, "Pill"},
    {UiShape::Circle, "Circle"},
    {UiShape::Ring, "Ring"},
    {UiShape::Arrow, "Arrow"},
}};
}  // namespace

// The first match wins if a name is listed twice. The reference points into this object.
const SpriteStyle& UiLooks::For(std::string_view sprite) const {
    for (const SpriteStyle& s : looks)
        if (s.sprite == sprite) return s;
    return fallback;
}

void FieldCodec<UiShape>::Read(const Json& j, UiShape& v, ReadContext& ctx) {
    if (j.is_string())
        for (auto [shape, name] : kShapes)
            if (j.get<std::string>() == name) {
                v = shape;
                return;
            }
    // Reached for a non-string or an unknown name; v keeps its value.
    ctx.Fail("expected a shape: Rect, RoundedRect, Pill, Circle, Ring or Arrow");
}

OrderedJson FieldCodec<UiShape>::Write(UiShape v) {
    for (auto [shape, name] : kShapes)
        if (shape == v) return name;
    return "Rect";
}

}  // namespace platform
