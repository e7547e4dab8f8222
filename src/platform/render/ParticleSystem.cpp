#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

namespace {
// Frame times are floats summed into doubles; a run that should end on a frame boundary
// must not slip one frame late.
constexpr double kTimeEpsilon = 1e-5;
constexpr float kGravity = 9.81f;

// Effects draw their own random numbers, seeded by the engine's effect stream, so that adding
// sparks never changes the run's seeded game randomness. A system played outside any engine
// (a bare test) starts from a fixed seed.
uint32_t NextSeed() {
    Engine* e = Engine::Current();
    return e ? e->NextEffectSeed() : 0x9E3779B9u;
}
}  // namespace

void ParticleSystem::Play() {
    if (!randomState) randomState = NextSeed();
    if (particles.capacity() < static_cast<size_t>(std::max(maxParticles, 0)))
        particles.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
    playing = true;
    emitting = true;
    elapsed = 0;
    emitted = 0;
    travelled = 0;
    if (gameObject()) lastPosition = transform()->position();
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    if (!playing) return;
    emitting = false;
    if (clear) particles.clear();
    if (particles.empty()) FinishRun();
}

void ParticleSystem::OnPoolObjectMade() {
    particles.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    playing = false;
    emitting = false;
    particles.clear();
}

void ParticleSystem::Update() {
    if (!playing) return;
    Advance(Engine::Current()->deltaTime());
}

void ParticleSystem::Advance(float dt) {
    // Age first, so a particle born this frame is drawn once at its birth place.
    const float pull = -kGravity * gravityModifier * dt;
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age + kTimeEpsilon >= startLifetime) {
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.velocity.y += pull;
        p.position += p.velocity * dt;
        ++i;
    }

    if (emitting && emissionPerMetre > 0 && gameObject()) {
        const Vector3 here = transform()->position();
        travelled += glm::length(here - lastPosition) * emissionPerMetre;
        lastPosition = here;
        const int count = static_cast<int>(std::floor(travelled));
        if (count > 0) {
            Emit(count);
            travelled -= count;
        }
    }
    if (emitting) {
        elapsed += dt;
        const double runLength = std::max<double>(duration, 0);
        const double emitUntil = looping ? elapsed : std::min(elapsed, runLength);
        const double owed = emitUntil * std::max(emissionRate, 0.0f);
        const int count = static_cast<int>(std::floor(owed - emitted + kTimeEpsilon));
        if (count > 0) {
            Emit(count);
            emitted += count;
        }
        if (elapsed + kTimeEpsilon >= runLength) {
            if (looping && runLength > 0) {
                // The next loop starts where this one ended, keeping the rate's remainder.
                elapsed -= runLength;
                emitted -= runLength * std::max(emissionRate, 0.0f);
                Emit(burstCount);
            } else {
                emitting = false;
            }
        }
    }
    if (!emitting && particles.empty()) FinishRun();
}

void ParticleSystem::FinishRun() {
    playing = false;
    emitting = false;
    // Last: the handler may release this object to its pool or start a new run.
    OnStopped.Invoke();
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || !gameObject()) return;
    const Vector3 origin = transform()->position();
    const Vector3 push = Vector3(0, startLift, 0) + transform()->forward() * forwardSpeed;
    for (int i = 0; i < count && static_cast<int>(particles.size()) < maxParticles; ++i) {
        // A uniform direction: pick points in the cube until one lies inside the ball.
        Vector3 d;
        float len2;
        do {
            d = {RandomSigned(), RandomSigned(), RandomSigned()};
            len2 = glm::dot(d, d);
        } while (len2 > 1 || len2 < 1e-6f);
        const Vector3 dir = d / std::sqrt(len2);
        Vector3 from = origin;
        if (shapeRadius > 0) from += dir * (shapeRadius * (0.5f + 0.5f * RandomSigned()));
        particles.push_back(Particle{from, dir * startSpeed + push, 0});
    }
}

uint32_t ParticleSystem::NextRandom() {
    // xorshift32
    uint32_t x = randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return randomState = x;
}

float ParticleSystem::RandomSigned() {
    return static_cast<float>(NextRandom() >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

}  // namespace platform
