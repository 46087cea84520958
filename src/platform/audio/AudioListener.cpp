/*
 * Counts the listeners that are enabled and passes the player's volume settings through to the
 * running AudioSystem. The volumes are not held here, so all listeners read and write the same two
 * values.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

namespace {
// Shared by all listeners; it stays right only while each OnEnable is matched by one OnDisable.
int liveListeners = 0;
}

int AudioListener::LiveCount() { return liveListeners; }

// Without a running AudioSystem the new volume is dropped, and MusicVolume goes on reporting 1.
void AudioListener::SetMusicVolume(float volume) {
    if (AudioSystem* system = AudioSystem::Current()) system->SetMusicVolume(volume);
}

void AudioListener::SetEffectsVolume(float volume) {
    if (AudioSystem* system = AudioSystem::Current()) system->SetEffectsVolume(volume);
}

float AudioListener::MusicVolume() const {
    const AudioSystem* system = AudioSystem::Current();
    return system ? system->MusicVolume() : 1.0f;
}

float AudioListener::EffectsVolume() const {
    const AudioSystem* system = AudioSystem::Current();
    return system ? system->EffectsVolume() : 1.0f;
}

void AudioListener::OnEnable() { ++liveListeners; }

void AudioListener::OnDisable() { --liveListeners; }

void AudioListener::Describe(TypeInfo<AudioListener>& t) {
    t.base<Behaviour>()
        .property("musicVolume", &AudioListener::MusicVolume, &AudioListener::SetMusicVolume)
        .property("effectsVolume", &AudioListener::EffectsVolume, &AudioListener::SetEffectsVolume)
        .method("SetMusicVolume", &AudioListener::SetMusicVolume)
        .method("SetEffectsVolume", &AudioListener::SetEffectsVolume);
}

HG_REGISTER_TYPE(AudioListener)

}  // namespace hg
