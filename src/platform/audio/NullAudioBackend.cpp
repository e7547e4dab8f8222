/*
 * Keeps a clock per voice instead of making sound. Start copies the settings and the clip's length
 * into a voice, Advance moves the playing voices on by game-supplied seconds, and the queries read
 * the result. Time stands still between calls to Advance, so whoever owns the backend has to call
 * it.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"

namespace platform {

NullAudioBackend::NullAudioBackend(int count) : voices(count > 0 ? count : 1) {}

void NullAudioBackend::Start(int voice, const AudioClip& clip, const VoiceSettings& settings) {
    Voice& v = voices[voice];
    v.settings = settings;
    v.length = clip.length();
    v.position = 0;
    // A clip of zero length never plays, which also keeps Advance from dividing by a zero length.
    v.playing = v.length > 0;
    ++starts;
}

void NullAudioBackend::Update(int voice, const VoiceSettings& settings) {
    voices[voice].settings = settings;
}

void NullAudioBackend::Stop(int voice) {
    voices[voice].playing = false;
}

void NullAudioBackend::SetListener(const Vector3& position, const Vector3&, const Vector3&,
                                   float gain) {
    listenerPosition = position;
    masterGain = gain;
}

void NullAudioBackend::Advance(float seconds) {
    for (Voice& v : voices) {
        if (!v.playing) continue;
        v.position += static_cast<double>(seconds) * v.settings.pitch;
        if (v.position < v.length) continue;
        // Takes off whole rounds, however many one step covered: 7.5 seconds into a 2 second loop
        // is 3 rounds, leaving 1.5.
        if (v.settings.loop)
            v.position -= v.length * static_cast<int64_t>(v.position / v.length);
        else
            v.playing = false;
    }
}

int NullAudioBackend::PlayingCount() const {
    int n = 0;
    for (const Voice& v : voices) n += v.playing ? 1 : 0;
    return n;
}

float NullAudioBackend::HeardGain(int voice) const {
    const Voice& v = voices[voice];
    if (!v.playing) return 0;
    float g = v.settings.gain;
    if (v.settings.positional)
        g *= LinearFalloff(Distance(v.settings.position, listenerPosition), v.settings.minDistance,
                           v.settings.maxDistance);
    return std::min(g, 1.0f) * masterGain;
}

}  // namespace platform
