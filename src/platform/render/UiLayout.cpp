#include "platform/render/UiLayout.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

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

void UiLayout::Build(Engine& engine, Vector2 screenSize) {
    nodes.clear();
    screen = screenSize;
    scale = screenSize.y > 0 ? screenSize.y / kReferenceHeight : 1;
    const ScreenRect canvas{{0, 0}, {scale > 0 ? screenSize.x / scale : 0, kReferenceHeight}};
    Frame frame;
    frame.a = {scale, scale};
    if (Scene* s = engine.GetActiveScene())
        for (const auto& root : s->Roots()) Visit(*root, canvas, frame);
    for (const auto& root : engine.persistentScene().Roots()) Visit(*root, canvas, frame);
}

void UiLayout::Visit(GameObject& o, const ScreenRect& parentRect, const Frame& frame) {
    if (!o.activeInHierarchy() || !o.IsLive()) return;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) {
        for (Transform* child : o.transform().Children())
            Visit(*child->gameObject(), parentRect, frame);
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

    Node n;
    n.object = &o;
    const Vector2 p0 = own.Apply(local.min), p1 = own.Apply(local.max);
    n.rect.min = glm::min(p0, p1);
    n.rect.max = glm::max(p0, p1);
    n.pixelScale = glm::abs(own.a);
    n.alpha = CanvasGroup::EffectiveAlpha(o);
    n.catchesTouches = CatchesTouches(o);
    n.image = Running<Image>(o);
    n.text = Running<Text>(o);
    n.button = Running<Button>(o);
    n.joystick = Running<Joystick>(o);
    nodes.push_back(n);

    for (Transform* child : o.transform().Children()) Visit(*child->gameObject(), local, own);
}

const UiLayout::Node* UiLayout::Find(const GameObject* object) const {
    for (const Node& n : nodes)
        if (n.object == object) return &n;
    return nullptr;
}

}  // namespace platform
