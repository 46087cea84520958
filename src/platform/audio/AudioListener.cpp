#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

namespace {
int liveListeners = 0;
}

int AudioListener::LiveCount() { return liveListeners; }

void AudioListener::SetMusicVolume(float volume) {
    if (AudioSystem* system = AudioSystem::Current()) system->SetMusicVolume(volume);
}

void AudioListener::SetEffectsVolume(float volume) {
    if (AudioSystem* system = AudioSystem::Current()) system->SetEffectsVolume(volume);
}

void AudioListener::OnEnable() { ++liveListeners; }

void AudioListener::OnDisable() { --liveListeners; }

void AudioListener::Describe(TypeInfo<AudioListener>& t) {
    t.base<Behaviour>()
        .method("SetMusicVolume", &AudioListener::SetMusicVolume)
        .method("SetEffectsVolume", &AudioListener::SetEffectsVolume);
}

HG_REGISTER_TYPE(AudioListener)

}  // namespace hg
