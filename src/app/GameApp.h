#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/autopilot/Autopilot.h"
#include "game/flow/Cheats.h"
#include "game/units/BaseBotAI.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/ScriptedInput.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsReporter.h"
#include "platform/services/Browser.h"
#include "platform/services/Haptics.h"
#include "platform/services/NetworkReachability.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/FolderLock.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/StringTable.h"

namespace app {

// The running game: the engine with every platform service set on it, the game's types
// registered and the first scene loaded. The executable and the scenario tests both use it.
class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();

    // Opens the data folder, creates the services, reads the scene list and the input script,
    // and loads the first scene. False with a message when the game cannot start.
    bool Init(std::string& error);

    // One frame of 1/60 s (headless clock).
    void Frame();
    // One frame that lasted `seconds` of real time (window clock).
    void Frame(float seconds) { engineInstance->Tick(seconds); }
    // Frames until `seconds` of game time have passed (all of them when unset); stops early
    // when scripted input fails (exit code 3) or a level fails to load (kLoadFailedExit). The
    // process exit code.
    int RunHeadless();
    static constexpr int kLoadFailedExit = 4;
    // A message when a level could not be loaded or scripted input could not be carried out.
    std::optional<std::string> Failure() const;

    platform::Engine& engine() { return *engineInstance; }
    const Options& options() const { return opts; }
    platform::AnalyticsReporter& analytics() { return *reporter; }
    platform::PreferenceStore& prefs() { return *preferences; }
    platform::AdService& ads() { return *adService; }
    platform::Haptics& haptics() { return haptic; }
    platform::Browser& browser() { return *web; }
    platform::NetworkReachability& network() { return net; }
    platform::Input& input() { return keys; }
    platform::ScriptedInput& script() { return scripted; }
    // The session's recording (nullptr unless --record).
    platform::InputRecorder* recorder() { return inputRecorder.get(); }
    // The pilot playing (nullptr unless --autoplay).
    Autopilot* pilot() { return autopilot.get(); }
    platform::SceneLoader& loader() { return *sceneLoader; }
    platform::PhysicsSystem& physics() { return *physicsSystem; }
    platform::NavigationSystem& navigation() { return *navigationSystem; }
    platform::AudioSystem& audio() { return *audioSystem; }

    static std::string DefaultAssetsDir();
    // The game's data, once Init has run.
    platform::AssetDatabase& assetDatabase() { return *assets; }

private:
    bool ChooseLanguage(const std::string& assetsDir, std::string& error);
    class ServiceClock;
    void LogStatus();

    Options opts;
    std::unique_ptr<platform::Engine> engineInstance;
    std::optional<platform::FolderLock> folderLock;
    std::optional<platform::FileStore> files;
    std::unique_ptr<platform::PreferenceStore> preferences;
    std::unique_ptr<platform::AnalyticsReporter> reporter;
    platform::NetworkReachability net;
    std::unique_ptr<platform::Browser> web;
    platform::Haptics haptic;
    game::Cheats cheats;
    platform::StringTable strings;
    std::unique_ptr<platform::AdService> adService;
    platform::Input keys;
    platform::ScriptedInput scripted;
    std::unique_ptr<platform::InputRecorder> inputRecorder;
    std::unique_ptr<Autopilot> autopilot;
    platform::Tweens tweens;
    std::unique_ptr<ServiceClock> clock;
    std::unique_ptr<platform::PhysicsSystem> physicsSystem;
    std::unique_ptr<platform::NavigationSystem> navigationSystem;
    std::unique_ptr<platform::AudioSystem> audioSystem;
    std::unique_ptr<platform::AssetDatabase> assets;
    std::unique_ptr<platform::SceneLoader> sceneLoader;
    std::vector<game::BaseBotAI*> statusScratch;
};

}  // namespace app
