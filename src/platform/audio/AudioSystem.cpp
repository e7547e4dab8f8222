/*
 * Lends the backend's voices to sources and keeps what each voice is told in step with its source.
 * Play picks a voice, marks it with its source and starts it with settings worked out from the
 * source's live fields; OnLateUpdate works them out again for the voices still lent out, and
 * OnFrameBegin takes back those whose sound has ended. An index into the voice table is also the
 * backend's voice number, so both sides are addressed with the same value. The last entry of the
 * listener list decides the pose used for the ears.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/openal/OpenAlBackend.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// OpenAL refuses a pitch of 0 and a negative one would mean playing backwards.
constexpr float kLowestPitch = 0.01f;
// Keeps the clamped distance model well defined when an editor sets max below min.
constexpr float kNarrowestRange = 0.001f;

// The part `blend` of the loudness follows the fall-off, the rest ignores distance. With base 0.8,
// blend 0.5 and a fall-off of 0.5 the result is 0.8 * (0.5 + 0.25) = 0.6.
float Heard(float base, float blend, float distance, float minDistance, float maxDistance) {
    const float falloff = LinearFalloff(distance, minDistance, maxDistance);
    return base * ((1 - blend) + blend * falloff);
}

}  // namespace

// The backend is settled first, with a null one replaced by NullAudioBackend, because the voice
// table takes its size from it. `output` must therefore stay declared before `voices`.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : output(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      voices(output->VoiceCapacity()) {
    listeners.reserve(4);
    PushListener();
}

AudioSystem::~AudioSystem() {
    Detach();
    for (int i = 0; i < VoiceCapacity(); ++i)
        if (voices[i].source) output->Stop(i);
}

std::unique_ptr<AudioBackend> AudioSystem::OpenBackend(AudioOutput kind, int voiceCount) {
    if (kind == AudioOutput::None) return std::make_unique<NullAudioBackend>(voiceCount);
    // The driver choice has to be made before OpenDefault below, whose first alc call fixes it. A
    // refusal is only logged, and the device is opened all the same.
    if (kind == AudioOutput::SilentDevice && !OpenAlBackend::UseSilentDriver())
        Log::Warning("OpenAL is in use already; its driver choice stands");
    std::string why;
    if (auto device = OpenAlBackend::OpenDefault(voiceCount, &why)) {
        Log::Debug("Sound: " + std::string(device->Name()));
        return device;
    }
    Log::Warning("No sound: " + why + "; sounds keep time but play silently");
    return std::make_unique<NullAudioBackend>(voiceCount);
}

void AudioSystem::Attach(Engine& engine) {
    Detach();
    attached = &engine;
    // Only a listener that is already running is added by hand here; its OnEnable may have come
    // before the service existed.
    engine.Install<AudioSystem>(this);
    if (auto* l = engine.FindObjectOfType<AudioListener>(); l && l->isActiveAndEnabled())
        AddListener(*l);
}

void AudioSystem::Detach() {
    if (!attached) return;
    // An engine that went first took its subsystems with it.
    if (Engine::Current() == attached) {
        attached->Uninstall(this);
    }
    attached = nullptr;
    listeners.clear();
}

// Looked up afresh on each call, so the answer follows whichever engine is current.
AudioSystem* AudioSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->Service<AudioSystem>() : nullptr;
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume = Clamp01(volume);
    PushListener();
}

// Nothing is pushed here: SettingsFor reads the channel volumes, so voices already playing take
// them on at the next OnLateUpdate. The master volume travels with the listener and is pushed at
// once.
void AudioSystem::SetChannelVolumes(float music, float effects) {
    musicVolume = Clamp01(music);
    effectsVolume = Clamp01(effects);
}

void AudioSystem::Preload(const AudioClip* clip) {
    if (clip) output->Prepare(*clip);
}

// ---------------------------------------------------------------- voices

int AudioSystem::TakeVoice(const AudioSource& source) {
    // One pass gathers the candidates, then the order of the returns sets the preference: the
    // source's own oldest one-shot once it is at its limit, a free voice, the oldest one-shot of
    // any source, and last the oldest voice of any kind. A source with its own clip and three
    // one-shots thus loses the oldest of the three to a fourth, even while other voices are free.
    const int n = VoiceCapacity();
    int owned = 0, oldestOwnedShot = -1, free = -1, oldestShot = -1, oldest = -1;
    for (int i = 0; i < n; ++i) {
        const Voice& v = voices[i];
        // A voice whose sound has ended counts as free here, though its entry is not cleared until
        // the next OnFrameBegin.
        if (!v.source || !output->IsPlaying(i)) {
            if (free < 0) free = i;
            continue;
        }
        if (v.source == &source) {
            ++owned;
            if (v.oneShot && (oldestOwnedShot < 0 || v.order < voices[oldestOwnedShot].order))
                oldestOwnedShot = i;
        }
        if (v.oneShot && (oldestShot < 0 || v.order < voices[oldestShot].order)) oldestShot = i;
        if (oldest < 0 || v.order < voices[oldest].order) oldest = i;
    }
    if (owned >= kVoicesPerSource && oldestOwnedShot >= 0) return oldestOwnedShot;
    if (free >= 0) return free;
    return oldestShot >= 0 ? oldestShot : oldest;
}

void AudioSystem::Free(int index) {
    voices[index] = Voice{};
}

void AudioSystem::Play(AudioSource& source, const AudioClip& clip, float volumeScale,
                       bool oneShot) {
    // An empty clip leaves before a voice is chosen, so what the source is playing carries on.
    if (clip.empty()) return;
    int index = -1;
    // The source's own clip goes back to the voice marked as its own, whether or not that is still
    // sounding, so a second Play restarts it instead of layering a copy.
    if (!oneShot)
        for (int i = 0; i < VoiceCapacity() && index < 0; ++i)
            if (voices[i].source == &source && !voices[i].oneShot) index = i;
    if (index < 0) index = TakeVoice(source);
    // A voice taken over may still sound for its former holder, so it is silenced before the entry
    // is overwritten.
    if (voices[index].source) output->Stop(index);
    Voice& v = voices[index];
    v.source = &source;
    v.clip = &clip;
    v.volumeScale = volumeScale;
    v.oneShot = oneShot;
    v.order = ++plays;
    // The pose is otherwise pushed only in OnLateUpdate; a clip started in mid-frame would be
    // placed against the previous one.
    PushListener();
    output->Start(index, clip, SettingsFor(v));
}

// Clearing the entries matters as much as the silence: OnLateUpdate follows the `source` pointer
// of each lent voice, so none may remain once the source is gone.
void AudioSystem::Stop(const AudioSource& source) {
    for (int i = 0; i < VoiceCapacity(); ++i)
        if (voices[i].source == &source) {
            output->Stop(i);
            Free(i);
        }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    for (int i = 0; i < VoiceCapacity(); ++i)
        if (voices[i].source == &source && output->IsPlaying(i)) return true;
    return false;
}

int AudioSystem::PlayingVoiceCount(const AudioSource& source) const {
    int n = 0;
    for (int i = 0; i < VoiceCapacity(); ++i)
        if (voices[i].source == &source && output->IsPlaying(i)) ++n;
    return n;
}

int AudioSystem::ActiveVoiceCount() const {
    int n = 0;
    for (int i = 0; i < VoiceCapacity(); ++i)
        if (voices[i].source && output->IsPlaying(i)) ++n;
    return n;
}

// ---------------------------------------------------------------- listener and loudness

void AudioSystem::AddListener(AudioListener& listener) {
    // Removing first keeps the list free of duplicates and moves a listener that is added again to
    // the back, where it is the one heard. When the last one leaves, the one before it takes over.
    RemoveListener(listener);
    listeners.push_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase(listeners, &listener);
}

void AudioSystem::ListenerPose(Vector3& position, Vector3& forward, Vector3& up) const {
    if (AudioListener* l = listener(); l && l->transform()) {
        const Transform& t = *l->transform();
        position = t.position();
        forward = t.forward();
        up = t.up();
        return;
    }
    position = Vector3(0, 0, 0);
    forward = kForward;
    up = kUp;
}

void AudioSystem::PushListener() {
    Vector3 position, forward, up;
    ListenerPose(position, forward, up);
    output->SetListener(position, forward, up, masterVolume);
}

VoiceSettings AudioSystem::SettingsFor(const Voice& v) const {
    const AudioSource& s = *v.source;
    VoiceSettings out;
    out.pitch = std::max(s.pitch, kLowestPitch);
    // A one-shot ignores the source's `loop`, or it would hold its voice until stopped.
    out.loop = !v.oneShot && s.loop;
    out.minDistance = std::max(s.minDistance, 0.0f);
    // The maximum is measured from the minimum already clamped: 5 and 3 become 5 and 5.001, so the
    // range never shrinks to zero width.
    out.maxDistance = std::max(s.maxDistance, out.minDistance + kNarrowestRange);
    const float channel = s.music ? musicVolume : effectsVolume;
    const float base = Clamp01(s.volume) * std::max(v.volumeScale, 0.0f) * channel;
    const float blend = Clamp01(s.spatialBlend);
    const Vector3 at = s.transform() ? s.transform()->position() : Vector3(0, 0, 0);
    // A fully 3D voice carries its gain without fall-off, since the backend applies that itself
    // from the position and distances. Folding it in here too would count it twice.
    if (blend >= 1) {
        out.positional = true;
        out.position = at;
        out.gain = base;
        return out;
    }
    // OpenAL has no half-positional source: a partly 3D one plays at the listener, its share of
    // fall-off folded into the gain.
    Vector3 ears, forward, up;
    ListenerPose(ears, forward, up);
    out.gain = Heard(base, blend, Distance(at, ears), out.minDistance, out.maxDistance);
    return out;
}

float AudioSystem::VoiceGain(const AudioSource& source, float volumeScale) const {
    // A temporary voice sends the question through SettingsFor, the path real voices take. The
    // const_cast only fills the field; SettingsFor does not modify the source.
    Voice v;
    v.source = const_cast<AudioSource*>(&source);
    v.volumeScale = volumeScale;
    const VoiceSettings s = SettingsFor(v);
    float g = s.gain;
    if (s.positional) {
        Vector3 ears, forward, up;
        ListenerPose(ears, forward, up);
        // A positional gain has no fall-off in it yet, so it is added here with a blend of 1. The
        // other kind already has its share.
        g = Heard(g, 1, Distance(s.position, ears), s.minDistance, s.maxDistance);
    }
    // The cap comes before the master volume: a gain of 2 at master 0.5 gives 0.5, not 1.
    return std::min(g, 1.0f) * masterVolume;
}

// ---------------------------------------------------------------- the frame

void AudioSystem::OnFrameBegin(float dt) {
    // The clock moves first, so a clip that ends within `dt` gives its voice back in this same
    // frame.
    output->Advance(dt);
    for (int i = 0; i < VoiceCapacity(); ++i)
        if (voices[i].source && !output->IsPlaying(i)) Free(i);
}

void AudioSystem::OnLateUpdate(float) {
    PushListener();
    for (int i = 0; i < VoiceCapacity(); ++i)
        if (voices[i].source) output->Update(i, SettingsFor(voices[i]));
}

}  // namespace platform
