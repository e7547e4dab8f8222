#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace game {

// One entry of a sound list, played by its name.
struct Sound {
    std::string name;
    const platform::AudioClip* clip = nullptr;
    float volume = 1;  // 0..1
    float pitch = 1;   // 1 = as recorded
    int priority = 128;
    bool loop = false;
    // The sound's own source, which PlayMusic and StopPlay start and stop with its own settings.
    platform::AudioSource* source = nullptr;

    template <class F>
    static void Reflect(F& f) {
        f.Field("name", &Sound::name);
        f.Field("clip", &Sound::clip);
        f.Field("volume", &Sound::volume);
        f.Field("pitch", &Sound::pitch);
        f.Field("priority", &Sound::priority);
        f.Field("loop", &Sound::loop);
        f.Field("source", &Sound::source);
    }

    // The first entry, in list order, whose name is `name` letter for letter (case counts).
    // None is logged as a warning. An empty name is no name: it finds nothing, not even an entry
    // left unnamed, so a weapon without a shot sound stays silent.
    static const Sound* Find(const std::vector<Sound>& sounds, std::string_view name) {
        if (!name.empty())
            for (const Sound& s : sounds)
                if (s.name == name) return &s;
        platform::Log::Warning("Звук: " + std::string(name) + " не найден");
        return nullptr;
    }
};

}  // namespace game
