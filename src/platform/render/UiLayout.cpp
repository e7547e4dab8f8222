#include "platform/render/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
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

namespace {
template <class T>
T* Running(const GameObject& o) {
    T* c = o.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// Like CanvasGroup::AllowsClicks but for touches alone: a group that takes no clicks still
// keeps touches from reaching what lies under it.
bool CatchesTouches(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        auto* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->blocksRaycasts) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}
}  // namespace

ScreenRect UiLayout::Place(const RectTransform& r, const ScreenRect& parent) {
    const Vector2 size = parent.Size();
    const Vector2 anchorLo = parent.min + size * r.anchorMin;
    const Vector2 anchorHi = parent.min + size * r.anchorMax;
    const Vector2 own = (anchorHi - anchorLo) + r.sizeDelta;
    // The pivot sits at the matching share of the anchor area, moved by anchoredPosition.
    const Vector2 pivotAt = anchorLo + (anchorHi - anchorLo) * r.pivot + r.anchoredPosition;
    ScreenRect out;
    out.min = pivotAt - own * r.pivot;
    out.max = out.min + own;
    return out;
}

ScreenRect UiLayout::Bounds(const std::vector<Node>& list, size_t first, size_t end) {
    ScreenRect u{list[first].rect.min, list[first].rect.max};
    for (size_t i = first + 1; i < end; ++i) {
        u.min = glm::min(u.min, list[i].rect.min);
        u.max = glm::max(u.max, list[i].rect.max);
    }
    return u;
}

void UiLayout::Build(Engine& engine, Vector2 screenSize) {
    nodes.clear();
    worldNodes.clear();
    worldSpans.clear();
    hudRects.clear();
    out = &nodes;
    screen = screenSize;
    scale = screenSize.y > 0 ? screenSize.y / kReferenceHeight : 1;
    if (screenSize.x > 0 && screenSize.x / kReferenceWidth < scale)
        scale = screenSize.x / kReferenceWidth;
    const ScreenRect canvas{
        {0, 0}, {screenSize.x / scale, screenSize.y > 0 ? screenSize.y / scale : kReferenceHeight}};
    Frame frame;
    frame.a = {scale, scale};
    const Spin spin;
    const Camera* cam = Camera::main();
    haveCamera = cam != nullptr;
    if (cam) view = cam->View();
    if (Scene* s = engine.GetActiveScene())
        for (const auto& root : s->Roots()) Visit(*root, canvas, frame, spin);
    for (const auto& root : engine.persistentScene().Roots()) Visit(*root, canvas, frame, spin);

    // The HUD's top band reaches down to the lowest bottom edge of the HUD widgets in the upper
    // half of the screen; a clamped pointer stays kHudGap pixels below it.
    float band = screen.y;
    for (const ScreenRect& h : hudRects)
        if (h.Center().y > screen.y * 0.5f) band = std::min(band, h.min.y);
    const float pointerTop = band - WorldAnchor::kHudGap * scale;

    // A world subtree fades over the last kHudFade pixels before it meets a HUD widget.
    const float fadeSpan = WorldAnchor::kHudFade * scale;
    for (const WorldSpan& span : worldSpans) {
        if (!span.yieldToHud || span.first == span.end) continue;
        const ScreenRect u = Bounds(worldNodes, span.first, span.end);
        if (span.clamped) {
            // Moved down whole, but never past the bottom of the screen.
            const float down = std::min(u.max.y - pointerTop, std::max(u.min.y, 0.0f));
            if (band < screen.y && down > 0)
                for (size_t i = span.first; i < span.end; ++i) {
                    worldNodes[i].rect.min.y -= down;
                    worldNodes[i].rect.max.y -= down;
                }
            continue;
        }
        float fade = 1;
        for (const ScreenRect& h : hudRects) {
            const Vector2 gap = glm::max(glm::max(h.min - u.max, u.min - h.max), Vector2(0));
            fade = std::min(fade, std::clamp(glm::length(gap) / fadeSpan, 0.0f, 1.0f));
        }
        if (fade < 1)
            for (size_t i = span.first; i < span.end; ++i) worldNodes[i].alpha *= fade;
    }
    nodes.insert(nodes.begin(), worldNodes.begin(), worldNodes.end());
}

void UiLayout::Visit(GameObject& o, const ScreenRect& parentRect, const Frame& frame,
                     const Spin& spin) {
    if (!o.activeInHierarchy() || !o.IsLive()) return;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) {
        for (Transform* child : o.transform().Children())
            Visit(*child->gameObject(), parentRect, frame, spin);
        return;
    }
    const ScreenRect local = Place(*rt, parentRect);
    // Scaling about the pivot: children are laid out in the unscaled rectangle and the whole
    // subtree is then scaled on screen.
    const Vector3 s3 = o.transform().localScale();
    const Vector2 s{s3.x, s3.y};
    const Vector2 pivot = local.min + local.Size() * rt->pivot;
    Frame own;
    own.a = frame.a * s;
    own.b = frame.Apply(pivot - s * pivot);

    bool offScreen = false;
    bool hidden = false;
    const WorldAnchor* anchor = Running<WorldAnchor>(o);
    const GameObject* target = anchor ? anchor->target.Get() : nullptr;
    const bool pinned = target && target->IsLive() && haveCamera;
    if (pinned) {
        // Where the pivot goes, in screen pixels; the frame is shifted to put it there.
        const Vector3 world = target->transform().position() + anchor->worldOffset;
        const Vector3 p = view.WorldToScreenPoint(world, screen);
        Vector2 at{p.x, p.y};
        offScreen = p.x <= 0 || p.y <= 0 || p.x >= screen.x || p.y >= screen.y || p.z <= 0;
        if (anchor->clampToScreen) {
            if (p.z <= 0) {
                // Behind the eye the projection comes out mirrored: flip it back and push it
                // out to the edge along its direction from the centre.
                const Vector2 c = screen * 0.5f;
                Vector2 d = c - at;
                if (glm::dot(d, d) < 1e-6f) d = {0, -1};
                at = c + d * (std::max(screen.x, screen.y) * 4 / glm::length(d));
            }
            const Vector4 m = anchor->edgeMargins * scale;
            const Vector2 lo{std::min(m.x, screen.x * 0.5f), std::min(m.y, screen.y * 0.5f)};
            const Vector2 hi{std::max(screen.x - m.z, lo.x), std::max(screen.y - m.w, lo.y)};
            at = glm::clamp(at, lo, hi);
        } else if (p.z <= 0 || (anchor->keepWhole && offScreen)) {
            hidden = true;
        }
        // `at` is a screen point: the shift goes in before the ancestors' turns.
        own.b += glm::inverse(spin.m) * (at - spin.Apply(own.Apply(pivot)));
    }
    if (hidden) return;

    // This widget's own turn about its pivot joins the ancestors' turns.
    Spin mine = spin;
    const Quaternion q = o.transform().localRotation();
    const float angle = glm::eulerAngles(q).z;
    if (std::abs(angle) > 1e-6f) {
        const Vector2 pv = own.Apply(pivot);
        const float c = std::cos(angle), sn = std::sin(angle);
        const glm::mat2 r{c, sn, -sn, c};
        // p' = spin(r * (p - pv) + pv)
        mine.angle = spin.angle + angle;
        mine.m = spin.m * r;
        mine.t = spin.m * (pv - r * pv) + spin.t;
    }

    Node n;
    n.object = &o;
    const Vector2 p0 = own.Apply(local.min), p1 = own.Apply(local.max);
    n.rect.min = glm::min(p0, p1);
    n.rect.max = glm::max(p0, p1);
    // A turned widget keeps its size; only its centre moves with the turns above it.
    const Vector2 centre = n.rect.Center();
    const Vector2 moved = mine.Apply(centre) - centre;
    n.rect.min += moved;
    n.rect.max += moved;
    n.rotation = mine.angle;
    n.offScreen = offScreen;
    n.slider = Running<Slider>(o);
    n.pixelScale = glm::abs(own.a);
    n.alpha = CanvasGroup::EffectiveAlpha(o);
    n.catchesTouches = CatchesTouches(o);
    n.image = Running<Image>(o);
    n.text = Running<Text>(o);
    n.button = Running<Button>(o);
    n.joystick = Running<Joystick>(o);
    const bool startsWorld = pinned && out == &nodes;
    if (startsWorld) out = &worldNodes;
    n.world = out == &worldNodes;
    if (!n.world && n.alpha > 0.002f && Running<HudWidget>(o)) hudRects.push_back(n.rect);
    std::vector<Node>& list = *out;
    const size_t first = list.size();
    list.push_back(n);

    for (Transform* child : o.transform().Children()) Visit(*child->gameObject(), local, own, mine);

    if (pinned && !anchor->clampToScreen && anchor->keepWhole) {
        // Moved, children and all, by as much as it sticks out past the inner edge.
        const ScreenRect u = Bounds(list, first, list.size());
        const float inset = WorldAnchor::kKeepInside * scale;
        Vector2 d{0, 0};
        for (int k = 0; k < 2; ++k) {
            if (u.min[k] < inset)
                d[k] = inset - u.min[k];
            else if (u.max[k] > screen[k] - inset)
                d[k] = std::max(screen[k] - inset - u.max[k], inset - u.min[k]);
        }
        if (d != Vector2(0, 0))
            for (size_t i = first; i < list.size(); ++i) {
                list[i].rect.min += d;
                list[i].rect.max += d;
            }
    }
    if (startsWorld) {
        worldSpans.push_back({first, worldNodes.size(), anchor->yieldToHud, anchor->clampToScreen});
        out = &nodes;
    }
}

const UiLayout::Node* UiLayout::Find(const GameObject* object) const {
    for (const Node& n : nodes)
        if (n.object == object) return &n;
    return nullptr;
}

}  // namespace platform
