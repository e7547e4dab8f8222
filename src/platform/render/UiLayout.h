#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"

namespace platform {

class Button;
class Image;
class Joystick;
class RectTransform;
class Slider;
class Text;

// An axis-aligned rectangle in screen pixels, origin bottom-left.
struct ScreenRect {
    Vector2 min{0, 0};
    Vector2 max{0, 0};

    Vector2 Size() const { return max - min; }
    Vector2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vector2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Where every widget of the loaded scenes is on the screen, in drawing order (hierarchy order,
// active scene first; later nodes lie on top). Widgets are laid out in reference pixels of a
// 720 x 1280 portrait screen, scaled so that the screen holds at least 720 x 1280 of them: by
// the height on a screen as wide as 9:16 or wider (a wider window shows more reference pixels
// across), by the width on a taller phone (19.5:9 shows more of them down), so widgets anchored
// to opposite edges never run into each other and none is squashed.
//
// A widget's rectangle comes from its RectTransform inside the nearest ancestor that has one
// (the whole screen for a top widget); its transform's local scale (x, y) scales it and its
// children about its pivot, as a pop-in animation does, and its local rotation about z turns
// it and its children about its pivot (counter-clockwise for a positive angle). A widget with a
// running WorldAnchor is moved, with its children, to its world point as Camera::main() sees
// it; such subtrees come before every screen widget (the world's signs lie under the HUD and
// the windows), kept whole on screen and faded near HudWidgets, or kept below the HUD's top band
// when clamped to the screen, as their anchors ask. Inactive
// subtrees are left out.
class UiLayout {
public:
    static constexpr float kReferenceWidth = 720;
    static constexpr float kReferenceHeight = 1280;

    struct Node {
        GameObject* object = nullptr;
        ScreenRect rect;
        Vector2 pixelScale{1, 1};    // screen pixels per reference pixel, animation scale included
        float alpha = 1;             // CanvasGroup::EffectiveAlpha
        bool catchesTouches = true;  // no canvas group above blocks raycasts
        const Image* image = nullptr;  // running ones only
        const Text* text = nullptr;
        Button* button = nullptr;
        Joystick* joystick = nullptr;
        const Slider* slider = nullptr;
        float rotation = 0;      // radians, counter-clockwise, about the rectangle's centre
        bool offScreen = false;  // an anchored widget whose world point is outside the screen
        bool world = false;      // it or an ancestor is pinned to a world point
    };

    void Build(Engine& engine, Vector2 screenSize);
    const std::vector<Node>& Nodes() const { return nodes; }
    // Screen pixels per reference pixel.
    float Scale() const { return scale; }
    Vector2 ScreenSize() const { return screen; }
    const Node* Find(const GameObject* object) const;

    // A RectTransform's rectangle inside its parent's, both in the parent's units.
    static ScreenRect Place(const RectTransform& rect, const ScreenRect& parent);

private:
    // Maps the parent frame to screen pixels, per axis: screen = a * local + b.
    struct Frame {
        Vector2 a{1, 1};
        Vector2 b{0, 0};
        Vector2 Apply(Vector2 p) const { return a * p + b; }
    };
    // Turns of rotated ancestors, applied to screen points after the frame: p' = m * p + t.
    struct Spin {
        float angle = 0;
        glm::mat2 m{1.0f};
        Vector2 t{0, 0};
        Vector2 Apply(Vector2 p) const { return m * p + t; }
    };
    void Visit(GameObject& object, const ScreenRect& parentRect, const Frame& frame,
               const Spin& spin);
    // The bounds of nodes [first, end) of `list`.
    static ScreenRect Bounds(const std::vector<Node>& list, size_t first, size_t end);

    // A subtree pinned to the world, in worldNodes.
    struct WorldSpan {
        size_t first = 0, end = 0;
        bool yieldToHud = true;
        bool clamped = false;  // a pointer held on screen: kept below the HUD, not faded
    };

    std::vector<Node> nodes;
    // While building: the world's subtrees, apart (they go in front of `nodes` at the end), and
    // the HUD's rectangles they keep clear of. `out` is where the node being visited goes.
    std::vector<Node> worldNodes;
    std::vector<WorldSpan> worldSpans;
    std::vector<ScreenRect> hudRects;
    std::vector<Node>* out = &nodes;
    CameraView view;
    bool haveCamera = false;
    Vector2 screen{0, 0};
    float scale = 1;
};

}  // namespace platform
