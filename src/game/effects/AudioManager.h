#pragma once

#include <string_view>
#include <vector>

#include "game/effects/Sound.h"
#include "platform/core/Behaviour.h"
#include "platform/data/TypeRegistry.h"

namespace game {

// The sounds of one unit or projectile, heard from its place in the world: full up close, fading
// linearly to silence 90 units away.
class AudioManager : public platform::Behaviour {
public:
    static constexpr float kMaxDistance = 90;  // units

    std::vector<Sound> sounds;
    platform::AudioSource* audioSource = nullptr;

    // Plays the sound once from this object, over whatever it still plays; the source takes the
    // sound's volume and pitch.
    void PlayEffect(std::string_view name);
    // Plays the sound once from a pooled one-shot player at this object's place, so it goes on
    // when this object is gone or back in its pool. Without a free player it plays from here.
    void PlayEffectDetached(std::string_view name);

    template <class F>
    static void Reflect(F& f) {
        f.Field("sounds", &AudioManager::sounds);
    }

    void Awake() override;
    // A pooled unit or shot gets its source when the pool makes it, not at its first take.
    void OnPoolObjectMade() override { MakeSource(); }

private:
    void MakeSource();
};

}  // namespace game
