#pragma once

#include <string>

#include "game/effects/FeedbackOptions.h"
#include "game/flow/IPauseHandler.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {

class Game_UI;

// The player's settings, saved whole under "SETTINGS" after every change. No save: sound and
// vibration on, both volumes full, the system's language.
struct SettingStats {
    bool sound = true;
    bool vibration = true;
    std::string language;   // a string table's code; empty: the system's locale
    int musicVolume = 100;  // percent, in steps of 25
    int effectsVolume = 100;
    bool damageNumbers = true;  // the hit feedback (FeedbackOptions)
    bool cameraShake = true;
    bool healthFlash = true;
    bool enemyCounter = true;

    template <class F>
    static void Reflect(F& f) {
        f.Field("sound", &SettingStats::sound);
        f.Field("vibration", &SettingStats::vibration);
        f.Field("language", &SettingStats::language);
        f.Field("musicVolume", &SettingStats::musicVolume);
        f.Field("effectsVolume", &SettingStats::effectsVolume);
        f.Field("damageNumbers", &SettingStats::damageNumbers);
        f.Field("cameraShake", &SettingStats::cameraShake);
        f.Field("healthFlash", &SettingStats::healthFlash);
        f.Field("enemyCounter", &SettingStats::enemyCounter);
    }
};

// The settings window: pauses the game while open, switches the sound as a whole through the
// master volume (1 on, 0 off; 0 while paused whatever the choice), steps the music and effects
// volumes (100, 75, 50, 25, 0 %), switches vibration, picks the language among the string
// tables, and leads to the privacy window, which keeps the game paused. Each button's label
// says its state ("SOUND: ON", "MUSIC: 75%").
//
// Like a phone game's back button, Escape opens the window during play and closes it again
// (from the privacy window it goes back to the settings window); losing the window's focus
// opens it, so the game waits paused for the player's return.
// Listens for its life (from Awake), its sound, open, exit, privacy, volume, vibration, language
// and feedback buttons, and the string table's change of language.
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
    platform::Button* musicButton = nullptr;
    platform::Button* effectsButton = nullptr;
    platform::Button* vibrationButton = nullptr;
    platform::Button* languageButton = nullptr;
    platform::Button* numbersButton = nullptr;  // the four hit feedback switches
    platform::Button* shakeButton = nullptr;
    platform::Button* flashButton = nullptr;
    platform::Button* counterButton = nullptr;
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
        f.Field("soundIcon", &Settings::soundIcon).Required();
        f.Field("soundButton", &Settings::soundButton).Required();
        f.Field("privacyPolicyButton", &Settings::privacyPolicyButton).Required();
        f.Field("openButton", &Settings::openButton).Required();
        f.Field("exitButton", &Settings::exitButton).Required();
        f.Field("musicButton", &Settings::musicButton).Required();
        f.Field("effectsButton", &Settings::effectsButton).Required();
        f.Field("vibrationButton", &Settings::vibrationButton).Required();
        f.Field("languageButton", &Settings::languageButton).Required();
        f.Field("numbersButton", &Settings::numbersButton).Required();
        f.Field("shakeButton", &Settings::shakeButton).Required();
        f.Field("flashButton", &Settings::flashButton).Required();
        f.Field("counterButton", &Settings::counterButton).Required();
    }

private:
    void ChangeSoundState();
    void OpenSettingsWindow();
    void CloseSettingsWindow();
    void OpenPrivacyPolicy();
    void ChangeMusicVolume();
    void ChangeEffectsVolume();
    void ChangeVibration();
    void ChangeLanguage();
    void ChangeNumbers() { Switch(settingStats.damageNumbers); }
    void ChangeShake() { Switch(settingStats.cameraShake); }
    void ChangeFlash() { Switch(settingStats.healthFlash); }
    void ChangeCounter() { Switch(settingStats.enemyCounter); }
    void Switch(bool& setting);
    void ApplyFeedback();
    void ShowIcon();
    void ShowState();
    void ApplyVolumes() const;
    void ApplyVibration() const;
    static void SetMasterVolume(float volume);

    bool registered = false;
    FeedbackOptions feedback;  // what the game's hit feedback reads, installed in the engine
    platform::SubsystemSeat<FeedbackOptions> feedbackSeat;
};

}  // namespace game
