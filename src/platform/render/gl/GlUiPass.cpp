/*
 * Turns the laid-out widgets into one list of textured or measured quads and draws them with a
 * single call. Draw first takes the font from its loading thread, then Build walks the nodes and
 * the Add methods append six vertices per quad to the shared vertex list, back to front, since
 * later triangles cover earlier ones. Each vertex carries all its shape's parameters, so no state
 * changes between widgets. Building can add glyphs to the atlas, so changed atlas rows are
 * uploaded after Build and before the draw call. Init must have succeeded, and GL calls need a
 * current context.
 */
#include "platform/render/gl/GlUiPass.h"

#include "platform/render/gl/GlApi.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Threads.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// Positions are screen pixels with the origin at the bottom left and y upwards: on an 800 pixel
// wide screen x = 0 maps to -1, 400 to 0 and 800 to 1. The attribute locations must match the
// order of the offsets in Init.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec2 aShape;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aExtra;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vShape;
out vec4 vColor;
out vec4 vExtra;
void main() {
    vLocal = aLocal;
    vHalf = aHalf;
    vShape = aShape;
    vColor = aColor;
    vExtra = aExtra;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are drawn from a signed distance in pixels, negative inside. Alpha is 0.5 on the edge:
// with softness 1 it is full half a pixel inside, with softness 10 it fades from 5 pixels inside
// to 5 outside. A ring of width 8 folds the distance so that 0 and -8 are both edges, which keeps
// the band within the outline. Glyphs take their distance from the atlas instead, with the edge at
// 0.5; growth 0.2 moves it to 0.3.
const char* kFragment = R"(
in vec2 vLocal;
in vec2 vHalf;
in vec2 vShape;
in vec4 vColor;
in vec4 vExtra;
out vec4 fragColor;
uniform sampler2D uAtlas;
void main() {
    if (vShape.y > 0.5 && vShape.y < 1.5) {
        float d = texture(uAtlas, vLocal).r;
        float w = max(fwidth(d) * 0.75, 1e-3) + vExtra.x;
        float edge = 0.5 - vExtra.y;  // an outline pass draws the glyph grown by vExtra.y
        fragColor = vec4(vColor.rgb, vColor.w * smoothstep(edge - w, edge + w, d));
        return;
    }
    float dist;
    if (vShape.y > 1.5) {
        // An arrow: apex at +x, base at -x spanning the full height.
        vec2 n = normalize(vec2(vHalf.y, 2.0 * vHalf.x));
        float slant = dot(vec2(vLocal.x - vHalf.x, abs(vLocal.y)), n);
        dist = max(slant, -vHalf.x - vLocal.x);
    } else {
        float r = min(vShape.x, min(vHalf.x, vHalf.y));
        vec2 q = abs(vLocal) - vHalf + vec2(r);
        dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    }
    if (vExtra.w > 0.0) dist = abs(dist + vExtra.w * 0.5) - vExtra.w * 0.5;
    float soft = max(vExtra.y, 1.0);
    float a = clamp(0.5 - dist / soft, 0.0, 1.0);
    if (vLocal.x > vExtra.z) a = 0.0;
    vec3 c = vColor.rgb * (1.0 + vExtra.x * vLocal.y / max(vHalf.y, 1.0));
    fragColor = vec4(c, vColor.w * a);
}
)";

// Scales brightness only; alpha is kept so that a shaded copy stays as transparent as its source.
Vector4 Shade(Vector4 c, float k) {
    return {c.x * k, c.y * k, c.z * k, c.w};
}

// How far an outline reaches past a glyph's edge, in distance-field units: the field falls by
// 1/kSdfPadding of its half range per atlas pixel, so this is about 2.5 atlas pixels (1/20 em).
constexpr float kOutline = 0.2f;

// The weights add up to 1, so white gives 1 and a grey keeps its own value.
float Luminance(Vector4 c) {
    return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
}

}  // namespace

// The zero checks let a pass that never reached Init be destroyed without making GL calls.
GlUiPass::~GlUiPass() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (atlasTexture) glDeleteTextures(1, &atlasTexture);
}

bool GlUiPass::Init(std::string* error) {
    if (!shader.Build("widgets", kVertex, kFragment, error)) return false;
    uScreen = shader.Uniform("uScreen");
    uAtlas = shader.Uniform("uAtlas");

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    // Must be bound before the loop: glVertexAttribPointer records the buffer bound at that moment
    // in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = sizeof(Vertex);
    const size_t offsets[] = {offsetof(Vertex, position), offsetof(Vertex, local),
                              offsetof(Vertex, half),     offsetof(Vertex, shape),
                              offsetof(Vertex, color),    offsetof(Vertex, extra)};
    const int sizes[] = {2, 2, 2, 2, 4, 4};
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsets[i]));
    }
    glBindVertexArray(0);
    // Room for 1365 quads at six vertices each before the list has to grow.
    vertices.reserve(8192);

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // Atlas rows are tightly packed single bytes, while GL assumes rows padded to 4 bytes by
    // default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    StartFontLoad();
    return true;
}

namespace {
// Threads making the first letters' fields while the window opens: that takes longer than the
// window on one thread of a software-drawn desktop.
constexpr int kFontThreads = 4;
}  // namespace

// Runs on the loading thread, so it is static and touches no member of the pass; everything goes
// back through the returned struct. On failure atlas stays null and why holds the reason, which is
// what TakeFont tests.
GlUiPass::LoadedFont GlUiPass::LoadFont() {
    LoadedFont out;
    out.face = std::make_unique<FontFace>();
    if (!out.face->LoadSystemFont(&out.why)) return out;
    out.atlas = std::make_unique<GlyphAtlas>(*out.face);
    // The letters of the first screens, made here rather than one by one in the first frames.
    std::u32string ascii;
    for (char32_t c = U' '; c <= U'~'; ++c) ascii += c;
    out.atlas->Prepare(ascii, kFontThreads);
    return out;
}

void GlUiPass::StartFontLoad() {
    // Does nothing while a load is pending or once a font has been taken, so Init may call it
    // after an earlier start.
    if (fontLoad.valid() || face) return;
    fontLoad = RunAside(&GlUiPass::LoadFont);
}

void GlUiPass::TakeFont() {
    if (!fontLoad.valid()) return;
    // Blocks until the load is done. get() also leaves the future invalid, so later calls return
    // at the check above.
    LoadedFont font = fontLoad.get();
    if (font.atlas) {
        // Moving the pointers leaves the FontFace at its address, so the atlas built on it can go
        // on using it.
        face = std::move(font.face);
        atlas = std::move(font.atlas);
        Log::Debug("Font: " + face->Path());
    } else {
        Log::Warning("Labels are not drawn: " + font.why);
    }
}

// Appends one quad as two triangles. Only the positions are turned; the local coordinates stay in
// the shape's own axes, so the shader measures an unrotated shape whatever the angle. With
// softness 10 the quad reaches 11 pixels past the shape, enough for the 5 pixels of outward fade.
void GlUiPass::AddShape(const Shape& s) {
    // One pixel (or the softness) beyond the shape leaves room for its smoothed edge.
    const float pad = std::max(s.softness, 1.0f) + 1;
    const Vector2 h = s.half + Vector2(pad);
    const Vector2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    const Vector4 extra{s.gradient, s.softness, s.fillEdge, s.ring};
    const Vector2 shape{s.radius, s.arrow ? 2.0f : 0.0f};
    const float c = std::cos(s.rotation), sn = std::sin(s.rotation);
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = corners[i];
        const Vector2 turned{p.x * c - p.y * sn, p.x * sn + p.y * c};
        v[i] = Vertex{s.centre + turned, corners[i], s.half, shape, s.color, extra};
    }
    vertices.insert(vertices.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// Builds an image from stacked shapes, the lowest first: shadow, then body, then rim and icon.
// Ring and bevelled styles return early and so get neither rim nor icon.
void GlUiPass::AddImage(const UiLayout& layout, const UiLayout::Node& n,
                        const UiPressState& state) {
    static const SpriteStyle plain;
    const SpriteStyle& style = looks ? looks->For(n.image->sprite) : plain;
    Vector4 color = n.image->color;
    color.w *= n.alpha;
    // About half of one 8-bit colour step (1/255), below which nothing would be seen.
    if (color.w <= 0.002f) return;
    if (n.button && !n.button->interactable) {
        // A disabled button moves 70% of the way to a darkened grey: pure red has luminance 0.3,
        // so grey is 0.24 and the result is (0.468, 0.168, 0.168).
        const float grey = Luminance(color) * 0.8f;
        color = {glm::mix(Vector3(color), Vector3(grey), 0.7f), color.w};
    }
    const float k = n.pixelScale.y;
    Shape s;
    s.centre = n.rect.Center();
    s.half = n.rect.Size() * 0.5f;
    s.color = color;
    s.rotation = n.rotation;
    const Vector2 screen = layout.ScreenSize();
    // Half a pixel of tolerance absorbs rounding in the layout.
    const bool coversScreen = n.rect.min.x <= 0.5f && n.rect.min.y <= 0.5f &&
                              n.rect.max.x >= screen.x - 0.5f && n.rect.max.y >= screen.y - 0.5f;
    if (n.image->fillAmount < 1)
        s.fillEdge = -s.half.x + 2 * s.half.x * std::max(n.image->fillAmount, 0.0f);
    if (coversScreen) {
        AddShape(s);  // a backdrop: no corners, no shadow
        return;
    }
    const float shortest = std::min(s.half.x, s.half.y);
    switch (style.shape) {
        case UiShape::Rect:
            break;
        case UiShape::Arrow:
            s.arrow = true;
            break;
        case UiShape::RoundedRect:
            // A radius beyond the shorter half side would not fit, so the style's radius is capped
            // there.
            s.radius = std::min(style.cornerRadius * k, shortest);
            break;
        case UiShape::Pill:
            s.radius = shortest;
            break;
        case UiShape::Circle:
        case UiShape::Ring:
            s.half = Vector2(shortest);
            s.radius = shortest;
            break;
    }
    if (style.shadow > 0) {
        Shape shadow = s;
        // Moved in screen space, not along the widget's axes, so the shadow falls downwards for
        // turned widgets too.
        shadow.centre.y -= style.shadow * k * 0.3f;
        shadow.color = {0, 0, 0, 0.30f * color.w};
        shadow.softness = style.shadow * k;
        shadow.gradient = 0;
        AddShape(shadow);
    }
    if (style.shape == UiShape::Ring) {
        // A faint disc at a quarter of the alpha lies under the ring, so its inside is tinted.
        Shape fill = s;
        fill.color.w *= 0.25f;
        AddShape(fill);
        s.ring = style.ringWidth * k;
        AddShape(s);
        return;
    }
    if (style.bevel > 0) {
        // A button: a darker lip below its face; pressed, the face sinks onto the lip.
        const bool pressed = n.button && n.button == state.pressed;
        const float lip = style.bevel * k;
        Shape under = s;
        under.centre.y -= lip;
        under.color = Shade(color, 0.62f);
        AddShape(under);
        if (pressed) {
            // The lip itself stays put. For a lip of 10 pixels the face drops 7 and leaves 3
            // showing.
            s.centre.y -= lip * 0.7f;
            s.color = Shade(color, 0.92f);
        }
        s.gradient = style.gradient;
        AddShape(s);
        return;
    }
    AddShape(s);
    if (style.rim > 0) {
        Shape rim = s;
        rim.ring = style.rim * k;
        // The added 0.08 keeps the rim visible on black, and the cap at 1 stops bright colours
        // overflowing: 0.5 becomes 0.73, 0.9 becomes 1.
        rim.color = {glm::min(Vector3(color) * 1.3f + Vector3(0.08f), Vector3(1)), color.w * 0.6f};
        AddShape(rim);
    }
    AddIcon(style, n, s);
}

// Stacks the icon's layers on the face in list order, all about the same centre. The face is
// passed as drawn, so the icon follows its position, size and rotation.
void GlUiPass::AddIcon(const SpriteStyle& style, const UiLayout::Node& n, const Shape& face) {
    if (style.icon.empty()) return;
    // Along the widget's width, keeping the icon's half height inside its ends.
    const float halfHeight = face.half.y;
    // For a face 200 by 60 the reach is 100 - 30 = 70, so iconAt -1 puts the centre at -70 and a
    // layer of size 1 ends exactly at -100. A face taller than wide gives 0 and the icon stays
    // centred.
    const float reach = std::max(face.half.x - halfHeight, 0.0f);
    const float along = std::clamp(style.iconAt, -1.0f, 1.0f) * reach;
    const float c = std::cos(face.rotation), sn = std::sin(face.rotation);
    for (const UiIconLayer& layer : style.icon) {
        Shape icon;
        const float r = halfHeight * layer.size;
        icon.centre = face.centre + Vector2(along * c, along * sn);
        icon.half = Vector2(r);
        icon.rotation = face.rotation;
        icon.color = layer.color;
        icon.color.w *= n.alpha;
        icon.gradient = layer.gradient;
        switch (layer.shape) {
            case UiShape::Rect:
                break;
            case UiShape::Arrow:
                icon.arrow = true;
                break;
            case UiShape::RoundedRect:
                icon.radius = r * 0.3f;
                break;
            case UiShape::Pill:
            case UiShape::Circle:
                icon.radius = r;
                break;
            case UiShape::Ring:
                icon.radius = r;
                // At least 2 pixels, so thin rings do not vanish on small widgets.
                icon.ring = std::max(2.0f, halfHeight * layer.ringWidth);
                break;
        }
        AddShape(icon);
    }
}

void GlUiPass::AddJoystick(const UiLayout::Node& n, const UiPressState& state) {
    // A joystick without an image is drawn in half transparent white.
    Vector4 color = n.image ? n.image->color : Vector4(1, 1, 1, 0.5f);
    color.w *= n.alpha;
    if (color.w <= 0.002f) return;
    const float radius = std::min(n.rect.Size().x, n.rect.Size().y) * 0.5f;
    // While it floats, the base is drawn at the centre given by the input rather than in its rect.
    const Vector2 centre = n.joystick == state.floating ? state.floatingCentre : n.rect.Center();
    const float k = n.pixelScale.y;
    Shape base;
    base.centre = centre;
    base.half = Vector2(radius);
    base.radius = radius;
    base.color = {0, 0, 0, 0.18f * color.w};
    AddShape(base);
    base.ring = 8 * k;
    base.color = color;
    AddShape(base);

    const float knob = radius * 0.42f;
    // At radius 100 the knob's radius is 42. A direction of length 1 moves it 79 pixels, so it
    // overhangs the base by 21.
    const Vector2 at = centre + n.joystick->Direction() * (radius - knob * 0.5f);
    Shape shadow;
    shadow.centre = at - Vector2(0, 6 * k);
    shadow.half = Vector2(knob);
    shadow.radius = knob;
    shadow.softness = 10 * k;
    shadow.color = {0, 0, 0, 0.3f * color.w};
    AddShape(shadow);
    Shape top = shadow;
    top.centre = at;
    top.softness = 0;
    top.color = {1, 1, 1, std::min(1.0f, color.w * 1.7f)};
    top.gradient = 0.12f;
    AddShape(top);
}

// Draws only the fill and the handle; a track comes from the node's image, which Build adds before
// this.
void GlUiPass::AddSlider(const UiLayout::Node& n) {
    const Slider& slider = *n.slider;
    const float k = n.pixelScale.y;
    const float inset = slider.fillInset * k;
    Shape fill;
    fill.centre = n.rect.Center();
    // An inset larger than half the rect would give a negative size, so it stops at 0.
    fill.half = glm::max(n.rect.Size() * 0.5f - Vector2(inset), Vector2(0));
    fill.radius = std::min(fill.half.x, fill.half.y);
    fill.rotation = n.rotation;
    fill.color = slider.fillColor;
    fill.color.w *= n.alpha;
    fill.gradient = 0.15f;
    const float share = slider.normalizedValue();
    fill.fillEdge = -fill.half.x + 2 * fill.half.x * share;
    // At share 0 the cut lies on the left end, where the outer half of the smoothed edge would
    // still show, so the fill is skipped.
    if (share > 0 && fill.color.w > 0.002f) AddShape(fill);
    if (slider.handleColor.w * n.alpha <= 0.002f) return;
    Shape handle;
    const float r = n.rect.Size().y * 0.6f;
    // The handle's centre sits on the cut, which runs from -half.x to +half.x along the turned
    // axis.
    const float along = fill.fillEdge;
    const float c = std::cos(n.rotation), sn = std::sin(n.rotation);
    handle.centre = fill.centre + Vector2(along * c, along * sn);
    handle.half = Vector2(r);
    handle.radius = r;
    handle.color = slider.handleColor;
    handle.color.w *= n.alpha;
    handle.gradient = 0.12f;
    AddShape(handle);
}

// Appends the lines last laid out in text, centred on the node both ways. AddText calls it up to
// three times per label with different offsets and colours, so Layout must have run for this node
// first.
void GlUiPass::AddGlyphs(const UiLayout::Node& n, float px, Vector2 offset, Vector4 color,
                         float softness, float grow) {
    const auto& cps = text.Codepoints();
    const float lineHeight = (face->Ascent() - face->Descent()) * px;
    const float block = lineHeight * static_cast<float>(text.Lines().size());
    const Vector2 centre = n.rect.Center() + offset;
    // Font measures are in ems and y points up. With ascent 0.9, descent -0.3 and px 20, a line is
    // 24 high; two lines make 48, so the first baseline is 24 - 18 = 6 above the centre and the
    // second 18 below it.
    float baseline = centre.y + block * 0.5f - face->Ascent() * px;
    for (const auto& line : text.Lines()) {
        float pen = centre.x - line.width * 0.5f;
        for (size_t i = line.begin; i < line.end; ++i) {
            // Kerning needs a left neighbour on the same line, so the first letter has none.
            if (i > line.begin) pen += face->Kerning(cps[i - 1], cps[i]) * px;
            const GlyphAtlas::Glyph& g = atlas->Get(cps[i]);
            if (g.visible) {
                // The glyph's offset.y counts downwards from the baseline, so -0.7 at px 20 puts
                // the top 14 pixels above it. The top edge takes uvMin.y for the same reason.
                const float x0 = pen + g.offset.x * px, top = baseline - g.offset.y * px;
                const float x1 = x0 + g.size.x * px, bottom = top - g.size.y * px;
                const Vector2 shape{0, 1};
                const Vector4 extra{softness, grow, 0, 0};
                const Vertex a{{x0, bottom}, {g.uvMin.x, g.uvMax.y}, {}, shape, color, extra};
                const Vertex b{{x1, bottom}, {g.uvMax.x, g.uvMax.y}, {}, shape, color, extra};
                const Vertex c{{x1, top}, {g.uvMax.x, g.uvMin.y}, {}, shape, color, extra};
                const Vertex d{{x0, top}, {g.uvMin.x, g.uvMin.y}, {}, shape, color, extra};
                vertices.insert(vertices.end(), {a, b, c, a, c, d});
            }
            // Outside the check, so that invisible glyphs such as spaces still move the pen.
            pen += g.advance * px;
        }
        baseline -= lineHeight;
    }
}

void GlUiPass::AddText(const UiLayout::Node& n) {
    if (!atlas || n.text->text.empty()) return;
    Vector4 color = n.text->color;
    color.w *= n.alpha;
    if (color.w <= 0.002f) return;
    const float px = n.text->fontSize * n.pixelScale.y;
    if (px < 1) return;
    // The width is at least one em, so a rect of no width still leaves the layout something to
    // work with.
    text.Layout(n.text->text, px, std::max(n.rect.Size().x, px), *face);
    // Light labels float over the world: a soft shadow and a dark outline keep them legible
    // on snow and sand as on grass. Dark ones sit on buttons.
    if (Luminance(color) > 0.55f) {
        AddGlyphs(n, px, {0, -0.07f * px}, {0, 0, 0, color.w * 0.45f}, 0.12f, kOutline);
        AddGlyphs(n, px, {0, 0}, {0.08f, 0.06f, 0.05f, color.w * 0.8f}, 0, kOutline);
    }
    AddGlyphs(n, px, {0, 0}, color, 0, 0);
}

void GlUiPass::Build(const UiLayout& layout, const UiPressState& state) {
    vertices.clear();
    for (const auto& n : layout.Nodes()) {
        if (n.alpha <= 0.002f) continue;
        // A joystick uses its image only for colour, so the image is not drawn as well. Slider
        // parts and then text go on top of the node's image.
        if (n.joystick)
            AddJoystick(n, state);
        else if (n.image)
            AddImage(layout, n, state);
        if (n.slider) AddSlider(n);
        if (n.text) AddText(n);
    }
}

void GlUiPass::Draw(const UiLayout& layout, const UiPressState& state) {
    TakeFont();
    // Read after TakeFont, as the atlas may only have arrived there.
    const int generation = atlas ? atlas->Generation() : 0;
    Build(layout, state);
    // A full atlas started over while building: glyphs placed before that point at the old
    // picture, so build once more against the new one.
    if (atlas && atlas->Generation() != generation) Build(layout, state);
    if (vertices.empty()) return;

    // The quads all lie at depth 0 and rely on draw order alone. Blending is switched off again at
    // the end, but depth test and culling stay off, so a pass that needs them must enable them
    // itself.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader.Use();
    const Vector2 screen = layout.ScreenSize();
    glUniform2f(uScreen, screen.x, screen.y);
    glUniform1i(uAtlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    int first = 0, end = 0;
    // Uploads only the rows from first up to, but not including, end.
    if (atlas && atlas->TakeChangedRows(&first, &end)) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, GlyphAtlas::kSize, end - first, GL_RED,
                        GL_UNSIGNED_BYTE,
                        atlas->Pixels().data() + static_cast<size_t>(first) * GlyphAtlas::kSize);
    }
    glBindVertexArray(vao);
    // The array buffer binding is not part of the vertex array, so the uploads below need it bound
    // explicitly.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t bytes = vertices.size() * sizeof(Vertex);
    if (bytes > capacity) {
        // Doubling leaves room for growth, so a slightly larger frame does not reallocate. The
        // buffer keeps its name, so the vertex array stays valid.
        capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace platform
