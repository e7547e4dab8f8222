/*
 * Shows damage figures by recycling a fixed ring of labels. Awake collects and hides the usable
 * child labels, Show writes a figure on the one at `next`, and Update derives height and fade from
 * each label's age. The `live` flag links them: it is set by Show, and Update skips a label once
 * Release has cleared it.
 */
#include "game/hud/DamageNumbers.h"

#include <algorithm>
#include <charconv>

#include "game/effects/FeedbackOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

void DamageNumbers::Awake() {
    Singleton::Awake();
    for (platform::Transform* child : transform()->Children()) {
        Number n;
        n.object = child->gameObject();
        n.text = n.object->GetComponent<platform::Text>();
        n.anchor = n.object->GetComponent<platform::WorldAnchor>();
        if (!n.text || !n.anchor) continue;
        n.object->SetActive(false);
        numbers.push_back(n);
    }
}

void DamageNumbers::Release(Number& n) {
    n.live = false;
    n.anchor->target = nullptr;
    n.object->SetActive(false);
}

void DamageNumbers::Show(platform::GameObject* over, int amount) {
    if (!over || amount <= 0 || numbers.empty() || !FeedbackOptions::Current().damageNumbers)
        return;
    Number& n = numbers[next];
    // The ring advances even if the label taken is still live, so a burst longer than the set
    // restarts the oldest number early.
    next = (next + 1) % numbers.size();
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, amount).ptr;
    n.text->text.assign(digits, end);
    n.text->color.w = 1;
    n.anchor->target = over;
    n.anchor->worldOffset = {0, height, 0};
    n.age = 0;
    n.live = true;
    n.object->SetActive(true);
}

int DamageNumbers::Showing() const {
    return static_cast<int>(
        std::count_if(numbers.begin(), numbers.end(), [](const Number& n) { return n.live; }));
}

void DamageNumbers::Update() {
    const float dt = platform::Engine::Current()->deltaTime();
    for (Number& n : numbers) {
        if (!n.live) continue;
        n.age += dt;
        // A lifetime of zero or less counts as finished, which avoids the division and releases
        // the label at the next update.
        const float t = lifetime > 0 ? n.age / lifetime : 1;
        const platform::GameObject* target = n.anchor->target.Get();
        if (t >= 1 || !target || !target->activeInHierarchy()) {
            Release(n);
            continue;
        }
        n.anchor->worldOffset.y = height + rise * t;
        // The squared fade keeps the figure readable early: at half life with the default sizes it
        // stands at 3.2 units with alpha 0.75.
        n.text->color.w = 1 - t * t;
    }
}

}  // namespace game
