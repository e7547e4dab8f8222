#pragma once

#include <string>

#include "game/effects/Sound.h"
#include "platform/core/Behaviour.h"

namespace game {

// A pooled player for one sound that must outlive what made it (a shot's impact: the shot goes
// back to its pool in the same call). Heard from its place like an AudioManager's sounds, and
// back in its pool once the sound has ended.
class OneShotSound : public platform::Behaviour {
public:
    static constexpr const char* kPoolName = "Hit Sound";

    std::string poolName = kPoolName;

    // Plays `sound` from here once; the object returns to its pool when it falls silent.
    void Play(const Sound& sound);
    bool IsPlaying() const;

    void Awake() override;
    // Pooled players get their source when the pool makes them, not at their first take.
    void OnPoolObjectMade() override { MakeSource(); }
    void Update() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("poolName", &OneShotSound::poolName);
    }

private:
    void MakeSource();

    platform::AudioSource* source = nullptr;
    bool started = false;
};

}  // namespace game
