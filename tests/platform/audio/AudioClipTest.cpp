/*
 * Checks sound clips along two routes: recipes built in memory, rendered and measured, and JSON
 * recipes loaded through the asset database. The in-memory tests set a clip's layers, duration and
 * seed, render it, and then judge the samples by sign changes for pitch and by root mean square
 * for loudness, since exact sample values would tie them to the synthesis details. The loading
 * tests register the audio types before they build a database, then check either the shipped
 * sounds or small broken files written to a temporary folder.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/RegisterAudioTypes.h"
#include "platform/data/AssetDatabase.h"

using namespace platform;

namespace {

constexpr float kRate = AudioClip::kFrequency;

// Rounds to the nearest sample, because a float product can land just under a whole number and
// truncation would then lose a sample. The exact size checks below depend on this.
size_t At(float seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

// Sign changes between two times, in seconds.
int ZeroCrossings(const AudioClip& c, float from, float to) {
    int n = 0;
    const auto& s = c.samples();
    // Starts one past the first sample so that k - 1 stays inside the window. Zero counts as
    // positive: 5, 0, -3, 0 gives two changes, and a run of silence gives none.
    for (size_t k = At(from) + 1; k < At(to) && k < s.size(); ++k)
        n += (s[k - 1] < 0) != (s[k] < 0) ? 1 : 0;
    return n;
}

// Root mean square between two times, as a share of full scale.
double Rms(const AudioClip& c, float from, float to) {
    const auto& s = c.samples();
    double sum = 0;
    size_t n = 0;
    // Summed in double, as the squares of 16-bit samples would soon overflow an int. A window past
    // the clip's end is cut short, and an empty one yields 0 instead of a division by zero.
    for (size_t k = At(from); k < At(to) && k < s.size(); ++k, ++n) sum += double(s[k]) * s[k];
    return n ? std::sqrt(sum / n) / 32767 : 0;
}

// The envelope is flat, with no attack, decay or release and full sustain, so the layer sounds for
// exactly `hold` seconds and tests can work out lengths and loudness by hand.
SoundLayer Layer(Waveform wave, float hz, float hold, float volume = 0.5f) {
    SoundLayer l;
    l.wave = wave;
    l.frequency = hz;
    l.volume = volume;
    l.attack = 0;
    l.decay = 0;
    l.sustain = 1;
    l.hold = hold;
    l.release = 0;
    return l;
}

// A duration of 0 leaves the length to the layers; a positive one fixes it. The recipe must be
// complete before Render, which turns it into samples.
AudioClip Rendered(std::vector<SoundLayer> layers, float duration = 0, uint32_t seed = 1) {
    AudioClip c;
    c.layers = std::move(layers);
    c.duration = duration;
    c.seed = seed;
    c.Render();
    return c;
}

}  // namespace

TEST(AudioClip, EveryShippedSoundLoadsAndIsHeardWithoutClipping) {
    TypeRegistry types;
    RegisterAudioTypes(types);
    AssetDatabase db(TANK_ASSETS_DIR, types);
    const char* names[] = {"TankShot",   "MachineGun", "Rocket", "Explosion", "Hit",
                           "SoldierDie", "VehicleDie", "Shoot",  "Coin",      "Click"};
    for (const char* name : names) {
        std::string error;
        const AudioClip* c = db.Load<AudioClip>(std::string("sounds/") + name + ".json", &error);
        ASSERT_NE(c, nullptr) << error;
        EXPECT_EQ(c->name(), name);
        EXPECT_GT(c->length(), 0.01f) << name;
        EXPECT_LT(c->length(), 3.0f) << name << ": game sounds are short";
        EXPECT_GT(Rms(*c, 0, c->length()), 0.03) << name;
        int peak = 0;
        // Widened to int before abs, so that -32768 becomes 32768 and counts as clipped too.
        for (int16_t v : c->samples()) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LT(peak, 32767) << name << " is clipped";
        EXPECT_EQ(c->samples().back(), 0) << name << " ends with a click";
    }
}

TEST(AudioClip, RendersTheSameSamplesEveryTimeForOneSeed) {
    std::vector<SoundLayer> noise = {Layer(Waveform::Noise, 0, 0.2f)};
    AudioClip a = Rendered(noise, 0, 7), b = Rendered(noise, 0, 7), other = Rendered(noise, 0, 8);
    EXPECT_EQ(a.samples(), b.samples());
    EXPECT_NE(a.samples(), other.samples());
    // Equal samples do not make equal serials: each clip has its own.
    EXPECT_NE(a.serial(), b.serial());
}

TEST(AudioClip, LayersSoundAtTheirFrequencyTimeAndLength) {
    // 441 Hz crosses zero 882 times a second.
    AudioClip tone = Rendered({Layer(Waveform::Sine, 441, 1)});
    EXPECT_EQ(tone.samples().size(), At(1));
    EXPECT_NEAR(ZeroCrossings(tone, 0, 1), 882, 2);
    AudioClip square = Rendered({Layer(Waveform::Square, 441, 1)});
    EXPECT_NEAR(ZeroCrossings(square, 0, 1), 882, 2);

    SoundLayer sweep = Layer(Waveform::Sine, 200, 1);
    sweep.endFrequency = 800;
    AudioClip up = Rendered({sweep});
    // The factor 1.07 is about 4^0.05, the rise half way through the first tenth of a sweep over
    // two octaves, so some 43 crossings are expected. The last tenth mirrors it with 0.93, for
    // about 149.
    EXPECT_NEAR(ZeroCrossings(up, 0, 0.1f), 2 * 200 * 0.1 * 1.07, 8);
    EXPECT_NEAR(ZeroCrossings(up, 0.9f, 1), 2 * 800 * 0.1 * 0.93, 12);

    SoundLayer late = Layer(Waveform::Sine, 441, 0.2f);
    late.start = 0.3f;
    AudioClip delayed = Rendered({late});
    EXPECT_EQ(delayed.samples().size(), At(0.5f)) << "lasts until its last layer ends";
    EXPECT_EQ(Rms(delayed, 0, 0.3f), 0);
    // A sine of amplitude 0.5 has a root mean square of about 0.35, so 0.3 leaves some room.
    EXPECT_GT(Rms(delayed, 0.3f, 0.5f), 0.3);

    AudioClip cut = Rendered({Layer(Waveform::Sine, 441, 1)}, 0.25f);
    EXPECT_EQ(cut.samples().size(), At(0.25f));
}

TEST(AudioClip, EnvelopesRiseFallAndRepeat) {
    // With no hold and no sustain the sound is just 0.1 s of rise and 0.2 s of fall, and the
    // windows compared lie within those two parts.
    SoundLayer hit = Layer(Waveform::Sine, 441, 0);
    hit.attack = 0.1f;
    hit.decay = 0.2f;
    hit.sustain = 0;
    AudioClip c = Rendered({hit});
    EXPECT_LT(Rms(c, 0, 0.02f), Rms(c, 0.08f, 0.1f)) << "rises over the attack";
    EXPECT_LT(Rms(c, 0.25f, 0.3f), Rms(c, 0.1f, 0.15f)) << "falls over the decay";

    SoundLayer burst = Layer(Waveform::Noise, 0, 0.02f);
    burst.repeat = 3;
    // The interval runs from start to start: bursts begin at 0, 0.1 and 0.2 s, and the last ends
    // at 0.22 s.
    burst.interval = 0.1f;
    AudioClip rattle = Rendered({burst});
    EXPECT_EQ(rattle.samples().size(), At(0.22f));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(Rms(rattle, i * 0.1f, i * 0.1f + 0.02f), 0.2) << "burst " << i;
        if (i < 2) {
            // The window keeps 5 ms away from the bursts on both sides, so rounding to samples
            // cannot let one in. The third burst has no gap after it.
            EXPECT_EQ(Rms(rattle, i * 0.1f + 0.025f, i * 0.1f + 0.095f), 0) << "gap " << i;
        }
    }
}

TEST(AudioClip, TheLowPassTakesTheHissOutOfNoise) {
    SoundLayer hiss = Layer(Waveform::Noise, 0, 0.5f);
    // A copy rendered with the same seed, so the filter is the only difference between the two
    // clips.
    SoundLayer rumble = hiss;
    rumble.lowPass = 200;
    AudioClip bright = Rendered({hiss}), dark = Rendered({rumble});
    // Zero crossings track the strongest frequencies: white noise crosses about every other
    // sample, noise below 200 Hz a few hundred times a second.
    EXPECT_GT(ZeroCrossings(bright, 0, 0.5f), 10000);
    EXPECT_LT(ZeroCrossings(dark, 0, 0.5f), 400);

    // The cutoff now moves from 200 up to 4000 Hz, so the last tenth of a second must cross zero
    // over four times as often as the first.
    rumble.lowPassEnd = 4000;
    AudioClip opening = Rendered({rumble});
    EXPECT_LT(ZeroCrossings(opening, 0, 0.1f) * 4, ZeroCrossings(opening, 0.4f, 0.5f));
}

TEST(AudioClip, ABadRecipeFailsToLoadNamingTheFileAndMember) {
    struct Case {
        const char* layer;
        const char* where;
    };
    // Each layer has a single defect, either a bad value or an unknown member, so the path in the
    // error can only come from that one.
    const Case cases[] = {
        {R"({"wave": "sinus"})", "/layers/0/wave"},
        {R"({"wave": "sine", "frequency": -5})", "/layers/0/frequency"},
        {R"({"wave": "sine", "frequency": 0})", "/layers/0/frequency"},
        {R"({"wave": "noise", "sustain": 2})", "/layers/0/sustain"},
        {R"({"wave": "noise", "repeat": 0})", "/layers/0/repeat"},
        {R"({"wave": "noise", "start": 40})", "/layers/0/start"},
        {R"({"wave": "noise", "pan": 1})", "/layers/0/pan"},
    };
    const auto root =
        std::filesystem::temp_directory_path() /
        ("tank-clips-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "sounds");
    TypeRegistry types;
    RegisterAudioTypes(types);
    int i = 0;
    for (const Case& c : cases) {
        const std::string path = "sounds/bad" + std::to_string(i++) + ".json";
        // The temporary stream closes at the end of the statement, which puts the text on disk
        // before the load reads it.
        std::ofstream(root / path) << R"({"type": "AudioClip", "layers": [)" << c.layer << "]}";
        AssetDatabase db(root, types);
        std::string error;
        EXPECT_EQ(db.Load<AudioClip>(path, &error), nullptr) << c.layer;
        EXPECT_NE(error.find(path + ": " + c.where), std::string::npos) << error;
    }
    std::ofstream(root / "sounds/empty.json") << R"({"type": "AudioClip", "layers": []})";
    std::ofstream(root / "sounds/long.json")
        << R"({"type": "AudioClip", "duration": 60, "layers": [{"wave": "noise"}]})";
    AssetDatabase db(root, types);
    std::string error;
    EXPECT_EQ(db.Load<AudioClip>("sounds/empty.json", &error), nullptr);
    EXPECT_NE(error.find("at least one layer"), std::string::npos) << error;
    EXPECT_EQ(db.Load<AudioClip>("sounds/long.json", &error), nullptr);
    EXPECT_NE(error.find("/duration"), std::string::npos) << error;
    // Reached even when a check fails, since the checks above are EXPECTs, which do not leave the
    // test.
    std::filesystem::remove_all(root);
}

// Music and the engine's rumble play looped: each lasts exactly its duration, is loud enough
// to hear under the effects without clipping, and its end joins its start with no larger step
// than the clip makes anywhere inside itself (no click once a loop).
TEST(AudioClip, EveryShippedLoopJoinsItsEndToItsStartWithoutAClick) {
    TypeRegistry types;
    RegisterAudioTypes(types);
    AssetDatabase db(TANK_ASSETS_DIR, types);
    for (const char* name :
         {"Engine", "MusicMenu", "MusicField", "MusicDesert", "MusicWinter", "MusicCity"}) {
        std::string error;
        const AudioClip* c = db.Load<AudioClip>(std::string("sounds/") + name + ".json", &error);
        ASSERT_NE(c, nullptr) << error;
        ASSERT_GT(c->duration, 0) << name << " needs a fixed length to loop";
        EXPECT_NEAR(c->length(), c->duration, 1.0f / AudioClip::kFrequency) << name;
        EXPECT_GT(Rms(*c, 0, c->length()), 0.03) << name;
        const auto& s = c->samples();
        int peak = 0, widestStep = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(int(s[i])));
            // The first sample has no predecessor, so steps are counted from the second on.
            if (i > 0) widestStep = std::max(widestStep, std::abs(int(s[i]) - int(s[i - 1])));
        }
        EXPECT_LT(peak, 32767) << name << " is clipped";
        // Looped playback puts the first sample right after the last. Ends of -120 and 80 make a
        // step of 200, which passes if the clip has a step at least that wide inside.
        EXPECT_LE(std::abs(int(s.front()) - int(s.back())), widestStep) << name << " clicks";
    }
}
