#pragma once

#include <vector>

#include "platform/core/Singleton.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldAnchor.h"

namespace game {

// Numbers over hit enemies: each hit takes the oldest of the labels under this component's
// object (each a Text with a WorldAnchor, a fixed set laid out in data), writes the damage on
// it and lets it rise `rise` units above `height` while it fades over `lifetime` seconds; its
// anchor lets go of a hit object that is deleted meanwhile, and the label goes. Off while the
// settings switch damage numbers off. No heap work per hit: the few digits fit the label's text
// in place.
class DamageNumbers : public platform::Singleton<DamageNumbers> {
public:
    float height = 2.4f;    // units above the hit object's origin
    float rise = 1.6f;      // units climbed over the lifetime
    float lifetime = 0.7f;  // seconds of game time

    void Show(platform::GameObject* over, int amount);
    int Showing() const;

    void Awake() override;
    void Update() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("height", &DamageNumbers::height);
        f.Field("rise", &DamageNumbers::rise);
        f.Field("lifetime", &DamageNumbers::lifetime);
    }

private:
    struct Number {
        platform::GameObject* object = nullptr;
        platform::Text* text = nullptr;
        platform::WorldAnchor* anchor = nullptr;
        float age = 0;
        bool live = false;
    };
    void Release(Number& n);
    std::vector<Number> numbers;
    size_t next = 0;
};

}  // namespace game
