#pragma once

#include <string_view>
#include <vector>

#include "game/effects/Sound.h"
#include "platform/core/Singleton.h"

namespace game {

// The sounds heard the same wherever the player is (the player's gun shots), played by name on
// one flat source that the handler adds to its object when created.
class AudioHandler : public platform::Singleton<AudioHandler> {
public:
    std::vector<Sound> sounds;
    platform::AudioSource* audioSource = nullptr;

    // Plays the sound once on the handler's source, over whatever it still plays; the source
    // takes the sound's volume and pitch.
    void PlayEffect(std::string_view name);
    // Starts the sound's own source from the beginning, with that source's own settings.
    void PlayMusic(std::string_view name);
    void StopPlay(std::string_view name);

    template <class F>
    static void Reflect(F& f) {
        f.Field("sounds", &AudioHandler::sounds);
    }

protected:
    void Awake() override;
};

}  // namespace game
