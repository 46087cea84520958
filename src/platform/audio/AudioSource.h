#pragma once
// AudioSource: plays clips for its object. It plays nothing while it is disabled or
// its object is inactive, and going so stops it.
//
// A sound plays for its clip's length in real seconds (audio goes on at time scale
// 0 and stops its clock while the engine is paused), on the real device or the
// silent one alike; IsPlaying turns false once every sound of the source is over.
// There is no placement in space: every source is heard at its own volume times the
// player's volume of its kind, music or effects (see AudioSystem).
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Behaviour.h"

namespace hg {

class AudioSource final : public Behaviour {
public:
    AudioClip clip;            // what Play plays
    float volume = 1;          // 0..1; a change reaches sounds already playing
    bool loop = false;         // Play repeats `clip` until Stop
    bool playOnAwake = false;  // Play each time the source becomes enabled and active
    // Heard at the player's music volume (otherwise at the effects volume); Play
    // streams `clip` as it plays, one music at a time, the newest heard.
    bool music = false;

    // Starts `clip` from its beginning on the source's own voice (a sound already on
    // it stops). No clip: nothing plays.
    void Play();
    // Plays `oneShot` once at volume × volumeScale beside whatever already plays;
    // neither `clip` nor the own voice changes.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    // Ends every sound of the source, one-shots included.
    void Stop();
    bool IsPlaying() const { return ownPlaying || !oneShots.empty(); }
    // What the source's own voice is heard at now: volume times its kind's volume, 0..1.
    float HeardVolume() const;

    // Sets `clip` from a content path; a path that does not load logs its error and
    // leaves no clip.
    void SetClip(std::string_view contentPath);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<AudioSource>& t);

private:
    friend class AudioSystem;

    struct Voice {
        AudioClip clip;
        double elapsed = 0;  // real seconds played
        float volumeScale = 1;
        bool loop = false;
        AudioSystem::DeviceVoice device;
    };

    // Moves every sound on by `realSeconds`; false once none plays.
    bool Advance(double realSeconds);
    void Listed();
    float DeviceVolume(const AudioSystem& system, float volumeScale) const;

    Voice own;
    bool ownPlaying = false;
    std::vector<Voice> oneShots;
    float givenVolume = 1;      // `volume` when the device was last given it
    float givenKindVolume = 1;  // the kind's volume then
    bool listed = false;    // in the audio system's list of playing sources
};

}  // namespace hg
