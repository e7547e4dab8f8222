/*
 * Gives the type registry the names by which the sound asset and the two sound components are
 * known.
 */
#include "platform/audio/RegisterAudioTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace platform {

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.RegisterAsset<AudioClip>("AudioClip");
    registry.RegisterComponent<AudioSource>("AudioSource");
    registry.RegisterComponent<AudioListener>("AudioListener");
}

}  // namespace platform
