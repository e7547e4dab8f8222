/*
 * Plays sounds through OpenAL and judges them by the samples that come out. The fixture opens a
 * loopback device that mixes into memory, hands it to an AudioWorld and measures the loudness of
 * each ear; its tests compare such measurements with each other or with a computed falloff. After
 * a change they usually mix a short stretch and discard it, so that the gain has settled before
 * the measurement that counts. The last test works on a backend directly, without a world.
 */
#include "platform/audio/openal/OpenAlBackend.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioWorld.h"

using namespace platform;
using testing_support::AudioWorld;

namespace {

constexpr int kRate = 44100;

// A world whose audio mixes through OpenAL into memory, one frame's worth of samples at a time.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        auto device = OpenAlBackend::OpenLoopback(16, kRate, &why);
        // Skipping here also skips the test body, so no test runs with `w` and `al` still null.
        if (!device) GTEST_SKIP() << why;
        // Taken before the move below, after which `device` is empty and the world's audio system
        // owns the backend.
        al = device.get();
        w = std::make_unique<AudioWorld>(std::move(device));
        ears = w->Listener();
        tone = w->Tone(2);
    }

    struct Loudness {
        double left = 0, right = 0;
        // The root of the mean square of both ears: 0.3 and 0.4 give sqrt(0.25 / 2), about 0.35.
        double both() const { return std::sqrt((left * left + right * right) / 2); }
    };

    // Runs a frame so the system hands the backend its settings, then mixes `seconds`.
    Loudness Mix(float seconds = 0.1f) {
        w->Frames(1);
        const int frames = static_cast<int>(seconds * kRate);
        // Samples are interleaved as left, right, so 0.1 s is 4410 frames and 8820 floats.
        buffer.assign(static_cast<size_t>(frames) * 2, 0.0f);
        al->Render(buffer.data(), frames);
        double l = 0, r = 0;
        for (int i = 0; i < frames; ++i) {
            l += double(buffer[2 * i]) * buffer[2 * i];
            r += double(buffer[2 * i + 1]) * buffer[2 * i + 1];
        }
        return {std::sqrt(l / frames), std::sqrt(r / frames)};
    }

    std::unique_ptr<AudioWorld> w;
    // This and the two pointers below are not owned; they stay valid as long as `w` lives.
    OpenAlBackend* al = nullptr;
    AudioListener* ears = nullptr;
    const AudioClip* tone = nullptr;
    std::vector<float> buffer;
};

}  // namespace

TEST_F(Loopback, APlayedClipIsHeardAndNothingElseIs) {
    EXPECT_EQ(Mix().both(), 0) << "silence before anything plays";
    auto* s = w->Source("Tank", {0, 0, 10});
    s->PlayOneShot(tone);
    EXPECT_GT(Mix().both(), 0.05);
    s->Stop();
    Mix(0.02f);  // the mixer fades a stopped voice out over a few samples
    EXPECT_EQ(Mix().both(), 0);
}

TEST_F(Loopback, ASourceAtOrBeyondMaxDistanceIsSilent) {
    for (float distance : {90.0f, 91.0f, 400.0f}) {
        auto* s = w->Source("Far", {distance, 0, 0});
        s->PlayOneShot(tone);
        EXPECT_EQ(Mix().both(), 0) << distance;
        s->Stop();
    }
    auto* flat = w->Source("Flat", {0, 0, 400}, 0);
    flat->PlayOneShot(tone);
    EXPECT_GT(Mix().both(), 0.05) << "a source with no 3D share is heard anywhere";
}

TEST_F(Loopback, LoudnessFallsLinearlyWithDistance) {
    auto* s = w->Source("Tank", {0, 0, 1});
    s->clip = tone;
    s->loop = true;
    s->Play();
    // Measured at distance 1, where the falloff has not begun, so it serves as the reference for
    // the distances below.
    const double full = Mix().both();
    ASSERT_GT(full, 0.05);
    for (float distance : {10.0f, 23.25f, 45.5f, 67.75f, 80.0f}) {
        s->transform()->SetPosition({0, 0, distance});
        Mix(0.02f);  // let the gain settle
        const double expected = full * LinearFalloff(distance, 1, 90);
        EXPECT_NEAR(Mix().both(), expected, full * 0.02) << distance;
    }
}

TEST_F(Loopback, ASourceOnTheListenersRightIsHeardOnTheRight) {
    auto* s = w->Source("Tank", {5, 0, 0});
    s->clip = tone;
    s->loop = true;
    s->Play();
    Loudness heard = Mix();
    // The factor of two leaves room for the panning to let some of the sound through to the far
    // ear.
    EXPECT_GT(heard.right, 2 * heard.left);
    ears->transform()->SetEulerAngles({0, 180, 0});
    Mix(0.02f);
    heard = Mix();
    EXPECT_GT(heard.left, 2 * heard.right) << "turned round, the listener has it on the left";
}

TEST_F(Loopback, TheMasterVolumeScalesEverything) {
    auto* s = w->Source("Radio", {0, 0, 0}, 0);
    s->clip = tone;
    s->loop = true;
    s->Play();
    const double full = Mix().both();
    w->audio.SetMasterVolume(0.5f);
    Mix(0.02f);
    EXPECT_NEAR(Mix().both(), full * 0.5, full * 0.02);
    w->audio.SetMasterVolume(0);
    Mix(0.02f);
    EXPECT_EQ(Mix().both(), 0);
}

TEST(OpenAlBackend, TheSilentDriverPlaysWithoutASoundCard) {
    // OpenAL picks its driver once per process; ctest runs each test in a fresh one.
    auto backend = AudioSystem::OpenBackend(AudioOutput::SilentDevice, 8);
    if (backend->Name() == "null") GTEST_SKIP() << "OpenAL started before the driver was chosen";
    auto clip = testing_support::MakeTone(5);
    backend->Prepare(*clip);
    // Voice 1 is left unstarted, so the checks also show that one voice's state does not leak into
    // another's.
    backend->Start(0, *clip, VoiceSettings{});
    EXPECT_TRUE(backend->IsPlaying(0));
    EXPECT_FALSE(backend->IsPlaying(1));
    backend->Stop(0);
    EXPECT_FALSE(backend->IsPlaying(0));
}
