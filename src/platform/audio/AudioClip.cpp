#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/core/Threads.h"

namespace platform {

namespace {

constexpr std::pair<Waveform, const char*> kWaveNames[] = {{Waveform::Sine, "sine"},
                                                           {Waveform::Square, "square"},
                                                           {Waveform::Saw, "saw"},
                                                           {Waveform::Triangle, "triangle"},
                                                           {Waveform::Noise, "noise"}};

// Cutting a clip short mid-wave clicks; the last few milliseconds always fade out.
constexpr float kEndFade = 0.005f;

std::atomic<uint64_t> renderCount{0};

// xorshift32: small, fast and the same on every compiler, unlike the standard distributions.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    // Uniform in [-1, 1).
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    uint32_t state;
};

uint32_t LayerSeed(uint32_t seed, size_t layer) {
    uint32_t h = seed * 0x9E3779B1u + static_cast<uint32_t>(layer) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// From `from` at x = 0 to `to` at x = 1, evenly in octaves when both are above zero, stepped
// one sample at a time: a product for an octave sweep, a sum otherwise. Doubles keep the end
// of a long sweep on its note.
class Sweep {
public:
    Sweep(float from, float to, size_t samples) {
        const double n = static_cast<double>(std::max<size_t>(samples, 1));
        value = from;
        if (from == to) return;
        if (from > 0 && to > 0)
            ratio = std::pow(static_cast<double>(to) / from, 1.0 / n);
        else
            step = (static_cast<double>(to) - from) / n;
    }
    float Value() const { return static_cast<float>(value); }
    void Next() { value = value * ratio + step; }

private:
    double value = 0, ratio = 1, step = 0;
};

float Envelope(const SoundLayer& l, float t) {
    if (t < 0) return 0;
    if (t < l.attack) return t / l.attack;
    t -= l.attack;
    // Decay and release fall fast first and slow later, as a struck or burst sound does.
    if (t < l.decay) {
        float u = 1 - t / l.decay;
        return l.sustain + (1 - l.sustain) * u * u;
    }
    t -= l.decay;
    if (t < l.hold) return l.sustain;
    t -= l.hold;
    if (t < l.release) {
        float u = 1 - t / l.release;
        return l.sustain * u * u;
    }
    return 0;
}

float Oscillator(Waveform wave, float phase) {
    switch (wave) {
        case Waveform::Sine:
            return std::sin(2 * std::numbers::pi_v<float> * phase);
        case Waveform::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Waveform::Saw:
            return 2 * phase - 1;
        case Waveform::Triangle:
            return 4 * std::fabs(phase - 0.5f) - 1;
        case Waveform::Noise:
            break;
    }
    return 0;
}

// The fraction of a phase past 1. A step is under one cycle for any tone below the sample rate,
// so a subtraction almost always does; floor is slow without SSE4.
float Wrapped(float phase) {
    return phase < 2 ? phase - 1 : phase - std::floor(phase);
}

// The low-pass cutoff is a slow sweep: its coefficient is worked out anew every this many
// samples (0.7 ms), which no ear tells from every sample.
constexpr size_t kCutoffBlock = 32;

float PoleCoefficient(float cutoff) {
    // Above a third of the sample rate the stages would pass nearly everything anyway.
    const float fs = AudioClip::kFrequency;
    return 1 - std::exp(-2 * std::numbers::pi_v<float> * std::min(cutoff, fs / 3) / fs);
}

// Adds one start of the layer's envelope at sample `first` to `mix`.
void AddLayer(const SoundLayer& l, size_t first, NoiseSource& noise, std::vector<float>& mix) {
    const float fs = AudioClip::kFrequency;
    const float envelope = l.attack + l.decay + l.hold + l.release;
    const size_t count = static_cast<size_t>(std::ceil(envelope * fs));
    const size_t last = std::min(mix.size(), first + count);
    // The sweeps run from the envelope's start to its end, `envelope * fs` samples.
    const size_t sweepSamples = static_cast<size_t>(std::max(1.0f, envelope * fs));
    Sweep frequency(l.frequency, l.endFrequency > 0 ? l.endFrequency : l.frequency, sweepSamples);
    const bool filtered = l.lowPass > 0;
    Sweep cutoff(l.lowPass, l.lowPassEnd > 0 ? l.lowPassEnd : l.lowPass,
                 (sweepSamples + kCutoffBlock - 1) / kCutoffBlock);
    float a = filtered ? PoleCoefficient(cutoff.Value()) : 0;
    float phase = 0;
    float held = noise.Next();
    // Two one-pole stages: 12 dB per octave above the cutoff.
    float stage1 = 0, stage2 = 0;
    const float dt = 1.0f / fs;
    for (size_t k = first; k < last; ++k) {
        const size_t i = k - first;
        const float t = static_cast<float>(i) * dt;
        const float f = frequency.Value();
        frequency.Next();
        float y;
        if (l.wave == Waveform::Noise) {
            if (f <= 0) {
                held = noise.Next();
            } else {
                phase += f * dt;
                if (phase >= 1) {
                    phase = Wrapped(phase);
                    held = noise.Next();
                }
            }
            y = held;
        } else {
            y = Oscillator(l.wave, phase);
            phase += f * dt;
            if (phase >= 1) phase = Wrapped(phase);
        }
        if (filtered) {
            if (i % kCutoffBlock == 0 && i > 0) {
                cutoff.Next();
                a = PoleCoefficient(cutoff.Value());
            }
            stage1 += a * (y - stage1);
            stage2 += a * (stage1 - stage2);
            y = stage2;
        }
        mix[k] += y * Envelope(l, t) * l.volume;
    }
}

}  // namespace

float SoundLayer::Span() const {
    return static_cast<float>(std::max(repeat, 1) - 1) * interval + attack + decay + hold + release;
}

std::string AudioClip::Problem(std::string* where) const {
    auto fail = [where](std::string at, std::string what) {
        if (where) *where = std::move(at);
        return what;
    };
    if (!(duration >= 0) || duration > kLongest)
        return fail("duration",
                    "must be 0 to " + std::to_string(static_cast<int>(kLongest)) + " seconds");
    if (!(gain >= 0)) return fail("gain", "must not be negative");
    if (layers.empty()) return fail("layers", "a clip needs at least one layer");
    for (size_t i = 0; i < layers.size(); ++i) {
        const SoundLayer& l = layers[i];
        const std::string at = "layers/" + std::to_string(i) + "/";
        const std::pair<const char*, float> nonNegative[] = {{"start", l.start},
                                                             {"frequency", l.frequency},
                                                             {"endFrequency", l.endFrequency},
                                                             {"volume", l.volume},
                                                             {"attack", l.attack},
                                                             {"decay", l.decay},
                                                             {"hold", l.hold},
                                                             {"release", l.release},
                                                             {"lowPass", l.lowPass},
                                                             {"lowPassEnd", l.lowPassEnd},
                                                             {"interval", l.interval}};
        for (auto [name, value] : nonNegative)
            if (!(value >= 0)) return fail(at + name, "must not be negative");
        if (!(l.sustain >= 0 && l.sustain <= 1)) return fail(at + "sustain", "must be 0 to 1");
        if (l.repeat < 1) return fail(at + "repeat", "must be at least 1");
        if (l.wave != Waveform::Noise && l.frequency <= 0)
            return fail(at + "frequency", "a tone needs a frequency above 0");
        if (l.start + l.Span() > kLongest)
            return fail(at + "start", "the layer ends after " +
                                          std::to_string(static_cast<int>(kLongest)) + " seconds");
    }
    return {};
}

namespace {

// The clip's samples: `n` of them, mixed from the layers, scaled by `gain`, clipped, and faded
// out over the last few milliseconds.
std::vector<int16_t> Synthesise(const std::vector<SoundLayer>& layers, uint32_t seed, float gain,
                                size_t n) {
    std::vector<float> mix(n, 0.0f);
    for (size_t i = 0; i < layers.size(); ++i) {
        const SoundLayer& l = layers[i];
        NoiseSource noise(LayerSeed(seed, i));
        for (int r = 0; r < l.repeat; ++r) {
            const float t0 = l.start + static_cast<float>(r) * l.interval;
            const size_t first = static_cast<size_t>(std::lround(t0 * AudioClip::kFrequency));
            if (first < n) AddLayer(l, first, noise, mix);
        }
    }

    const size_t fade = std::min(n, static_cast<size_t>(kEndFade * AudioClip::kFrequency));
    std::vector<int16_t> pcm(n);
    for (size_t k = 0; k < n; ++k) {
        float v = std::clamp(mix[k] * gain, -1.0f, 1.0f);
        if (k + fade >= n) v *= static_cast<float>(n - 1 - k) / fade;
        // Rounded half away from zero, as lround does, without its call per sample.
        const float scaled = v * 32767.0f;
        pcm[k] = static_cast<int16_t>(scaled + (scaled < 0 ? -0.5f : 0.5f));
    }
    return pcm;
}

}  // namespace

void AudioClip::Render() {
    if (rendering.valid()) rendering.wait();  // its samples are about to be replaced
    rendering = {};
    renderSerial = ++renderCount;
    pcm.clear();
    sampleCount = 0;
    if (!Problem().empty()) return;

    float total = duration;
    if (total <= 0)
        for (const SoundLayer& l : layers) total = std::max(total, l.start + l.Span());
    sampleCount = static_cast<size_t>(std::lround(total * kFrequency));
    // Without threads (the browser build) std::async does not throw: its task waits for a
    // thread that never comes, and the first samples() waits for ever.
    if constexpr (kHasThreads) {
        try {
            rendering = std::async(std::launch::async, Synthesise, layers, seed, gain, sampleCount);
            return;
        } catch (const std::system_error&) {  // no thread to be had: made here and now
        }
    }
    pcm = Synthesise(layers, seed, gain, sampleCount);
}

const std::vector<int16_t>& AudioClip::samples() const {
    if (rendering.valid()) pcm = rendering.get();
    return pcm;
}

std::string AudioClip::name() const {
    return std::filesystem::path(assetPath).stem().string();
}

void ReadFields(AudioClip& clip, const Json& j, ReadContext& ctx) {
    ReadFields<AudioClip>(clip, j, ctx);
    std::string where;
    std::string problem = clip.Problem(&where);
    if (!problem.empty()) {
        PointerScope scope(ctx, where);
        ctx.Fail(problem);
    }
    clip.Render();
}

void FieldCodec<Waveform>::Read(const Json& j, Waveform& v, ReadContext& ctx) {
    if (j.is_string())
        for (auto [wave, name] : kWaveNames)
            if (j.get<std::string>() == name) {
                v = wave;
                return;
            }
    ctx.Fail("expected one of \"sine\", \"square\", \"saw\", \"triangle\", \"noise\"");
}

OrderedJson FieldCodec<Waveform>::Write(Waveform v) {
    for (auto [wave, name] : kWaveNames)
        if (wave == v) return name;
    return nullptr;
}

}  // namespace platform
