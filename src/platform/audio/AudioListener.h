#pragma once
// AudioListener: the ears of the scene, usually on the main camera. On a real device
// sound effects are heard only while at least one listener is enabled and active;
// streamed music (AudioSource::music) plays to the player whatever the listeners, so
// switching cameras or pausing never cuts it. Sources keep their timing either way.
#include "platform/core/Behaviour.h"

namespace hg {

class AudioListener final : public Behaviour {
public:
    // Listeners enabled and active right now.
    static int LiveCount();

    // The player's music and effects volumes (AudioSystem), for settings screens to
    // bind: clamped to 0..1, stored, heard at once.
    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);
    float MusicVolume() const;    // full volume when no engine runs
    float EffectsVolume() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<AudioListener>& t);
};

}  // namespace hg
