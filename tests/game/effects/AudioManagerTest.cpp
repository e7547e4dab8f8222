/*
 * Checks the sound player carried by a single unit, whose source is heard from the unit's position
 * and fades in a straight line to silence at 90 units. Unit places such a player at a chosen
 * distance from the listener; a test plays its shot, steps a frame so that gains are worked out,
 * and reads the result. Most checks read a silent test backend, while the last one measures
 * samples mixed by OpenAL itself and is skipped where no loopback device opens.
 */
#include "game/effects/AudioManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioWorld.h"
#include "platform/audio/openal/OpenAlBackend.h"

using namespace game;
using testing_support::AudioWorld;

namespace {

// A unit `distance` units in front of the listener, its manager holding one shot sound.
AudioManager* Unit(AudioWorld& w, float distance, float volume = 1) {
    auto* o = w.Make("Bot");
    o->transform().SetPosition({0, 0, distance});
    auto* m = o->AddComponent<AudioManager>();
    Sound shot;
    shot.name = "Shot";
    shot.clip = w.Tone(2);
    shot.volume = volume;
    m->sounds.push_back(shot);
    return m;
}

}  // namespace

TEST(AudioManager, AddsAPositionalSourceThatDoesNotPlayByItself) {
    AudioWorld w;
    auto* o = w.Make("Bot", nullptr, false);
    auto* m = o->AddComponent<AudioManager>();
    EXPECT_EQ(m->audioSource, nullptr) << "made when the object is first active";
    o->SetActive(true);
    platform::AudioSource* s = m->audioSource;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject(), o);
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_EQ(s->spatialBlend, 1);
    EXPECT_EQ(s->maxDistance, 90);
    EXPECT_EQ(s->rolloffMode, platform::AudioRolloffMode::Linear);
    // Without a clip the source could not start on activation anyway, so the check below would
    // prove nothing.
    s->clip = w.Tone(1);
    o->SetActive(false);
    o->SetActive(true);
    w.Frames(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioManager, AShotIsSilentFrom90UnitsOnAndFallsLinearlyCloser) {
    struct Case {
        float distance;
        float volume;
        float heard;
    };
    // Full loudness up to 1 unit, then a straight line down to nothing at 90.
    const Case cases[] = {{0, 1, 1},           {1, 1, 1},          {12.125f, 1, 0.875f},
                          {45.5f, 1, 0.5f},    {67.75f, 1, 0.25f}, {89, 1, 1.0f / 89},
                          {90, 1, 0},          {90.5f, 1, 0},      {300, 1, 0},
                          {45.5f, 0.5f, 0.25f}};
    for (const Case& c : cases) {
        // A fresh world for each case leaves just one unit and one voice to find.
        AudioWorld w;
        w.Listener();
        AudioManager* m = Unit(w, c.distance, c.volume);
        m->PlayEffect("Shot");
        w.Frames(1);
        ASSERT_TRUE(m->audioSource->isPlaying()) << "a silent voice still plays";
        // The search has no bound of its own; it ends because the assertion above has shown that
        // the source is playing and so holds a voice.
        int voice = 0;
        while (w.audio.VoiceAt(voice).source != m->audioSource) ++voice;
        // Between 1 and 90 units the expected gain is volume * (90 - distance) / 89: at 45.5 that
        // is 44.5 / 89 = 0.5, and with volume 0.5 it is 0.25.
        EXPECT_NEAR(w.null().HeardGain(voice), c.heard, 1e-5) << c.distance;
    }
}

TEST(AudioManager, FollowsItsUnitAsItDrivesOutOfEarshot) {
    AudioWorld w;
    w.Listener();
    AudioManager* m = Unit(w, 10);
    m->PlayEffect("Shot");
    w.Frames(1);
    const float near = w.audio.VoiceGain(*m->audioSource);
    // The shot is not played again, so the voice already sounding has to take up the new place. At
    // 10 units its gain was 80 / 89, about 0.9.
    m->transform()->SetPosition({0, 0, 95});
    w.Frames(1);
    EXPECT_GT(near, 0.85f);
    EXPECT_EQ(w.audio.VoiceGain(*m->audioSource), 0);
}

// Through OpenAL's own mixer: the sound card gets the same fall-off.
TEST(AudioManager, TheSoundCardHearsTheSameFallOff) {
    std::string why;
    auto device = platform::OpenAlBackend::OpenLoopback(8, 44100, &why);
    if (!device) GTEST_SKIP() << why;
    // Ownership moves into the world on the next line; this pointer stays usable for rendering as
    // long as the world lives.
    platform::OpenAlBackend* al = device.get();
    AudioWorld w(std::move(device));
    w.Listener();
    auto heard = [&](float distance) {
        AudioManager* m = Unit(w, distance);
        m->PlayEffect("Shot");
        w.Frames(1);
        // A tenth of a second at 44100 Hz, two channels interleaved.
        std::vector<float> out(2 * 4410);
        al->Render(out.data(), 4410);
        double sum = 0;
        for (float v : out) sum += double(v) * v;
        m->audioSource->Stop();
        // Renders a little more after the stop and throws it away, so the tail of this shot does
        // not leak into the next measurement.
        std::vector<float> drain(2 * 441);
        al->Render(drain.data(), 441);
        return std::sqrt(sum / out.size());
    };
    const double close = heard(1);
    // Guards the comparisons below: were the close shot silent, the expected values and tolerances
    // would be zero and silence everywhere would pass.
    ASSERT_GT(close, 0.05);
    EXPECT_NEAR(heard(45.5f), close * 0.5, close * 0.02);
    EXPECT_EQ(heard(90), 0);
    EXPECT_EQ(heard(150), 0);
}
