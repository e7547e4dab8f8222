/*
 * Drives the settings window as a player does, by button clicks, Escape and loss of focus, and
 * checks the window shown, the pause, the volumes, the labels and the save file. Start must come
 * first in each test, as it loads the level and fills the pointers that Click and the checks use.
 * Calling it again plays a restart: world and audio are new, while the temporary folder keeps the
 * save.
 */
#include "game/hud/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <tuple>

#include "game/flow/Game_UI.h"
#include "game/flow/PauseManager.h"
#include "game/flow/TimerDisplay.h"
#include "platform/audio/AudioSystem.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/TempDir.h"
#include "support/FlowWorld.h"

using namespace game;
using testing_support::FlowWorld;

namespace {

// The level's flow prefab over a silent sound system and a data folder that outlives the
// world, so a second world is the same installation started again.
class SettingsWindow : public ::testing::Test {
protected:
    // Takes level, settings and ui afresh each time, so a pointer a test got from the earlier
    // world must not be used after a second call.
    void Start() {
        // The world goes before the audio system attached to its engine, and before emplace below
        // replaces the file store that the engine points to.
        world.reset();
        audio.reset();
        world = std::make_unique<FlowWorld>();
        folder = platform::DataFolder::Open(tmp.Path());
        ASSERT_TRUE(folder);
        files.emplace(*folder);
        // Store and audio are installed before the prefab is loaded, so they are there when its
        // Settings reads the save and sets the volumes.
        world->engine.Install<platform::FileStore>(&*files);
        audio = std::make_unique<platform::AudioSystem>(
            platform::AudioSystem::OpenBackend(platform::AudioOutput::None));
        audio->Attach(world->engine);
        level = world->LoadPrefab("prefabs/level_flow.json");
        world->Frames(2);
        settings = level->Find("Services")->GetComponent<Settings>();
        ui = Game_UI::Instance();
    }
    void TearDown() override {
        world.reset();
        audio.reset();
    }
    // Presses the button at this path under the level. A refused click fails the test with its
    // reason, and the frame afterwards lets the click take effect before the test looks.
    void Click(const char* path) {
        std::string why;
        EXPECT_TRUE(level->Find(path)->GetComponent<platform::Button>()->Click(&why)) << why;
        world->Frames(1);
    }
    // Holds the key down for one frame, so one call counts as one press.
    void Key(platform::Key k) {
        world->input.PressKey(k);
        world->Frames(1);
        world->input.ReleaseKey(k);
    }
    float Volume() { return audio->MasterVolume(); }
    bool Paused() { return PauseManager::Instance()->IsPaused(); }
    bool Saved() { return files->Exists(Settings::SAVE_KEY); }

    static constexpr const char* kOpen = "Canvas/Windows/GameWindow/SettingsButton";
    static constexpr const char* kSound = "Canvas/Windows/SettingsWindow/SoundButton";
    static constexpr const char* kClose = "Canvas/Windows/SettingsWindow/ExitButton";
    static constexpr const char* kPrivacy = "Canvas/Windows/SettingsWindow/PrivacyButton";

    // The order of these members matters: they are destroyed in reverse, so the world goes before
    // the audio and files it uses, and the folder on disk goes last. Each test has its own fixture
    // and so begins with an empty folder.
    platform::testing::TempDir tmp;
    std::optional<platform::DataFolder> folder;
    std::optional<platform::FileStore> files;
    std::unique_ptr<platform::AudioSystem> audio;
    std::unique_ptr<FlowWorld> world;
    platform::GameObject* level = nullptr;
    Settings* settings = nullptr;
    Game_UI* ui = nullptr;
};

}  // namespace

TEST_F(SettingsWindow, AFreshInstallHasSoundOnAndSavesNothingUntilAToggle) {
    Start();
    EXPECT_TRUE(settings->settingStats.sound);
    EXPECT_FLOAT_EQ(Volume(), 1);
    Click(kOpen);
    Click(kClose);
    // Opening the window mutes and pauses the game, but that is no change of a setting, so there
    // is nothing to save.
    EXPECT_FALSE(Saved());
    Click(kOpen);
    Click(kSound);
    EXPECT_TRUE(Saved());
    // The file is compared as text, so the order of the fields, the indent and the defaults all
    // count. Only sound differs from a fresh install.
    EXPECT_EQ(
        *files->Read(Settings::SAVE_KEY),
        "{\n    \"sound\": false,\n    \"vibration\": true,\n    \"language\": \"\",\n"
        "    \"musicVolume\": 100,\n    \"effectsVolume\": 100,\n    \"damageNumbers\": true,\n"
        "    \"cameraShake\": true,\n    \"healthFlash\": true,\n    \"enemyCounter\": true\n}");
}

// Each button's label tells its state; each step is heard, felt or read at once and kept for
// the next start. A save from before these settings reads with its missing fields at their
// defaults.
TEST_F(SettingsWindow, VolumesVibrationAndLanguageShowTheirStateAndAreKept) {
    // The save key is also the file's name in the folder. The file has to exist before Start, when
    // the settings are read.
    std::ofstream(tmp.Path() / Settings::SAVE_KEY) << R"({"sound": true, "vibration": true})";
    Start();
    auto label = [&](const char* button) {
        return level->Find(std::string("Canvas/Windows/SettingsWindow/") + button + "/Label")
            ->GetComponent<platform::Text>()
            ->text;
    };
    EXPECT_EQ(label("SoundButton"), "SOUND: ON");
    EXPECT_EQ(label("MusicButton"), "MUSIC: 100%");
    Click(kOpen);
    // Each click takes a volume down by 25: one brings music to 75, two bring effects to 50.
    Click("Canvas/Windows/SettingsWindow/MusicButton");
    Click("Canvas/Windows/SettingsWindow/EffectsButton");
    Click("Canvas/Windows/SettingsWindow/EffectsButton");
    Click(kSound);
    EXPECT_EQ(label("SoundButton"), "SOUND: OFF");
    EXPECT_EQ(label("MusicButton"), "MUSIC: 75%");
    EXPECT_EQ(label("EffectsButton"), "EFFECTS: 50%");
    // Sound is off by now, yet both volumes keep their own values, since the sound switch acts on
    // the master volume.
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.75f);
    EXPECT_FLOAT_EQ(audio->EffectsVolume(), 0.5f);

    // Vibration off: the game's haptics play nothing.
    Click("Canvas/Windows/SettingsWindow/VibrationButton");
    EXPECT_EQ(label("VibrationButton"), "VIBRATION: OFF");
    world->haptics.Play(platform::HapticType::Success);
    EXPECT_TRUE(world->haptics.Played().empty());

    // Each hit feedback switch says its state and sets what the game's feedback reads.
    const std::tuple<const char*, const char*, bool FeedbackOptions::*> switches[] = {
        {"NumbersButton", "NUMBERS: OFF", &FeedbackOptions::damageNumbers},
        {"ShakeButton", "SHAKE: OFF", &FeedbackOptions::cameraShake},
        {"FlashButton", "FLASH: OFF", &FeedbackOptions::healthFlash},
        {"CounterButton", "ENEMIES: OFF", &FeedbackOptions::enemyCounter}};
    for (auto [button, shown, field] : switches) {
        SCOPED_TRACE(button);
        // Seen on first, so that the false below can only come from this button's click.
        EXPECT_TRUE(FeedbackOptions::Current().*field);
        Click((std::string("Canvas/Windows/SettingsWindow/") + button).c_str());
        EXPECT_EQ(label(button), shown);
        EXPECT_FALSE(FeedbackOptions::Current().*field);
    }

    Click("Canvas/Windows/SettingsWindow/LanguageButton");
    EXPECT_EQ(world->strings.Language(), "zh");
    EXPECT_EQ(label("LanguageButton"), "语言：中文");
    // Sound was switched off above: the label has to change language and still tell the same
    // state.
    EXPECT_EQ(label("SoundButton"), "声音：关");
    EXPECT_EQ(
        level->Find("Canvas/Windows/SettingsWindow/Title")->GetComponent<platform::Text>()->text,
        "设置");

    // This sets the language past the settings, so the save still holds zh and the restart has to
    // bring it back.
    world->strings.SetLanguage("en");
    Start();  // the same installation again
    EXPECT_EQ(settings->settingStats.language, "zh");
    EXPECT_EQ(settings->settingStats.musicVolume, 75);
    EXPECT_FLOAT_EQ(audio->EffectsVolume(), 0.5f);
    EXPECT_FALSE(world->haptics.Enabled());
    EXPECT_FALSE(FeedbackOptions::Current().damageNumbers);
    Click(kOpen);
    // A full step round: 0 goes back to full.
    for (int i = 0; i < 3; ++i) Click("Canvas/Windows/SettingsWindow/MusicButton");
    // From the saved 75, three clicks go through 50 and 25 to 0.
    EXPECT_EQ(settings->settingStats.musicVolume, 0);
    Click("Canvas/Windows/SettingsWindow/MusicButton");
    EXPECT_EQ(settings->settingStats.musicVolume, 100);
}

TEST_F(SettingsWindow, OpenMutesAndPausesAToggleInsideIsHeardAtOnce) {
    Start();
    Click(kOpen);
    EXPECT_EQ(ui->windowType, WindowType::Settings);
    EXPECT_TRUE(Paused());
    // The sound setting is still on; the open window alone mutes the game.
    EXPECT_FLOAT_EQ(Volume(), 0);
    Click(kSound);  // off
    EXPECT_FLOAT_EQ(Volume(), 0);
    Click(kSound);  // on again, still paused
    // Switching sound on lifts the mute without ending the pause, so the player hears the choice
    // at once.
    EXPECT_FLOAT_EQ(Volume(), 1);
    EXPECT_TRUE(Paused());
    Click(kClose);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(ui->windowType, WindowType::Game);
    EXPECT_FLOAT_EQ(Volume(), 1);
}

TEST_F(SettingsWindow, SoundOffSurvivesPausesAndARestart) {
    Start();
    Click(kOpen);
    Click(kSound);
    Click(kClose);
    EXPECT_FLOAT_EQ(Volume(), 0);
    // Ending a pause must bring back the volume the setting asks for, 0 here, and not simply full
    // volume.
    PauseManager::Instance()->SetPause(true);
    PauseManager::Instance()->SetPause(false);
    EXPECT_FLOAT_EQ(Volume(), 0);
    Start();
    EXPECT_FALSE(settings->settingStats.sound);
    EXPECT_FLOAT_EQ(Volume(), 0);
    EXPECT_EQ(level->Find(kSound + std::string("/Icon"))->GetComponent<platform::Image>()->sprite,
              settings->off);
}

TEST_F(SettingsWindow, ThePrivacyWindowKeepsTheGamePaused) {
    Start();
    Click(kOpen);
    Click(kPrivacy);
    // Going from one window to another must not end the pause, as going back to the game does.
    EXPECT_EQ(ui->windowType, WindowType::GDPR);
    EXPECT_TRUE(Paused());
    Key(platform::Key::Escape);  // back to the settings, still paused
    EXPECT_EQ(ui->windowType, WindowType::Settings);
    EXPECT_TRUE(Paused());
}

TEST_F(SettingsWindow, EscapeOpensAndClosesAndFocusLossOpens) {
    Start();
    Key(platform::Key::Escape);
    EXPECT_EQ(ui->windowType, WindowType::Settings);
    EXPECT_TRUE(Paused());
    Key(platform::Key::Escape);
    EXPECT_EQ(ui->windowType, WindowType::Game);
    EXPECT_FALSE(Paused());

    // Escape toggles the window, but losing focus may only open it: a second report must not act
    // as a close.
    world->input.ReportFocusLost();
    world->Frames(1);
    EXPECT_EQ(ui->windowType, WindowType::Settings);
    world->input.ReportFocusLost();  // again while open: stays open
    world->Frames(1);
    EXPECT_EQ(ui->windowType, WindowType::Settings);
    EXPECT_TRUE(Paused());

    // Over another window (the end of a level) neither opens the settings.
    Key(platform::Key::Escape);
    // The Escape just above has closed the settings, so Win opens from the game window.
    ui->OpenWindow(WindowType::Win);
    Key(platform::Key::Escape);
    world->input.ReportFocusLost();
    world->Frames(1);
    EXPECT_EQ(ui->windowType, WindowType::Win);
}

TEST_F(SettingsWindow, TheLevelClockStandsWhileItIsOpen) {
    Start();
    platform::Text* clock = TimerDisplay::Instance()->timerText;
    world->Seconds(1.0f);
    // A copy, because the label's text changes in place as the clock runs.
    const std::string before = clock->text;
    Click(kOpen);
    world->Seconds(5.0f);
    EXPECT_EQ(clock->text, before);
    Click(kClose);
    // Slightly over a second, so that even a clock showing whole seconds has to move on.
    world->Seconds(1.05f);
    EXPECT_NE(clock->text, before);
}
