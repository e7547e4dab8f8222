#include "app/GameApp.h"

#include <cstdlib>
#include <filesystem>

#include "app/RegisterTypes.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/GameStarter.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Saver.h"
#include "game/flow/Timer.h"
#include "game/hud/Settings.h"
#include "game/player/PlayerController.h"
#include "game/units/BaseBotAI.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/data/TypeRegistry.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PrintableText.h"

namespace app {

// Advances the services that keep their own time (ads, haptic patterns) by real frame time.
// Like a phone's ad mediation, the ad service does nothing before the player has answered the
// consent panel ("GDPR Accept": 1 accepted, -1 declined); declined, its ads are not personalised.
class GameApp::ServiceClock : public platform::EngineSystem {
public:
    // Where earlier versions kept the ad service's own copy of the consent. Read once, as
    // consent, for folders made by them; never written.
    static constexpr const char* kOldConsentKey = "AdServiceConsent";

    ServiceClock(platform::AdService& ads, platform::Haptics& haptics,
                 platform::PreferenceStore& prefs)
        : ads(ads), haptics(haptics) {
        if (prefs.HasKey(kOldConsentKey)) {
            if (prefs.GetInt(kOldConsentKey, 0) > 0 && !prefs.HasKey(game::GameStarter::GDPR_SAVE))
                prefs.SetInt(game::GameStarter::GDPR_SAVE, 1);
            prefs.DeleteKey(kOldConsentKey);
        }
        if (const int answer = prefs.GetInt(game::GameStarter::GDPR_SAVE, 0); answer != 0)
            ads.SetUserConsent(answer > 0);
    }
    void OnUpdate(float) override {
        float dt = platform::Engine::Current()->unscaledDeltaTime();
        haptics.Tick(dt);
        if (!ads.ConsentAnswered()) return;
        ads.Tick(dt);
    }

private:
    platform::AdService& ads;
    platform::Haptics& haptics;
};

GameApp::GameApp(Options options) : opts(std::move(options)) {}

GameApp::~GameApp() {
    if (inputRecorder) inputRecorder->Save();
    // Scenes go before the services their objects use.
    if (engineInstance) engineInstance->UnloadAll();
    if (audioSystem) audioSystem->Detach();
    engineInstance.reset();
}

std::string GameApp::DefaultAssetsDir() {
    if (const char* env = std::getenv("TANK_ASSETS"); env && *env) return env;
    return TANK_ASSETS_DIR;
}

bool GameApp::Init(std::string& error) {
    static bool registered = false;
    if (!registered) {
        RegisterTypes(platform::TypeRegistry::Global());
        registered = true;
    }

    engineInstance =
        std::make_unique<platform::Engine>(platform::EngineConfig{0.02f, 0.25f, opts.seed});
    platform::Engine& e = *engineInstance;

    std::optional<platform::DataFolder> folder = platform::DataFolder::Open(opts.dataDir);
    if (folder) {
        // Before anything is read: a second game on the folder would overwrite this one's files.
        folderLock = platform::FolderLock::Acquire(*folder, error);
        if (!folderLock) return false;
        files.emplace(*folder);
        // A run killed between writing a file and renaming it left its temporary behind; one
        // killed inside a group of writes (a purchase) left the journal that completes it.
        files->RemoveStaleTemporaries();
        files->FinishInterruptedGroup();
        preferences = std::make_unique<platform::PreferenceStore>(*files);
        reporter = std::make_unique<platform::AnalyticsReporter>(*folder);
        e.Install<platform::FileStore>(&*files);
    } else {
        platform::Log::Warning("No data folder: progress lives in memory for this run");
        preferences = std::make_unique<platform::PreferenceStore>();
        reporter = std::make_unique<platform::AnalyticsReporter>();
    }
    e.Install<platform::PreferenceStore>(preferences.get());
    e.Install<platform::AnalyticsReporter>(reporter.get());

    // A headless run is the same game on every machine: its network is up unless --offline
    // says otherwise, whatever interfaces the host has (no interface would mean no ads, and
    // so no bonus life).
    if (opts.headless) net = platform::NetworkReachability([] { return true; }, [] { return 0.0; });
    net.SetForcedOffline(opts.offline);
    e.Install<platform::NetworkReachability>(&net);
    web = std::make_unique<platform::Browser>(opts.headless);
    e.Install<platform::Browser>(web.get());
    e.Install<platform::Haptics>(&haptic);
    if (opts.cheats) {
        cheats.coinKey = true;
        e.Install<game::Cheats>(&cheats);
    }
    adService = std::make_unique<platform::AdService>(opts.ads, net);
    e.Install<platform::AdService>(adService.get());

    if (!opts.recordFile.empty()) {
        // The first system: its frame start stamps the input the systems after it bring.
        inputRecorder = std::make_unique<platform::InputRecorder>(opts.recordFile);
        e.Install<platform::InputRecorder>(inputRecorder.get());
        e.Install<platform::WidgetObserver>(inputRecorder.get());
    }
    e.Install<platform::Input>(&keys);
    if (!opts.inputFile.empty()) {
        if (!scripted.LoadFile(opts.inputFile, &error)) return false;
    }
    e.Install<platform::ScriptedInput>(&scripted);
    if (opts.autoplay) {
        // Right after scripted input: the pilot's taps and drags act where a script's would.
        autopilot = std::make_unique<Autopilot>(opts.seed, opts.autoplayShops);
        e.Install(autopilot.get());
    }
    e.Install<platform::Tweens>(&tweens);
    clock = std::make_unique<ServiceClock>(*adService, haptic, *preferences);
    e.Install(clock.get());

    std::string assetsDir = opts.assetsDir.empty() ? DefaultAssetsDir() : opts.assetsDir;
    assets = std::make_unique<platform::AssetDatabase>(assetsDir);
    if (!ChooseLanguage(assetsDir, error)) return false;

    physicsSystem = std::make_unique<platform::PhysicsSystem>();
    e.Install<platform::PhysicsSystem>(physicsSystem.get());
    if (auto* layers = assets->Load<platform::PhysicsLayers>("data/physics/layers.json", &error)) {
        if (!layers->ApplyTo(*physicsSystem, &error)) return false;
    } else {
        return false;
    }
    // Headless runs hear nothing but keep the sounds' timing; the window plays the sound card.
    audioSystem = std::make_unique<platform::AudioSystem>(platform::AudioSystem::OpenBackend(
        opts.headless ? platform::AudioOutput::None : platform::AudioOutput::Device));
    audioSystem->Attach(e);
    navigationSystem = std::make_unique<platform::NavigationSystem>();
    e.Install<platform::NavigationSystem>(navigationSystem.get());
    sceneLoader = std::make_unique<platform::SceneLoader>(*assets);
    if (!sceneLoader->LoadSceneList(&error)) return false;
    // Each scene's first navigation mesh is kept next to the others, named after the scene.
    const std::filesystem::path navmeshDir =
        std::filesystem::path(opts.navmeshDir.empty() ? TANK_NAVMESH_DIR : opts.navmeshDir);
    e.SetSceneSource([this, navmeshDir](int index, std::string& why) {
        if (index >= 0 && index < sceneLoader->SceneCount())
            navigationSystem->KeepNextMeshIn(
                navmeshDir /
                std::filesystem::path(sceneLoader->ScenePaths()[index]).stem().concat(".navmesh"));
        return sceneLoader->BuildScene(index, why);
    });

    if (opts.scene != 0) {
        // The ad services live in the boot scene and survive loads; a run that skips the boot
        // still needs them.
        std::string why;
        if (auto ads = sceneLoader->InstantiatePrefab("prefabs/ad_services.json", &why))
            e.persistentScene().AddRoot(std::move(ads));
        else
            platform::Log::Warning(why);
    }
    return e.LoadSceneNow(opts.scene, &error);
}

// The words on screen: --lang, else the settings' choice, else the system's locale, else
// English. A locale or a saved choice without a table is passed over; a --lang without one is
// an error, as any other bad flag.
bool GameApp::ChooseLanguage(const std::string& assetsDir, std::string& error) {
    const std::string path = (std::filesystem::path(assetsDir) / "data/ui/strings.json").string();
    if (!strings.LoadFile(path, &error)) return false;
    engineInstance->Install<platform::StringTable>(&strings);
    if (!opts.language.empty()) {
        if (strings.SetLanguage(opts.language)) return true;
        std::string known;
        for (const std::string& code : strings.Languages())
            known += (known.empty() ? "" : ", ") + code;
        error = "--lang: no texts for '" + platform::PrintableText(opts.language, 20) + "' (" +
                known + ")";
        return false;
    }
    game::SettingStats saved;
    if (game::Saver::LoadInto(game::Settings::SAVE_KEY, saved) && !saved.language.empty() &&
        strings.SetLanguage(saved.language))
        return true;
    strings.SetLanguage(
        platform::StringTable::LanguageOfLocale(platform::StringTable::SystemLocale()));
    return true;
}

void GameApp::Frame() {
    engineInstance->Tick(1.0f / 60.0f);
}

std::optional<std::string> GameApp::Failure() const {
    if (engineInstance && engineInstance->LoadFailure()) return engineInstance->LoadFailure();
    return scripted.Failure();
}

void GameApp::LogStatus() {
    platform::Engine& e = *engineInstance;
    const platform::Scene* scene = e.GetActiveScene();
    std::string line =
        platform::Format("[{0}s] {1}", static_cast<int>(e.time()), scene ? scene->name() : "-");
    if (game::PlayerController* tank = game::PlayerController::Instance())
        line += platform::Format(": tank {0} hp", tank->HealthPoints());
    if (game::CoinWallet* wallet = game::CoinWallet::Instance())
        line += platform::Format(", {0} coins", wallet->Coins());
    int alive = 0;
    if (scene) {
        statusScratch.clear();
        for (const auto& root : scene->Roots()) root->GetComponentsInChildren(statusScratch);
        for (game::BaseBotAI* b : statusScratch)
            if (b->entityType() == game::EntityType::Enemy &&
                b->States() != game::CharacterStates::Die)
                ++alive;
        line += platform::Format(", {0} enemies standing", alive);
    }
    if (const game::Timer* timer = e.FindObjectOfType<game::Timer>())
        line += platform::Format(", {0} s left", timer->currentTime);
    if (game::GameStateHandler* state = game::GameStateHandler::Instance()) {
        static const char* const names[] = {"Game", "Attack", "OnUpgrade", "Win", "Lose"};
        line += std::string(", state ") + names[static_cast<int>(state->gameState())];
    }
    platform::Log::Info(line);
}

int GameApp::RunHeadless() {
    double nextStatus = 5;
    game::GameState lastState = game::GameState::Game;
    for (;;) {
        if (opts.seconds && engineInstance->time() + 1e-9 >= *opts.seconds) break;
        Frame();
        if (scripted.Failure()) return 3;
        if (engineInstance->LoadFailure()) return kLoadFailedExit;
        // Headless, a line every five seconds of game time says how the level goes.
        if (engineInstance->time() + 1e-9 >= nextStatus) {
            LogStatus();
            nextStatus += 5;
        }
        // And one at the moment a level is won or lost, with the tank as it ends.
        game::GameStateHandler* handler = game::GameStateHandler::Instance();
        const game::GameState state = handler ? handler->gameState() : game::GameState::Game;
        if (handler && state != lastState &&
            (state == game::GameState::Win || state == game::GameState::Lose))
            LogStatus();
        lastState = state;
    }
    reporter->Send();
    return 0;
}

}  // namespace app
