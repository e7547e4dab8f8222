/*
 * Starts sounds through sources in a small test world, moves time forward, and reads the outcome
 * from the source itself, from the system's voice table and from the null backend. The system
 * lends voices from a limited pool, so many of the checks are about which source holds a voice,
 * which sound loses one and when a voice comes back. Settings changed on a source or listener
 * reach the backend during a frame, which is why the tests run one before they read the backend's
 * gain or pitch.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioWorld.h"
#include "platform/core/Log.h"

using namespace platform;
using testing_support::AudioWorld;

namespace {

// What the voices lent to `s` play.
std::vector<const AudioClip*> ClipsOf(const AudioSystem& audio, const AudioSource& s) {
    // Holds one entry per lent voice, in voice order and not in the order the sounds began. A clip
    // playing twice appears twice, so callers search the result instead of indexing it.
    std::vector<const AudioClip*> out;
    for (int i = 0; i < audio.VoiceCapacity(); ++i)
        if (audio.VoiceAt(i).source == &s) out.push_back(audio.VoiceAt(i).clip);
    return out;
}

// The first voice lent to `s`, or -1.
int VoiceOf(const AudioSystem& audio, const AudioSource& s) {
    for (int i = 0; i < audio.VoiceCapacity(); ++i)
        if (audio.VoiceAt(i).source == &s) return i;
    return -1;
}

}  // namespace

TEST(AudioSource, KeepsPlayingForTheClipsLengthAtItsPitch) {
    struct Case {
        float pitch;
        bool loop;
        float stillPlayingAt;
        float silentAt;  // < 0: never within the test
    };
    // A clip of 0.5 s lasts 0.5 / pitch: 0.25 s at pitch 2 and 1 s at pitch 0.5. The first three
    // rows sample 0.05 s either side of that end; the loop is sampled at 2 s, four times the
    // clip's length.
    const Case cases[] = {
        {1, false, 0.45f, 0.55f},
        {2, false, 0.2f, 0.3f},
        {0.5f, false, 0.95f, 1.05f},
        {1, true, 2.0f, -1},
    };
    for (const Case& c : cases) {
        AudioWorld w;
        auto* s = w.Source("Gun");
        s->clip = w.Tone(0.5f);
        s->pitch = c.pitch;
        s->loop = c.loop;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        w.Seconds(c.stillPlayingAt);
        EXPECT_TRUE(s->isPlaying()) << "pitch " << c.pitch << " at " << c.stillPlayingAt;
        if (c.silentAt < 0) continue;
        // Seconds moves on from the present moment, so only the gap between the two samples is
        // added: 0.55 - 0.45 = 0.1 s in the first row.
        w.Seconds(c.silentAt - c.stillPlayingAt);
        EXPECT_FALSE(s->isPlaying()) << "pitch " << c.pitch << " at " << c.silentAt;
        // The source already reports silence, but the voice count is read after a further frame,
        // in which the system can take the ended voice back.
        w.Frames(1);
        EXPECT_EQ(w.audio.ActiveVoiceCount(), 0);
    }
}

TEST(AudioSource, KeepsTimeInRealSecondsWhileTheGameIsPaused) {
    AudioWorld w;
    auto* s = w.Source("Gun");
    s->PlayOneShot(w.Tone(0.5f));
    w.engine.SetTimeScale(0);
    w.Frames(36);  // 0.6 s of real time, none of game time
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, PlayRestartsItsOwnClipWhileOneShotsOverlap) {
    AudioWorld w;
    auto* s = w.Source("Gun");
    s->clip = w.Tone(1.0f, "Engine");
    s->Play();
    w.Seconds(0.5f);
    s->Play();
    // An ASSERT, because without a voice VoiceOf would give -1 and the next line would use that as
    // a voice index.
    ASSERT_EQ(s->PlayingVoiceCount(), 1);
    // Back at 0 although 0.5 s had played, which tells a restart from a sound that merely went on.
    EXPECT_NEAR(w.null().Position(VoiceOf(w.audio, *s)), 0.0, 1e-9);

    const AudioClip* shot = w.Tone(0.3f, "Shot");
    s->PlayOneShot(shot);
    s->PlayOneShot(shot);
    EXPECT_EQ(s->PlayingVoiceCount(), 3);
    // 0.4 s outlasts both 0.3 s shots, while the engine clip, restarted just before them, still
    // has 0.6 s to go.
    w.Seconds(0.4f);
    EXPECT_EQ(s->PlayingVoiceCount(), 1) << "the one-shots ended, the clip plays on";

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(w.audio.ActiveVoiceCount(), 0);
}

TEST(AudioSource, AOneShotBeyondTheSourcesVoicesCutsOffItsOldestOneShot) {
    AudioWorld w;
    auto* s = w.Source("Gun");
    s->clip = w.Tone(5, "Engine");
    s->loop = true;
    s->Play();
    std::vector<const AudioClip*> shots;
    // With the looping clip this asks for two voices more than one source may hold, so exactly two
    // sounds must go: the shots numbered 0 and 1. The check of shots[4] below needs
    // kVoicesPerSource to be at least 4.
    for (int i = 0; i < AudioSystem::kVoicesPerSource + 1; ++i) {
        shots.push_back(w.Tone(2, "Shot" + std::to_string(i)));
        s->PlayOneShot(shots.back());
        // A frame between shots spaces them in time, so which one is oldest does not hang on a
        // tie.
        w.Frames(1);
    }
    auto playing = ClipsOf(w.audio, *s);
    EXPECT_EQ(playing.size(), static_cast<size_t>(AudioSystem::kVoicesPerSource));
    auto has = [&](const AudioClip* c) {
        return std::find(playing.begin(), playing.end(), c) != playing.end();
    };
    EXPECT_TRUE(has(s->clip)) << "its own clip is never the one cut off";
    EXPECT_FALSE(has(shots[0]));
    EXPECT_FALSE(has(shots[1]));
    EXPECT_TRUE(has(shots[2]));
    EXPECT_TRUE(has(shots[4]));
}

TEST(AudioSource, WhenEveryVoiceIsBusyTheOldestOneShotAnywhereMakesRoom) {
    // Three voices for four sources: the shot from D can only play if the one from A gives up its
    // voice.
    AudioWorld w(std::make_unique<NullAudioBackend>(3));
    const AudioClip* tone = w.Tone(2);
    AudioSource* sources[] = {w.Source("A"), w.Source("B"), w.Source("C"), w.Source("D")};
    for (AudioSource* s : sources) {
        s->PlayOneShot(tone);
        w.Frames(1);
    }
    EXPECT_FALSE(sources[0]->isPlaying());
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(sources[i]->isPlaying()) << i;
    // Four shots, four starts: the sound that was cut off is not started again.
    EXPECT_EQ(w.null().StartCount(), 4);
}

TEST(AudioSource, FallsSilentWhenItStopsRunningAndPlaysOnAwakeWhenItRunsAgain) {
    AudioWorld w;
    auto* s = w.Source("Horn");
    s->clip = w.Tone(5);
    s->playOnAwake = true;
    // The source was already running when playOnAwake was set, so it has to be switched off and on
    // for the flag to take effect.
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());

    s->SetEnabled(false);
    EXPECT_EQ(w.audio.ActiveVoiceCount(), 0);
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());

    GameObject::Destroy(s->gameObject());
    // Destroy takes effect at the end of a frame, so the voices are checked after one. None of
    // them may still point at the source, which no longer exists by then.
    w.Frames(1);
    EXPECT_EQ(w.audio.ActiveVoiceCount(), 0);
    for (int i = 0; i < w.audio.VoiceCapacity(); ++i) EXPECT_EQ(w.audio.VoiceAt(i).source, nullptr);
}

TEST(AudioSource, RefusesToPlayWhileNotRunningOrWithoutAClip) {
    AudioWorld w;
    auto* s = w.Source("Gun");
    s->clip = w.Tone(1);
    s->SetEnabled(false);
    LogCapture log;
    s->Play();
    s->PlayOneShot(s->clip);
    // One message from Play and one from PlayOneShot, as both refuse for the same reason.
    EXPECT_EQ(log.Count("is not running"), 2);
    s->SetEnabled(true);
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains("no clip"));
    EXPECT_EQ(w.null().StartCount(), 0);
}

TEST(AudioSource, WithoutAnAudioSystemPlaysNothingAndDoesNotFail) {
    testing_support::TestWorld w;
    // This world has no audio system and keeps no clips, so the test holds the tone itself.
    auto clip = testing_support::MakeTone(1);
    auto* s = w.Make("Gun")->AddComponent<AudioSource>();
    s->clip = clip.get();
    s->Play();
    s->PlayOneShot(clip.get());
    EXPECT_FALSE(s->isPlaying());
    s->Stop();
}

// Loudness with the listener at the origin, minDistance 1 and maxDistance 90.
TEST(AudioSystem, LoudnessFallsLinearlyToSilenceAtMaxDistance) {
    struct Case {
        float blend;
        float distance;
        float volume;
        float scale;
        float master;
        float heard;
    };
    // The distance share is 1 - (distance - 1) / 89, so 45.5 gives 1 - 44.5 / 89 = 0.5. Blend
    // mixes it with full loudness: at blend 0.5 that is 0.5 + 0.5 * 0.5 = 0.75. Volume and scale
    // multiply the result before the cap, so 0.5 * 3 = 1.5 is heard as 1.
    const Case cases[] = {
        {1, 0, 1, 1, 1, 1},
        {1, 1, 1, 1, 1, 1},
        {1, 45.5f, 1, 1, 1, 0.5f},
        {1, 23.25f, 1, 1, 1, 0.75f},
        {1, 89, 1, 1, 1, 1.0f / 89},
        {1, 90, 1, 1, 1, 0},
        {1, 500, 1, 1, 1, 0},
        {0, 500, 1, 1, 1, 1},
        {0.5f, 90, 1, 1, 1, 0.5f},
        {0.5f, 45.5f, 1, 1, 1, 0.75f},
        {1, 45.5f, 0.5f, 0.5f, 1, 0.125f},
        // Volume is capped at 1, a one-shot's scale is not, but the sum is capped as OpenAL does.
        {0, 0, 2, 1, 1, 1},
        {0, 0, 1, 3, 1, 1},
        {1, 45.5f, 1, 3, 1, 1},
        {0, 0, 1, 1, 0, 0},
        {1, 10, 1, 1, 0.5f, 0.5f * (1 - 9.0f / 89)},
    };
    for (const Case& c : cases) {
        AudioWorld w;
        w.Listener();
        auto* s = w.Source("Gun", {0, 0, c.distance}, c.blend);
        s->volume = c.volume;
        w.audio.SetMasterVolume(c.master);
        s->PlayOneShot(w.Tone(1), c.scale);
        w.Frames(1);
        const std::string at = "blend " + std::to_string(c.blend) + " at " +
                               std::to_string(c.distance) + " volume " + std::to_string(c.volume) +
                               " x " + std::to_string(c.scale);
        EXPECT_NEAR(w.audio.VoiceGain(*s, c.scale), c.heard, 1e-5) << at;
        // What the backend was told works out to the same.
        EXPECT_NEAR(w.null().HeardGain(VoiceOf(w.audio, *s)), c.heard, 1e-5) << at;
    }
}

TEST(AudioSystem, PlayingVoicesFollowTheirSourceAndTheListener) {
    AudioWorld w;
    auto* ears = w.Listener();
    auto* s = w.Source("Tank", {0, 0, 80});
    s->PlayOneShot(w.Tone(5));
    // Looked up once and used to the end: a sound keeps its voice while it plays, however its
    // source moves.
    const int voice = VoiceOf(w.audio, *s);
    w.Frames(1);
    EXPECT_NEAR(w.null().HeardGain(voice), 1 - 79.0f / 89, 1e-5);

    s->transform()->SetPosition({0, 0, 100});
    w.Frames(1);
    EXPECT_EQ(w.null().HeardGain(voice), 0);

    ears->transform()->SetPosition({0, 0, 99});
    s->volume = 0.5f;
    s->pitch = 1.5f;
    w.Frames(1);
    // The listener at 99 is 1 away from the source at 100, which is within minDistance, so only
    // the volume of 0.5 is left to lower the gain.
    EXPECT_NEAR(w.null().HeardGain(voice), 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(w.null().Settings(voice).pitch, 1.5f);
}

TEST(AudioSystem, TheListenerThatStartedLastIsHeard) {
    AudioWorld w;
    auto* near = w.Listener({0, 0, 10});
    auto* far = w.Listener({0, 0, 1000});
    auto* s = w.Source("Tank", {0, 0, 10});
    EXPECT_EQ(w.audio.listener(), far);
    // The source sits right on the near listener but 990 from the far one, so the gain shows which
    // of them is in use.
    EXPECT_EQ(w.audio.VoiceGain(*s), 0);
    far->gameObject()->SetActive(false);
    EXPECT_EQ(w.audio.listener(), near);
    EXPECT_EQ(w.audio.VoiceGain(*s), 1);
    near->SetEnabled(false);
    EXPECT_EQ(w.audio.listener(), nullptr);
    EXPECT_NEAR(w.audio.VoiceGain(*s), 1 - 9.0f / 89, 1e-5) << "ears at the origin";
}

TEST(AudioSystem, AListenerRunningBeforeTheSystemAttachesIsHeard) {
    testing_support::TestWorld w;
    auto* ears = w.Make("Ears")->AddComponent<AudioListener>();
    // Built after the listener is already running, so Attach has to find it; no later start will
    // announce it.
    AudioSystem audio(std::make_unique<NullAudioBackend>());
    audio.Attach(w.engine);
    EXPECT_EQ(audio.listener(), ears);
    audio.Detach();
    EXPECT_EQ(AudioSystem::Current(), nullptr);
}

TEST(AudioSystem, OpensTheNullBackendWhenToldToPlayNothing) {
    auto backend = AudioSystem::OpenBackend(AudioOutput::None, 8);
    EXPECT_EQ(backend->Name(), "null");
    EXPECT_EQ(backend->VoiceCapacity(), 8);
}
