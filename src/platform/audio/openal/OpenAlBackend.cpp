/*
 * Carries out the voice calls of AudioBackend on OpenAL sources and buffers. An Open function
 * acquires a device and a context and hands both to the constructor, which sets the distance model
 * and makes the sources; from then on the object owns them. Start gets its samples through
 * Prepare, which caches a buffer per clip, and shares Apply with Update for the settings. AL calls
 * act on whichever context is current, so methods that touch AL call MakeCurrent first. The driver
 * flag and the render function pointer are shared by all backends in the process.
 */
#include "platform/audio/openal/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define TANK_AL_LOOPBACK 1
#else
// The browser's OpenAL (on Web Audio) has no extensions: no loopback devices.
#define TANK_AL_LOOPBACK 0
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, void*, ALCsizei);
#endif

#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// Set by both Open functions before their first alc call. From then on UseSilentDriver refuses,
// since a changed driver list would no longer be read.
bool alcTouched = false;

ALCdevice* Device(void* d) {
    return static_cast<ALCdevice*>(d);
}
ALCcontext* Context(void* c) {
    return static_cast<ALCcontext*>(c);
}

// Negating Z mirrors the left-handed world into OpenAL's: forward (0, 0, 1) becomes (0, 0, -1),
// the way an OpenAL listener faces by default.
void ToAl(const Vector3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// An extension function has to be looked up at run time. OpenLoopback fills this in, and Render
// does nothing while it is null.
LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

// One AL source per voice, as many as the device mixes at once.
std::vector<unsigned> MakeSources(ALCdevice* device, int wanted) {
    ALCint mono = 0;
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
    // A count of 0 is taken as no answer and leaves the wish as it is. With 64 wanted and 32
    // reported, 32 are tried.
    if (mono > 0 && mono < wanted) wanted = mono;
    std::vector<unsigned> sources;
    sources.reserve(wanted);
    // AL holds on to an error until it is read; clearing it keeps an old one from ending the loop
    // at its first source.
    alGetError();
    for (int i = 0; i < wanted; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        // The first refusal ends the loop but keeps the sources made so far. Their number becomes
        // the backend's VoiceCapacity.
        if (alGetError() != AL_NO_ERROR) break;
        sources.push_back(s);
    }
    return sources;
}

}  // namespace

bool OpenAlBackend::UseSilentDriver() {
    if (alcTouched) return false;
    // The last argument, 0, tells setenv not to overwrite, which is how a driver list set by the
    // user survives. The result is true in that case as well.
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDefault(int voices, std::string* why) {
    alcTouched = true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (why) *why = "the default sound device did not open";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        if (why) *why = "the default sound device refused a context";
        // No backend object owns the device yet, so each failure path has to close it itself.
        alcCloseDevice(device);
        return nullptr;
    }
    // The preset value stands if the query writes nothing.
    ALCint rate = 44100;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context, false, rate, voices));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int voices, int sampleRate,
                                                           std::string* why) {
    alcTouched = true;
#if !TANK_AL_LOOPBACK
    if (why) *why = "OpenAL has no loopback devices (ALC_SOFT_loopback)";
    return nullptr;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        if (why) *why = "OpenAL has no loopback devices (ALC_SOFT_loopback)";
        return nullptr;
    }
    // These entry points belong to an extension and are fetched by name; each may come back null,
    // so each is tested before its use.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device || !renderSamples) {
        if (why) *why = "the loopback device did not open";
        if (device) alcCloseDevice(device);
        return nullptr;
    }
    // The format is checked before a context is asked for, so an unsupported rate gets a message
    // of its own. If the check itself was not found, the context request decides.
    if (supported && !supported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        if (why) *why = "the loopback device cannot mix stereo floats at this rate";
        alcCloseDevice(device);
        return nullptr;
    }
    // Plain stereo panning: head-related filtering would smear the left/right split tests read.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        if (why) *why = "the loopback device refused a context";
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(
        new OpenAlBackend(device, context, true, sampleRate, voices));
#endif
}

OpenAlBackend::OpenAlBackend(void* dev, void* ctx, bool isLoopback, int rate, int voices)
    : device(dev), context(ctx), loopback(isLoopback), sampleRate(rate) {
    // The distance model, the Doppler factor and the sources belong to the current context, so
    // this has to come first.
    MakeCurrent();
    const ALCchar* specifier = alcGetString(Device(device), ALC_DEVICE_SPECIFIER);
    deviceName = std::string("openal: ") + (specifier ? specifier : "?");
    // Gain falls in a straight line between the reference and maximum distances and is held at its
    // end values outside them. With 1 and 5, a sound at 3 gets 1 - (3 - 1) / (5 - 1) = 0.5.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    // Nothing gives sources a velocity; without this a moving listener would still bend pitch.
    alDopplerFactor(0);
    // At least one source is asked for, even when `voices` is zero or negative.
    sources = MakeSources(Device(device), voices > 0 ? voices : 1);
    if (static_cast<int>(sources.size()) < voices)
        Log::Warning("OpenAL mixes " + std::to_string(sources.size()) + " voices, not " +
                     std::to_string(voices));
}

// The order matters: AL refuses to delete a buffer that a source still holds, so sources go before
// buffers. The context must not be current when it is destroyed, and the device closes last.
// Another backend still alive makes its own context current again at its next call.
OpenAlBackend::~OpenAlBackend() {
    MakeCurrent();
    for (unsigned s : sources) alSourceStop(s);
    if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    for (auto& [serial, buffer] : buffers) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context));
    alcCloseDevice(Device(device));
}

void OpenAlBackend::MakeCurrent() const {
    // Asking first spares a context switch on the many calls made while one backend is in use.
    if (alcGetCurrentContext() != Context(context)) alcMakeContextCurrent(Context(context));
}

void OpenAlBackend::Prepare(const AudioClip& clip) {
    // A clip is copied into AL once; later calls with the same serial end here.
    if (clip.empty() || buffers.count(clip.serial())) return;
    MakeCurrent();
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes: 22050 mono samples of 16 bits make 44100.
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples().data(),
                 static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("OpenAL refused the samples of the sound '" + clip.name() + "'");
        // A refused clip is not remembered, so its next Prepare or Start tries again.
        alDeleteBuffers(1, &buffer);
        return;
    }
    buffers.emplace(clip.serial(), buffer);
}

void OpenAlBackend::Start(int voice, const AudioClip& clip, const VoiceSettings& settings) {
    Prepare(clip);
    auto it = buffers.find(clip.serial());
    // An empty or refused clip has no buffer; the voice is then left as it was and nothing starts.
    if (it == buffers.end()) return;
    MakeCurrent();
    const ALuint s = sources[voice];
    // AL rejects a new buffer on a source that is playing, so the source is stopped first. The
    // settings go on before alSourcePlay, or the first moments could sound with those of the
    // voice's previous clip.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(it->second));
    Apply(s, settings);
    alSourcePlay(s);
}

void OpenAlBackend::Update(int voice, const VoiceSettings& settings) {
    MakeCurrent();
    Apply(sources[voice], settings);
}

void OpenAlBackend::Apply(unsigned s, const VoiceSettings& v) {
    alSourcef(s, AL_GAIN, v.gain);
    alSourcef(s, AL_PITCH, v.pitch);
    alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    ALfloat p[3] = {0, 0, 0};
    // Both branches set the relative flag and the roll-off, because a source is reused and would
    // otherwise keep the values of the other kind.
    if (v.positional) {
        ToAl(v.position, p);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(s, AL_REFERENCE_DISTANCE, v.minDistance);
        alSourcef(s, AL_MAX_DISTANCE, v.maxDistance);
        alSourcef(s, AL_ROLLOFF_FACTOR, 1);
    } else {
        // At the listener's own place and attenuated by nothing but the gain.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        // With a factor of 0 the distance model yields 1, so reference and maximum distances left
        // by an earlier positional clip have no effect.
        alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    }
    alSourcefv(s, AL_POSITION, p);
}

void OpenAlBackend::Stop(int voice) {
    MakeCurrent();
    alSourceStop(sources[voice]);
}

bool OpenAlBackend::IsPlaying(int voice) const {
    MakeCurrent();
    // If the query fails, this value remains and the voice counts as ended.
    ALint state = AL_STOPPED;
    alGetSourcei(sources[voice], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlBackend::SetListener(const Vector3& position, const Vector3& forward, const Vector3& up,
                                float gain) {
    MakeCurrent();
    ALfloat p[3];
    ToAl(position, p);
    ALfloat orientation[6];
    ToAl(forward, orientation);
    // AL takes the orientation as six floats in a row, forward and then up.
    ToAl(up, orientation + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
    // The listener's gain multiplies the mix of all sources, after each source's own gain has been
    // capped; this is where the master volume acts.
    alListenerf(AL_GAIN, gain);
}

void OpenAlBackend::Render(float* out, int frames) {
    // A device that plays by itself is mixed by OpenAL, so only loopback devices get past this.
    // `out` needs room for 2 * `frames` floats: 512 frames fill 1024.
    if (!loopback || !renderSamples || frames <= 0) return;
    MakeCurrent();
    renderSamples(Device(device), out, frames);
}

}  // namespace platform
