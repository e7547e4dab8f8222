/*
 * Looks sounds up by name in one list and plays them by two routes. Effects, coins and button
 * clicks share the source made in Awake, which first takes on the sound's volume and pitch. Music
 * starts and stops on the source its own entry names.
 */
#include "game/effects/AudioHandler.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace game {

namespace {
// A sound whose own source is missing in the data is a data fault; the call does nothing else.
platform::AudioSource* OwnSource(const Sound& s, std::string_view what) {
    if (!s.source)
        platform::Log::Warning(std::string(what) + ": the sound " + s.name + " has no source");
    return s.source;
}
}  // namespace

void AudioHandler::Awake() {
    Singleton::Awake();
    audioSource = gameObject()->AddComponent<platform::AudioSource>();
    if (auto* audio = platform::AudioSystem::Current())
        for (const Sound& s : sounds) audio->Preload(s.clip);
}

void AudioHandler::OnEnable() {
    platform::Engine::Current()->Install<platform::ButtonTapListener>(
        this, platform::SubsystemRuns::WhenCalled);
}

void AudioHandler::OnDisable() {
    platform::Engine::Current()->Uninstall<platform::ButtonTapListener>(this);
}

void AudioHandler::PlayCoin() {
    const double now = platform::Engine::Current()->time();
    // A skipped coin leaves lastCoin alone, so a steady stream still rings: after one heard at
    // 10.00 s, 10.05 is dropped and 10.07 plays. A negative lastCoin means none heard yet, and a
    // clock that has gone back lets the coin through.
    if (lastCoin >= 0 && now - lastCoin < kCoinGap && now >= lastCoin) return;
    lastCoin = now;
    PlayEffect(kCoinSound);
}

void AudioHandler::PlayEffect(std::string_view name) {
    const Sound* s = Sound::Find(sounds, name);
    if (!s || !audioSource) return;
    audioSource->volume = s->volume;
    audioSource->pitch = s->pitch;
    audioSource->PlayOneShot(s->clip);
}

void AudioHandler::PlayMusic(std::string_view name) {
    if (const Sound* s = Sound::Find(sounds, name))
        if (auto* source = OwnSource(*s, "PlayMusic")) source->Play();
}

void AudioHandler::StopPlay(std::string_view name) {
    if (const Sound* s = Sound::Find(sounds, name))
        if (auto* source = OwnSource(*s, "StopPlay")) source->Stop();
}

}  // namespace game
