#pragma once

#include <string>

#include "game/flow/IPauseHandler.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {

class Game_UI;

// The player's settings, saved whole under "SETTINGS" after every toggle. No save: both on.
struct SettingStats {
    bool sound = true;
    bool vibration = true;  // kept with the record; nothing offers a toggle for it

    template <class F>
    static void Reflect(F& f) {
        f.Field("sound", &SettingStats::sound);
        f.Field("vibration", &SettingStats::vibration);
    }
};

// The settings window: pauses the game while open, switches the sound as a whole through the
// master volume (1 on, 0 off; 0 while paused whatever the choice) and leads to the privacy
// window, which keeps the game paused.
//
// Like a phone game's back button, Escape opens the window during play and closes it again
// (from the privacy window it goes back to the settings window); losing the window's focus
// opens it, so the game waits paused for the player's return.
// Listens for its life (from Awake), its sound, open, exit and privacy buttons.
class Settings : public platform::Behaviour, public IPauseHandler {
public:
    static constexpr const char* SAVE_KEY = "SETTINGS";

    std::string on = "sound_on";    // sprite of the sound icon with sound on
    std::string off = "sound_off";  // and off
    platform::Image* soundIcon = nullptr;
    platform::Button* soundButton = nullptr;
    platform::Button* privacyPolicyButton = nullptr;
    platform::Button* openButton = nullptr;
    platform::Button* exitButton = nullptr;
    Game_UI* gameUI = nullptr;  // taken at start
    SettingStats settingStats;

    bool IsOpen() const;
    void SetPause(bool isPaused) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("on", &Settings::on);
        f.Field("off", &Settings::off);
        f.Field("soundIcon", &Settings::soundIcon);
        f.Field("soundButton", &Settings::soundButton).Required();
        f.Field("privacyPolicyButton", &Settings::privacyPolicyButton).Required();
        f.Field("openButton", &Settings::openButton).Required();
        f.Field("exitButton", &Settings::exitButton).Required();
    }

private:
    void ChangeSoundState();
    void OpenSettingsWindow();
    void CloseSettingsWindow();
    void OpenPrivacyPolicy();
    void ShowIcon();
    static void SetMasterVolume(float volume);

    bool registered = false;
};

}  // namespace game
