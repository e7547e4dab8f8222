/*
 * Plays sounds by name through an AudioHandler and reads the result from the mixer's voices and
 * the log. Effects sound on the handler's own flat source, while music sounds on the source its
 * entry points to, so the tests look at different sources for each. One test builds the same lists
 * from prefab data in a temporary asset folder, and another covers button taps and coins.
 * Simulated time moves only through Frames and Seconds, so calls made between them happen at the
 * same moment.
 */
#include "game/effects/AudioHandler.h"
#include "game/effects/RegisterEffectsTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/effects/AudioManager.h"
#include "platform/audio/AudioWorld.h"
#include "platform/audio/RegisterAudioTypes.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/Button.h"

using namespace game;
using platform::AudioSource;
using testing_support::AudioWorld;

namespace {

// A handler whose "Theme" sound has a looping source of its own on a child object.
class HandlerMusic : public ::testing::Test {
protected:
    void SetUp() override {
        auto* o = w.Make("Audio");
        handler = o->AddComponent<AudioHandler>();
        theme = w.Make("Theme", o)->AddComponent<AudioSource>();
        theme->playOnAwake = false;
        theme->loop = true;
        // Looping is set on the source and not on the Sound, so a looping theme shows that the
        // source's settings are the ones used.
        theme->clip = w.Tone(1, "Theme");
        Sound s;
        s.name = "Theme";
        s.clip = theme->clip;
        s.source = theme;
        handler->sounds = {s};
    }
    // Finds the voice now playing for a source by scanning the whole pool. It returns -1 for a
    // silent source, so use it as an index only while the source plays.
    int VoiceOf(const AudioSource* s) const {
        for (int i = 0; i < w.audio.VoiceCapacity(); ++i)
            if (w.audio.VoiceAt(i).source == s) return i;
        return -1;
    }

    AudioWorld w;
    AudioHandler* handler = nullptr;
    AudioSource* theme = nullptr;
};

}  // namespace

TEST(AudioHandler, IsTheOneInstanceAndPlaysFlatWhereverTheListenerIs) {
    AudioWorld w;
    // The listener is far off on purpose: any distance falloff would pull the gain below the 0.7
    // expected further down.
    w.Listener({0, 0, 1000});
    auto* handler = w.Make("Audio")->AddComponent<AudioHandler>();
    EXPECT_EQ(AudioHandler::Instance(), handler);
    ASSERT_NE(handler->audioSource, nullptr);
    EXPECT_EQ(handler->audioSource->spatialBlend, 0);
    Sound shot;
    shot.name = "Shot";
    shot.clip = w.Tone(1);
    shot.volume = 0.7f;
    handler->sounds = {shot};
    handler->PlayEffect("Shot");
    w.Frames(1);
    EXPECT_NEAR(w.audio.VoiceGain(*handler->audioSource), 0.7f, 1e-6);
    EXPECT_TRUE(handler->audioSource->isPlaying());
}

TEST_F(HandlerMusic, PlayMusicStartsTheSoundsOwnSourceFromTheBeginningAndStopPlayStopsIt) {
    handler->PlayMusic("Theme");
    EXPECT_TRUE(theme->isPlaying());
    EXPECT_FALSE(handler->audioSource->isPlaying()) << "not on the effects source";
    w.Seconds(2.5f);
    EXPECT_TRUE(theme->isPlaying()) << "loops with its own settings";
    // 2.5 s into a one-second loop is about 0.5 s into the third pass; 0.4 leaves room for frame
    // rounding.
    EXPECT_GT(w.null().Position(VoiceOf(theme)), 0.4);
    handler->PlayMusic("Theme");
    // No frame runs after the second call, so a restart reads exactly 0, and the single voice
    // shows that it was not layered over the first.
    EXPECT_EQ(w.null().Position(VoiceOf(theme)), 0);
    EXPECT_EQ(theme->PlayingVoiceCount(), 1);
    handler->StopPlay("Theme");
    EXPECT_FALSE(theme->isPlaying());
}

TEST_F(HandlerMusic, UnknownMusicOrAMissingSourceWarnsAndDoesNothing) {
    handler->PlayMusic("Theme");
    platform::LogCapture log;
    // Names match by case: "theme" does not find "Theme", so the music plays on.
    handler->StopPlay("theme");
    EXPECT_TRUE(log.Contains("Звук: theme не найден"));
    EXPECT_TRUE(theme->isPlaying());
    handler->PlayMusic("Boss");
    EXPECT_TRUE(log.Contains("Звук: Boss не найден"));

    // The entry still exists but no longer leads to the playing source, so a stop by name cannot
    // reach it.
    handler->sounds[0].source = nullptr;
    handler->StopPlay("Theme");
    EXPECT_TRUE(log.Contains("the sound Theme has no source"));
    EXPECT_TRUE(theme->isPlaying());
}

// The sound lists as a level's data writes them: clips by asset path, sources by object path.
TEST(AudioHandler, SoundListsLoadFromData) {
    const auto root =
        std::filesystem::temp_directory_path() /
        ("tank-sounds-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A failed ASSERT leaves the test before its cleanup, so leftovers are cleared first.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "prefabs");
    std::filesystem::copy(std::filesystem::path(TANK_ASSETS_DIR) / "sounds", root / "sounds");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader reads it.
    std::ofstream(root / "prefabs/audio.json") << R"({
        "name": "Audio",
        "components": [{"type": "AudioHandler", "sounds": [
            {"name": "Coin", "clip": "sounds/Coin.json", "volume": 0.5, "pitch": 1.2},
            {"name": "Theme", "clip": "sounds/Rocket.json", "loop": true, "priority": 0,
             "source": "./Theme"}]}],
        "children": [
            {"name": "Theme", "components": [{"type": "AudioSource", "clip": "sounds/Rocket.json",
                                              "loop": true, "playOnAwake": false}]},
            {"name": "Bot", "components": [{"type": "AudioManager", "sounds": [
                {"name": "Die", "clip": "sounds/SoldierDie.json"}]}]}]
    })";
    platform::TypeRegistry types;
    platform::RegisterAudioTypes(types);
    RegisterEffectsTypes(types);
    platform::AssetDatabase db(root, types);
    platform::SceneLoader loader(db);

    AudioWorld w;
    std::string error;
    auto tree = loader.InstantiatePrefab("prefabs/audio.json", &error);
    ASSERT_TRUE(tree) << error;
    auto* o = w.scene().AddRoot(std::move(tree));
    auto* handler = o->GetComponent<AudioHandler>();
    ASSERT_EQ(handler->sounds.size(), 2u);
    const Sound& coin = handler->sounds[0];
    EXPECT_EQ(coin.clip->name(), "Coin");
    EXPECT_FLOAT_EQ(coin.volume, 0.5f);
    // Comparing pointers proves that the path led to the child in this very tree.
    EXPECT_EQ(handler->sounds[1].source, o->Find("Theme")->GetComponent<AudioSource>());
    EXPECT_EQ(handler->sounds[1].priority, 0);

    handler->PlayEffect("Coin");
    handler->PlayMusic("Theme");
    o->Find("Bot")->GetComponent<AudioManager>()->PlayEffect("Die");
    // One voice each for the coin, the theme and the Bot's own manager; no time passes in which
    // one could end.
    EXPECT_EQ(w.audio.ActiveVoiceCount(), 3);
    w.engine.UnloadAll();
    std::filesystem::remove_all(root);
}

// Every tap a button takes is heard as the "Click" sound, a tap it refuses is not; coins ring
// as they arrive, a shower of them at most once every kCoinGap.
TEST(AudioHandler, TapsClickAndArrivingCoinsRing) {
    AudioWorld w;
    auto* handler = w.Make("Audio")->AddComponent<AudioHandler>();
    Sound click, coin;
    click.name = "Click";
    click.clip = w.Tone(1, "Click");
    coin.name = "Coin";
    coin.clip = w.Tone(1, "Coin");
    handler->sounds = {click, coin};
    auto* button = w.Make("Button")->AddComponent<platform::Button>();
    w.Frames(1);
    // Counts by clip, since different sounds may share a source, and skips voices that have no
    // source.
    auto playing = [&](const platform::AudioClip* clip) {
        int n = 0;
        for (int i = 0; i < w.audio.VoiceCapacity(); ++i)
            if (w.audio.VoiceAt(i).source && w.audio.VoiceAt(i).clip == clip) ++n;
        return n;
    };
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(playing(click.clip), 1);
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(playing(click.clip), 1);

    // All five calls fall at the same moment, so the gap lets only the first one through.
    for (int i = 0; i < 5; ++i) handler->PlayCoin();
    EXPECT_EQ(playing(coin.clip), 1);
    w.Seconds(AudioHandler::kCoinGap + 0.02f);
    handler->PlayCoin();
    // The first coin must still be sounding here, so the gap plus 0.02 s has to stay shorter than
    // the tone.
    EXPECT_EQ(playing(coin.clip), 2);
}
