#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "platform/data/Reflection.h"

namespace platform {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// Waveforms are written by name: "sine", "square", "saw", "triangle", "noise".
template <>
struct FieldCodec<Waveform> {
    static void Read(const Json& j, Waveform& v, ReadContext& ctx);
    static OrderedJson Write(Waveform v);
};

// One voice of a sound recipe: an oscillator with a frequency sweep, an envelope and a low-pass
// filter whose cutoff sweeps too. Sweeps are exponential over the layer's envelope, so an octave
// takes the same time anywhere in the sweep.
struct SoundLayer {
    Waveform wave = Waveform::Sine;
    float start = 0;         // seconds after the clip starts
    float frequency = 440;   // Hz when the layer starts; for noise, a sample-and-hold rate
                             // (0 = a new random value every sample)
    float endFrequency = 0;  // Hz when the envelope ends; 0 keeps `frequency`
    float volume = 1;        // 0..1, before the clip's gain
    // Envelope in seconds: rises to full over `attack`, falls to `sustain` (0..1) over `decay`,
    // holds for `hold`, then dies out over `release`.
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0;
    float hold = 0;
    float release = 0.05f;
    float lowPass = 0;     // cutoff in Hz when the layer starts; 0 leaves the layer unfiltered
    float lowPassEnd = 0;  // cutoff in Hz when the envelope ends; 0 keeps `lowPass`
    int repeat = 1;        // the envelope plays this many times ...
    float interval = 0;    // ... this many seconds apart (a rattle)

    // Seconds from the layer's first start to the end of its last release.
    float Span() const;

    template <class F>
    static void Reflect(F& f) {
        f.Field("wave", &SoundLayer::wave);
        f.Field("start", &SoundLayer::start);
        f.Field("frequency", &SoundLayer::frequency);
        f.Field("endFrequency", &SoundLayer::endFrequency);
        f.Field("volume", &SoundLayer::volume);
        f.Field("attack", &SoundLayer::attack);
        f.Field("decay", &SoundLayer::decay);
        f.Field("sustain", &SoundLayer::sustain);
        f.Field("hold", &SoundLayer::hold);
        f.Field("release", &SoundLayer::release);
        f.Field("lowPass", &SoundLayer::lowPass);
        f.Field("lowPassEnd", &SoundLayer::lowPassEnd);
        f.Field("repeat", &SoundLayer::repeat);
        f.Field("interval", &SoundLayer::interval);
    }
};

// A sound, kept as a recipe of layers (assets/sounds/*.json) and synthesised into mono 16-bit
// samples at 44.1 kHz. Synthesis is deterministic: the noise comes from the recipe's seed, so a
// clip sounds the same on every run and every machine.
class AudioClip : public DataAsset {
public:
    static constexpr int kFrequency = 44100;
    static constexpr float kLongest = 30;  // seconds; longer recipes are refused

    float duration = 0;  // seconds; 0 lasts until the last layer has died out
    uint32_t seed = 1;
    float gain = 1;  // applied to the mixed layers; the mix is clipped to full scale after it
    std::vector<SoundLayer> layers;

    template <class F>
    static void Reflect(F& f) {
        f.Field("duration", &AudioClip::duration);
        f.Field("seed", &AudioClip::seed);
        f.Field("gain", &AudioClip::gain);
        f.Field("layers", &AudioClip::layers);
    }

    // What makes the recipe unplayable, or empty when it can be rendered. `where` gets the
    // JSON path of the offending member.
    std::string Problem(std::string* where = nullptr) const;
    // Synthesises the recipe, replacing earlier samples. A recipe with a problem renders silence
    // of no length. The synthesis runs on a thread of its own, from a copy of the recipe, so a
    // level's music is made while the rest of the level loads: samples() waits for it, while
    // the length is known at once.
    void Render();

    const std::vector<int16_t>& samples() const;
    bool empty() const { return sampleCount == 0; }
    int frequency() const { return kFrequency; }
    int channels() const { return 1; }
    // Seconds.
    float length() const { return static_cast<float>(sampleCount) / kFrequency; }
    // The asset file's name without folder and extension.
    std::string name() const;
    // Different for every rendering in the process, so a backend can tell its cached copy of
    // these samples from a later clip that happens to live at the same address.
    uint64_t serial() const { return renderSerial; }

private:
    mutable std::vector<int16_t> pcm;
    size_t sampleCount = 0;
    uint64_t renderSerial = 0;
    // The synthesis in flight, taken into pcm by the first samples() after it; samples() is
    // called from the game's thread only. Last, so that it is waited for first when the clip goes.
    mutable std::future<std::vector<int16_t>> rendering;
};

// Reading a clip's recipe renders it, so a loaded clip is ready before anything plays it. The
// type registry's asset reader calls ReadFields on the asset's own type, and this overload is a
// better match than the general one.
void ReadFields(AudioClip& clip, const Json& j, ReadContext& ctx);

}  // namespace platform
