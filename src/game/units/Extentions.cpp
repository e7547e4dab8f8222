/*
 * Wraps the shared nearest-object search for bots and entities, turning an empty result into a
 * zero vector or nullptr, and animates an object's scale over several frames.
 */
#include "game/units/Extentions.h"

#include <algorithm>

#include "game/units/BaseBotAI.h"
#include "platform/core/Engine.h"

namespace game {

namespace {
constexpr Everyone kEveryone;
}

platform::Vector3 Extentions::NearestPosition(const std::vector<BaseBotAI*>& enemies,
                                              platform::GameObject* playerPos) {
    BaseBotAI* nearest = Nearest(enemies, playerPos->transform().position(), kEveryone);
    return nearest ? nearest->transform()->position() : platform::Vector3(0, 0, 0);
}

platform::GameObject* Extentions::NearestTransformPosition(const std::vector<BaseEntity*>& enemies,
                                                           platform::GameObject* playerPos) {
    BaseEntity* nearest = Nearest(enemies, playerPos->transform().position(), kEveryone);
    return nearest ? nearest->gameObject() : nullptr;
}

platform::Routine Extentions::ScaleTo(platform::GameObject* objTransform, float scale) {
    // The reference is kept across frames, so the object must outlive the routine.
    platform::Transform& t = objTransform->transform();
    // Both ends are divided by ten: a local scale of 20 with a target of 50 runs from 2 to 5.
    const platform::Vector3 start = t.localScale() / 10.0f;
    const platform::Vector3 end(scale / 10.0f);
    float progress = 0;
    do {
        t.SetLocalScale(start + (end - start) * std::clamp(progress, 0.0f, 1.0f));
        // Progress grows after the write, so 1 is never applied: with frames of 0.75 s only 0 and
        // 0.5 are used, giving 2 and 3.5 in that example.
        progress += platform::Engine::Current()->deltaTime() / 1.5f;
        co_await platform::NextFrame{};
    } while (progress < 1);
}

}  // namespace game
