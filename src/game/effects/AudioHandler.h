#pragma once

#include <string_view>
#include <vector>

#include "game/effects/Sound.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Button.h"

namespace game {

// The sounds heard the same wherever the player is (the player's gun shots, coins arriving, the
// buttons' click), played by name on one flat source that the handler adds to its object when
// created.
// While enabled it is its engine's ButtonTapListener.
class AudioHandler : public platform::Singleton<AudioHandler>, public platform::ButtonTapListener {
public:
    std::vector<Sound> sounds;
    platform::AudioSource* audioSource = nullptr;

    // Plays the sound once on the handler's source, over whatever it still plays; the source
    // takes the sound's volume and pitch.
    void PlayEffect(std::string_view name);
    // Starts the sound's own source from the beginning, with that source's own settings.
    void PlayMusic(std::string_view name);
    void StopPlay(std::string_view name);

    static constexpr const char* kClickSound = "Click";  // every tap a button takes
    static constexpr const char* kCoinSound = "Coin";    // a coin paid into the wallet
    static constexpr float kCoinGap = 0.06f;  // seconds: a shower of coins rings, not roars
    // One coin arrived; a coin within kCoinGap of the last one heard is not heard again.
    void PlayCoin();

    template <class F>
    static void Reflect(F& f) {
        f.Field("sounds", &AudioHandler::sounds);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AnyButtonTapped() override { PlayEffect(kClickSound); }
    double lastCoin = -1;
};

}  // namespace game
