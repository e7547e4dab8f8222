/*
 * Keeps the player's choices in one record and carries them to the audio system, the haptics, the
 * hit feedback and the button labels. Awake loads and applies the record, then subscribes the
 * button handlers, which change a field and save the whole record again. Which window is shown is
 * Game_UI's state: Update and the window handlers only ask it to switch, and do nothing until
 * Start has found it. Start also registers this object with the pause manager, whose SetPause
 * calls govern the master volume.
 */
#include "game/hud/Settings.h"

#include "game/flow/Game_UI.h"
#include "game/flow/PauseManager.h"
#include "game/flow/Saver.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace game {

void Settings::SetMasterVolume(float volume) {
    if (platform::AudioSystem* audio = platform::AudioSystem::Current())
        audio->SetMasterVolume(volume);
}

namespace {
constexpr int kVolumeStep = 25;

// A volume one step down, from silent back to full.
int NextVolume(int percent) {
    // Taking 1 off before the whole-number division makes an exact step move down: 75 gives 74 /
    // 25 = 2, so 50. A saved value between steps drops to the step below, so 60 also becomes 50,
    // and 25 becomes 0.
    return percent <= 0 ? 100 : std::max(0, (percent - 1) / kVolumeStep * kVolumeStep);
}

// A button without a "Label" child, or whose child has no Text, is left as it is.
void ShowLabel(platform::Button* button, const std::string& text) {
    if (platform::Transform* t = button->transform()->Find("Label"))
        if (auto* label = t->gameObject()->GetComponent<platform::Text>()) label->text = text;
}

// The row's format comes from the string table too, so a language can set its own order and
// punctuation for name and value.
std::string Row(const char* nameKey, const std::string& value) {
    return platform::Format(platform::Tr("settings.row"), platform::Tr(nameKey), value);
}

std::string OnOff(bool on) {
    return platform::Tr(on ? "settings.on" : "settings.off");
}

std::string Percent(int percent) {
    return platform::Format(platform::Tr("settings.percent"), percent);
}
}  // namespace

void Settings::Awake() {
    SettingStats loaded;
    // Loading goes into a separate record that is copied over only on success, so a failed load
    // leaves the defaults in place.
    if (Saver::LoadInto(SAVE_KEY, loaded)) settingStats = loaded;
    // Saved percentages may be out of range; the clamp keeps the channel volumes computed from
    // them within 0 to 1.
    settingStats.musicVolume = std::clamp(settingStats.musicVolume, 0, 100);
    settingStats.effectsVolume = std::clamp(settingStats.effectsVolume, 0, 100);
    SetMasterVolume(settingStats.sound ? 1.0f : 0.0f);
    ApplyVolumes();
    ApplyVibration();
    ApplyFeedback();
    // The seat is given the address of the member, which ApplyFeedback has just filled. Later
    // switches rewrite that same object, so the seat need not be taken again.
    feedbackSeat.Take(&feedback);
    ShowIcon();
    soundButton->onClick.Subscribe(this, &Settings::ChangeSoundState);
    openButton->onClick.Subscribe(this, &Settings::OpenSettingsWindow);
    exitButton->onClick.Subscribe(this, &Settings::CloseSettingsWindow);
    privacyPolicyButton->onClick.Subscribe(this, &Settings::OpenPrivacyPolicy);
    ShowState();
    musicButton->onClick.Subscribe(this, &Settings::ChangeMusicVolume);
    effectsButton->onClick.Subscribe(this, &Settings::ChangeEffectsVolume);
    vibrationButton->onClick.Subscribe(this, &Settings::ChangeVibration);
    languageButton->onClick.Subscribe(this, &Settings::ChangeLanguage);
    numbersButton->onClick.Subscribe(this, &Settings::ChangeNumbers);
    shakeButton->onClick.Subscribe(this, &Settings::ChangeShake);
    flashButton->onClick.Subscribe(this, &Settings::ChangeFlash);
    counterButton->onClick.Subscribe(this, &Settings::ChangeCounter);
    // The rows are built from translated text, so they must be rebuilt when the language changes,
    // also when the change was not made through this window.
    if (platform::StringTable* strings = platform::CurrentStringTable())
        strings->onLanguageChanged.Subscribe(this, &Settings::ShowState);
}

void Settings::OnDestroy() {
    // The buttons are separate objects, so their events must drop this listener before it goes. A
    // newly subscribed button has to be added to this list as well.
    for (platform::Button* b :
         {soundButton, openButton, exitButton, privacyPolicyButton, musicButton, effectsButton,
          vibrationButton, languageButton, numbersButton, shakeButton, flashButton, counterButton})
        b->onClick.UnsubscribeAll(this);
    // Only Start sets `registered`, so an object destroyed before its Start does not unregister.
    // The manager is looked up afresh because it may have gone first.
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

// The privacy window counts as open too, as it is a page reached from the settings. Before Start
// has found Game_UI the answer is false.
bool Settings::IsOpen() const {
    return gameUI &&
           (gameUI->windowType == WindowType::Settings || gameUI->windowType == WindowType::GDPR);
}

void Settings::Update() {
    platform::Input* input = platform::Input::Current();
    if (!input || !gameUI) return;
    const WindowType shown = gameUI->windowType;
    // Focus loss is handled before the Escape key and ends the update, so one frame makes at most
    // one window change. Only the Game window gives way; another window already on show stays.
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
    soundIcon->sprite = settingStats.sound ? on : off;
}

// Rewrites all the rows from the record, so a handler must change its field before calling this.
void Settings::ShowState() {
    ShowLabel(soundButton, Row("settings.sound", OnOff(settingStats.sound)));
    ShowLabel(musicButton, Row("settings.music", Percent(settingStats.musicVolume)));
    ShowLabel(effectsButton, Row("settings.effects", Percent(settingStats.effectsVolume)));
    ShowLabel(vibrationButton, Row("settings.vibration", OnOff(settingStats.vibration)));
    ShowLabel(languageButton, Row("settings.language", platform::Tr("language.name")));
    ShowLabel(numbersButton, Row("settings.numbers", OnOff(settingStats.damageNumbers)));
    ShowLabel(shakeButton, Row("settings.shake", OnOff(settingStats.cameraShake)));
    ShowLabel(flashButton, Row("settings.flash", OnOff(settingStats.healthFlash)));
    ShowLabel(counterButton, Row("settings.counter", OnOff(settingStats.enemyCounter)));
}

// The feedback options are a copy, not a view of the record. A new switch needs its line here, a
// row in ShowState and a field in SettingStats::Reflect to be both effective and saved.
void Settings::ApplyFeedback() {
    feedback.damageNumbers = settingStats.damageNumbers;
    feedback.cameraShake = settingStats.cameraShake;
    feedback.healthFlash = settingStats.healthFlash;
    feedback.enemyCounter = settingStats.enemyCounter;
}

// `setting` refers to a field inside `settingStats`, so once it is flipped the copy, the labels
// and the save all see the new value.
void Settings::Switch(bool& setting) {
    setting = !setting;
    ApplyFeedback();
    ShowState();
    Saver::Save(settingStats, SAVE_KEY);
}

// Percentages become fractions, 75 giving 0.75. The channels are separate from the master volume,
// so turning the sound off and on again leaves these levels unchanged.
void Settings::ApplyVolumes() const {
    if (platform::AudioSystem* audio = platform::AudioSystem::Current())
        audio->SetChannelVolumes(settingStats.musicVolume / 100.0f,
                                 settingStats.effectsVolume / 100.0f);
}

void Settings::ApplyVibration() const {
    if (auto* haptics = platform::Engine::CurrentService<platform::Haptics>())
        haptics->SetEnabled(settingStats.vibration);
}

void Settings::ChangeMusicVolume() {
    settingStats.musicVolume = NextVolume(settingStats.musicVolume);
    ApplyVolumes();
    ShowState();
    Saver::Save(settingStats, SAVE_KEY);
}

void Settings::ChangeEffectsVolume() {
    settingStats.effectsVolume = NextVolume(settingStats.effectsVolume);
    ApplyVolumes();
    ShowState();
    Saver::Save(settingStats, SAVE_KEY);
}

// The haptics service may be absent; the choice is still shown and saved, and Awake applies it
// again on a later run.
void Settings::ChangeVibration() {
    settingStats.vibration = !settingStats.vibration;
    ApplyVibration();
    ShowState();
    Saver::Save(settingStats, SAVE_KEY);
}

// The next language of the string table, in its order; the labels follow at once.
void Settings::ChangeLanguage() {
    platform::StringTable* strings = platform::CurrentStringTable();
    if (!strings || strings->Languages().empty()) return;
    const std::vector<std::string>& codes = strings->Languages();
    // A current language that the table does not list, like the last one in the list, leads to the
    // first. With three languages the order runs first, second, third, first.
    auto at = std::find(codes.begin(), codes.end(), strings->Language());
    const std::string& next =
        (at == codes.end() || at + 1 == codes.end()) ? codes.front() : *(at + 1);
    settingStats.language = next;
    Saver::Save(settingStats, SAVE_KEY);
    strings->SetLanguage(next);
    ShowState();
}

void Settings::ChangeSoundState() {
    settingStats.sound = !settingStats.sound;
    ShowIcon();
    ShowState();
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

// Full volume needs both conditions: not paused and sound on; the other three combinations give 0.
// The saved choice is only read here, so resuming brings back the sound only for a player who had
// it on.
void Settings::SetPause(bool isPaused) {
    SetMasterVolume(!isPaused && settingStats.sound ? 1.0f : 0.0f);
}

}  // namespace game
