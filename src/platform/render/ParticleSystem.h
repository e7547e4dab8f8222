#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace platform {

// Sparks, smoke and dust: short-lived points thrown out from the object in random directions,
// simulated in world space on game time (a paused game freezes them; headless runs simulate
// them too, so timing is the same with or without a window).
//
// A run lasts `duration` seconds of emission (repeating while `looping`), then the system
// waits for its last particles to die. When it comes to rest — a non-looping run that ran out,
// or any run after Stop() — it is no longer playing and OnStopped fires once. A pooled effect
// releases itself there; a handler may also Play() again. Switching the object off ends the
// run silently (no OnStopped) and removes the particles.
class ParticleSystem : public Behaviour {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;  // m/s
        float age;         // seconds
    };

    float duration = 1;  // seconds of emission per run
    bool looping = false;
    bool playOnAwake = true;    // plays every time the object is switched on
    float startLifetime = 1;    // seconds a particle lives
    float startSpeed = 2;       // m/s
    float startSize = 0.3f;     // metres across
    float emissionRate = 10;    // particles per second during the run
    int burstCount = 0;         // particles at the start of each run (and of each loop)
    float gravityModifier = 0;  // share of 9.81 m/s² pulling particles down
    int maxParticles = 200;     // particles over this many are not emitted
    Vector4 color{1, 1, 1, 1};  // fades to transparent over each particle's life
    // The colour a particle turns to by the end of its life (fire into smoke); a negative red
    // keeps `color` throughout.
    Vector4 endColor{-1, 0, 0, 0};
    float sizeGrowth = 0;        // share of startSize a particle grows by over its life
    float emissionPerMetre = 0;  // particles per metre the object moves while emitting (dust)
    float startLift = 0;         // m/s upwards added to every new particle (fire rises)
    float shapeRadius = 0;       // metres: particles start anywhere in this ball
    float forwardSpeed = 0;      // m/s along the object's forward added to every new particle

    Event<> OnStopped;

    // Starts a new run from the beginning; particles still alive stay.
    void Play();
    // Ends emission; with `clear` the particles go too and the system stops at once.
    void Stop(bool clear = false);
    bool isPlaying() const { return playing; }
    bool isEmitting() const { return emitting; }
    // Seconds since the current run (or loop) began.
    double runTime() const { return elapsed; }

    const std::vector<Particle>& Particles() const { return particles; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("duration", &ParticleSystem::duration);
        f.Field("looping", &ParticleSystem::looping);
        f.Field("playOnAwake", &ParticleSystem::playOnAwake);
        f.Field("startLifetime", &ParticleSystem::startLifetime);
        f.Field("startSpeed", &ParticleSystem::startSpeed);
        f.Field("startSize", &ParticleSystem::startSize);
        f.Field("emissionRate", &ParticleSystem::emissionRate);
        f.Field("burstCount", &ParticleSystem::burstCount);
        f.Field("gravityModifier", &ParticleSystem::gravityModifier);
        f.Field("maxParticles", &ParticleSystem::maxParticles);
        f.Field("color", &ParticleSystem::color);
        f.Field("endColor", &ParticleSystem::endColor);
        f.Field("sizeGrowth", &ParticleSystem::sizeGrowth);
        f.Field("emissionPerMetre", &ParticleSystem::emissionPerMetre);
        f.Field("startLift", &ParticleSystem::startLift);
        f.Field("shapeRadius", &ParticleSystem::shapeRadius);
        f.Field("forwardSpeed", &ParticleSystem::forwardSpeed);
    }

private:
    void Emit(int count);
    void Advance(float dt);
    void FinishRun();
    uint32_t NextRandom();
    float RandomSigned();

    std::vector<Particle> particles;
    double elapsed = 0;
    double emitted = 0;    // particles owed to the rate so far this run, fractional
    double travelled = 0;  // particles owed to the distance moved, fractional
    Vector3 lastPosition{0, 0, 0};
    bool playing = false;
    bool emitting = false;
    uint32_t randomState = 0;
};

}  // namespace platform
