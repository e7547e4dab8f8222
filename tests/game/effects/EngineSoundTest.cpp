#include "game/effects/EngineSound.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioWorld.h"

using namespace game;
using platform::AudioSource;
using testing_support::AudioWorld;

namespace {

// A tank-like object with its engine loop, moved by hand along +x.
struct EngineRig {
    AudioWorld w;
    platform::GameObject* tank = w.Make("Tank");
    AudioSource* source = tank->AddComponent<AudioSource>();
    EngineSound* engine = nullptr;

    EngineRig() {
        source->clip = w.Tone(1, "Engine");
        source->loop = true;
        engine = tank->AddComponent<EngineSound>();
        w.Frames(1);
    }
    // Drives at `speed` m/s for `seconds`, one fixed frame at a time.
    void Drive(float speed, float seconds) {
        const float dt = w.engine.deltaTime();
        for (float t = 0; t < seconds; t += dt) {
            tank->transform().SetPosition(tank->transform().position() +
                                          platform::Vector3(speed * dt, 0, 0));
            w.Frames(1);
        }
    }
};

}  // namespace

// Standing still idles; full speed revs to the top; between, pitch and volume follow the
// share of top speed; a stop settles back to idle rather than cutting.
TEST(EngineSound, PitchAndVolumeFollowTheSpeedOverTheGround) {
    struct Case {
        const char* what;
        float speed, pitch, volume;
    };
    const Case cases[] = {
        {"standing", 0, 0.8f, 0.25f},
        {"half speed", 4, 1.15f, 0.375f},
        {"top speed", 8, 1.5f, 0.5f},
        {"faster than top", 20, 1.5f, 0.5f},
    };
    for (const Case& c : cases) {
        EngineRig r;
        r.Drive(c.speed, 3);
        EXPECT_NEAR(r.source->pitch, c.pitch, 0.01f) << c.what;
        EXPECT_NEAR(r.source->volume, c.volume, 0.01f) << c.what;
    }
}

TEST(EngineSound, RevsUpAndSettlesOverItsResponseTime) {
    EngineRig r;
    r.Drive(8, 0.1f);
    const float early = r.engine->Revs();
    EXPECT_GT(early, 0.05f);
    EXPECT_LT(early, 0.5f);  // not there at once
    r.Drive(8, 2);
    EXPECT_GT(r.engine->Revs(), 0.99f);
    r.Drive(0, 0.1f);
    EXPECT_GT(r.engine->Revs(), 0.5f);  // still winding down
    r.Drive(0, 2);
    EXPECT_LT(r.engine->Revs(), 0.01f);
}

// Falling or bouncing is not driving: only ground speed revs the engine.
TEST(EngineSound, HeightChangesDoNotRevTheEngine) {
    EngineRig r;
    const float dt = r.w.engine.deltaTime();
    for (int i = 0; i < 120; ++i) {
        r.tank->transform().SetPosition({0, (i % 2) * 0.5f, 0});
        r.w.Frames(1);
    }
    EXPECT_LT(r.engine->Revs(), 0.01f) << dt;
}
