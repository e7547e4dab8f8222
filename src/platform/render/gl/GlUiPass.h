#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/FontFace.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/SpriteStyle.h"
#include "platform/render/TextLayout.h"
#include "platform/render/UiLayout.h"
#include "platform/render/gl/GlShader.h"

namespace platform {

class Button;
class Joystick;

// What the window's input wants drawn differently this frame.
struct UiPressState {
    const Button* pressed = nullptr;  // a finger is on it
    const Joystick* floating = nullptr;
    Vector2 floatingCentre{0, 0};  // screen pixels
};

// Draws the widgets over the world in layout order, in one batch: shapes are rounded
// rectangles measured in the fragment shader (so corners stay smooth at any size) and text
// comes from the glyph atlas. Turned widgets turn their shapes; labels stay level. Widgets whose
// canvas groups make them transparent are skipped.
class GlUiPass {
public:
    GlUiPass() = default;
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    // Starts finding and reading the system font, and making the distance fields of the
    // printable ASCII letters, on a thread of its own (in place where there are no threads).
    // It needs no GL context: called before the window opens, it is done by the first frame.
    // Init starts it if it has not been started.
    void StartFontLoad();
    // Without a usable font the pass still draws shapes and logs why labels are missing (at
    // the first Draw, where the font is taken).
    bool Init(std::string* error);
    // The looks of the sprite names; without them every image is a plain rectangle. The looks
    // must outlive the pass's use of them.
    void SetLooks(const UiLooks* uiLooks) { looks = uiLooks; }
    void Draw(const UiLayout& layout, const UiPressState& state);

private:
    struct Vertex {
        Vector2 position;  // screen pixels
        Vector2 local;     // pixels from the shape's centre, or atlas coordinates for glyphs
        Vector2 half;      // half size of the shape, pixels
        Vector2 shape;     // corner radius in pixels, kind (0 shape, 1 glyph, 2 arrow to +x)
        Vector4 color;
        // shapes: top-lightening share, edge softness (px), fill's right edge (px from
        // centre), ring width (px, 0 = filled); glyphs: extra edge softness and
        // growth past the edge (an outline), both in field units
        Vector4 extra;
    };
    struct Shape {
        Vector2 centre, half;
        float radius = 0;
        Vector4 color;
        float gradient = 0, softness = 0, fillEdge = 1e9f, ring = 0;
        float rotation = 0;  // radians, counter-clockwise about the centre
        bool arrow = false;
    };

    // The font and its first glyphs, as the loading thread hands them over.
    struct LoadedFont {
        std::unique_ptr<FontFace> face;
        std::unique_ptr<GlyphAtlas> atlas;  // null when no font could be read
        std::string why;
    };
    static LoadedFont LoadFont();
    // Waits for the font the first time; afterwards nothing.
    void TakeFont();

    void Build(const UiLayout& layout, const UiPressState& state);
    void AddShape(const Shape& s);
    void AddImage(const UiLayout& layout, const UiLayout::Node& n, const UiPressState& state);
    void AddJoystick(const UiLayout::Node& n, const UiPressState& state);
    void AddSlider(const UiLayout::Node& n);
    void AddIcon(const SpriteStyle& style, const UiLayout::Node& n, const Shape& face);
    void AddText(const UiLayout::Node& n);
    void AddGlyphs(const UiLayout::Node& n, float pixelsPerEm, Vector2 offset, Vector4 color,
                   float softness, float grow);

    GlShader shader;
    int uScreen = -1, uAtlas = -1;
    unsigned vao = 0, vbo = 0, atlasTexture = 0;
    size_t capacity = 0;
    std::vector<Vertex> vertices;
    std::future<LoadedFont> fontLoad;
    std::unique_ptr<FontFace> face;  // set with the atlas, once the font is taken
    std::unique_ptr<GlyphAtlas> atlas;
    TextLayout text;
    const UiLooks* looks = nullptr;
};

}  // namespace platform
