#include "game/hud/Settings.h"

#include "game/flow/Game_UI.h"
#include "game/flow/PauseManager.h"
#include "game/flow/Saver.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {

void Settings::SetMasterVolume(float volume) {
    if (platform::AudioSystem* audio = platform::AudioSystem::Current())
        audio->SetMasterVolume(volume);
}

void Settings::Awake() {
    SettingStats loaded;
    if (Saver::LoadInto(SAVE_KEY, loaded)) settingStats = loaded;
    SetMasterVolume(settingStats.sound ? 1.0f : 0.0f);
    ShowIcon();
    soundButton->onClick.Subscribe(this, &Settings::ChangeSoundState);
    openButton->onClick.Subscribe(this, &Settings::OpenSettingsWindow);
    exitButton->onClick.Subscribe(this, &Settings::CloseSettingsWindow);
    privacyPolicyButton->onClick.Subscribe(this, &Settings::OpenPrivacyPolicy);
}

void Settings::OnDestroy() {
    for (platform::Button* b : {soundButton, openButton, exitButton, privacyPolicyButton})
        if (b) b->onClick.UnsubscribeAll(this);
    if (registered)
        if (PauseManager* pause = PauseManager::Instance()) pause->UnRegister(this);
}

void Settings::Start() {
    gameUI = Game_UI::Instance();
    if (PauseManager* pause = PauseManager::Instance()) {
        pause->Register(this);
        registered = true;
    }
}

bool Settings::IsOpen() const {
    return gameUI &&
           (gameUI->windowType == WindowType::Settings || gameUI->windowType == WindowType::GDPR);
}

void Settings::Update() {
    platform::Input* input = platform::Input::Current();
    if (!input || !gameUI) return;
    const WindowType shown = gameUI->windowType;
    if (input->FocusLost()) {
        if (shown == WindowType::Game) OpenSettingsWindow();
        return;
    }
    if (!input->GetKeyDown(platform::Key::Escape)) return;
    if (shown == WindowType::Game)
        OpenSettingsWindow();
    else if (shown == WindowType::Settings)
        CloseSettingsWindow();
    else if (shown == WindowType::GDPR)
        gameUI->OpenWindow(WindowType::Settings);
}

void Settings::ShowIcon() {
    if (soundIcon) soundIcon->sprite = settingStats.sound ? on : off;
}

void Settings::ChangeSoundState() {
    settingStats.sound = !settingStats.sound;
    ShowIcon();
    const float volume = settingStats.sound ? 1.0f : 0.0f;
    SetMasterVolume(volume);
    platform::Log::Info(platform::Format("Master volume {0}", volume));
    Saver::Save(settingStats, SAVE_KEY);
}

// The window switcher holds the game paused while the settings or the privacy window is shown.
void Settings::OpenSettingsWindow() {
    if (gameUI) gameUI->OpenWindow(WindowType::Settings);
}

void Settings::CloseSettingsWindow() {
    if (gameUI) gameUI->OpenWindow(WindowType::Game);
}

void Settings::OpenPrivacyPolicy() {
    if (gameUI) gameUI->OpenWindow(WindowType::GDPR);
}

void Settings::SetPause(bool isPaused) {
    SetMasterVolume(!isPaused && settingStats.sound ? 1.0f : 0.0f);
}

}  // namespace game
