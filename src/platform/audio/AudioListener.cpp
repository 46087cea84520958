#include "platform/audio/AudioListener.h"

#include "platform/core/TypeRegistry.h"

namespace hg {

namespace {
int liveListeners = 0;
}

int AudioListener::LiveCount() { return liveListeners; }

void AudioListener::OnEnable() { ++liveListeners; }

void AudioListener::OnDisable() { --liveListeners; }

void AudioListener::Describe(TypeInfo<AudioListener>& t) { t.base<Behaviour>(); }

HG_REGISTER_TYPE(AudioListener)

}  // namespace hg
