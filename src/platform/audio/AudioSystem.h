#pragma once
// AudioSystem: the audio module's part in the frame loop and its sound device.
//
// The device is real when the engine asks for one (EngineOptions::audioDevice) and
// it opens; otherwise, and always headless, it is silent. Both keep the same time:
// a voice plays for its clip's length in real seconds (audio goes on at time scale
// 0), and the clock of every voice stops while the engine is paused. Sources never
// learn which device they play on.
//
// The player's two volumes, music and effects (0..1), scale every source of their
// kind (AudioSource::music). They are stored under kMusicVolumeKey and
// kEffectsVolumeKey, read when first needed (full volume when absent), written
// through when set, and a change reaches the sounds already playing.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Subsystem.h"

namespace hg {

class AudioClip;
class AudioSource;

class AudioSystem final : public Subsystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // Advances every playing source by `realSeconds` unless the engine is paused,
    // and pauses or resumes the device with the engine.
    void LateUpdate(float realSeconds) override;

    bool HasRealDevice() const;

    static constexpr const char* kMusicVolumeKey = "hg.musicVolume";
    static constexpr const char* kEffectsVolumeKey = "hg.effectsVolume";
    float MusicVolume() const { return KindVolume(true); }
    float EffectsVolume() const { return KindVolume(false); }
    // Clamped to 0..1 and stored.
    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);
    // The volume of a source's kind.
    float KindVolume(bool music) const;

    // The running engine's audio system, or nullptr when no engine runs.
    static AudioSystem* Current();

    // What a source holds for one sound on the device.
    struct DeviceVoice {
        int channel = -1;       // -1: nothing audible (silent device, or no channel was free)
        bool streamed = false;  // the device's one streamed voice instead of a channel
        uint64_t serial = 0;
    };

private:
    friend class AudioSource;
    // Starts `clip` at `volume` (0..1); `loop` repeats it until stopped. A streamed
    // voice is decoded while it plays, for long music: the device has one, and a new
    // one takes it over (the voice it replaces goes on silently).
    DeviceVoice Start(const AudioClip& clip, float volume, bool loop, bool streamed = false);
    void Stop(DeviceVoice voice);
    void SetVolume(DeviceVoice voice, float volume);
    void Playing(AudioSource& source);     // the source has a voice: advance it from now on
    void NotPlaying(AudioSource& source);
    // Live sources, counted so the list of playing ones has room for them all before
    // any plays: a level that runs plays its sounds without allocating.
    void SourceJoined();
    void SourceLeft();

    struct Impl;
    std::unique_ptr<Impl> impl;
    std::vector<AudioSource*> playing;
    size_t liveSources = 0;
    bool paused = false;
    struct Volumes {
        float music = 1;
        float effects = 1;
    };
    Volumes& StoredVolumes() const;
    mutable std::optional<Volumes> volumes;  // empty until first needed
};

}  // namespace hg
