/*
 * Starts and stops a source's sounds on the AudioSystem and times them by its own clock. Play uses
 * the one `own` voice and PlayOneShot adds to `oneShots`; both then call Listed so the system
 * knows the source is playing. Advance moves the voices on and reports whether any is left.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace hg {

namespace {
float Clamped(float volume) { return std::clamp(volume, 0.0f, 1.0f); }
// One-shots a source usually has sounding at once (a blow's sound and a cry): room
// for them is made when the source goes live, not when the first blow lands.
constexpr size_t kUsualOneShots = 4;
}  // namespace

void AudioSource::Play() {
    AudioSystem* system = AudioSystem::Current();
    if (!system || !IsLive()) return;
    // The old sound ends even if `clip` is now empty and nothing replaces it.
    if (ownPlaying) system->Stop(own.device);
    ownPlaying = false;
    if (clip.Empty() || !(clip.Length() > 0)) {
        // One-shots still sounding need Advance, so the source leaves the playing list only when
        // there are none.
        if (oneShots.empty()) system->NotPlaying(*this);
        return;
    }
    givenVolume = volume;
    givenKindVolume = system->KindVolume(music);
    own = Voice{clip, 0, 1, loop, system->Start(clip, DeviceVolume(*system, 1), loop, music)};
    ownPlaying = true;
    Listed();
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    AudioSystem* system = AudioSystem::Current();
    if (!system || !IsLive() || oneShot.Empty() || !(oneShot.Length() > 0)) return;
    const float scale = std::max(0.0f, volumeScale);
    oneShots.push_back(Voice{oneShot, 0, scale, false, system->Start(oneShot, DeviceVolume(*system, scale), false)});
    Listed();
}

void AudioSource::Stop() {
    AudioSystem* system = AudioSystem::Current();
    if (!system) return;
    if (ownPlaying) system->Stop(own.device);
    for (const Voice& v : oneShots) system->Stop(v.device);
    ownPlaying = false;
    oneShots.clear();
    system->NotPlaying(*this);
}

void AudioSource::SetClip(std::string_view contentPath) {
    auto loaded = AudioClip::Load(contentPath);
    if (!loaded) Log::Error(loaded.ErrorMessage() + " (a clip for the AudioSource on \"" + Owner().Name() + "\")");
    // A sound already playing goes on, since its voice holds its own copy of the clip.
    clip = loaded ? loaded.Value() : AudioClip();
}

void AudioSource::Listed() {
    if (listed) return;
    if (AudioSystem* system = AudioSystem::Current()) system->Playing(*this);
}

float AudioSource::DeviceVolume(const AudioSystem& system, float volumeScale) const {
    // Clamped before the player's volume applies: volume 0.8 at scale 2 gives 1.6, cut to 1, and a
    // kind volume of 0.5 then makes it 0.5.
    return Clamped(volume * volumeScale) * system.KindVolume(music);
}

float AudioSource::HeardVolume() const {
    const AudioSystem* system = AudioSystem::Current();
    return system ? DeviceVolume(*system, 1) : 0.0f;
}

// Needs a current AudioSystem, which it dereferences unchecked.
bool AudioSource::Advance(double realSeconds) {
    AudioSystem& system = *AudioSystem::Current();
    // The device is told only when a volume differs from the one last given, not on every call.
    if (volume != givenVolume || system.KindVolume(music) != givenKindVolume) {
        givenVolume = volume;
        givenKindVolume = system.KindVolume(music);
        if (ownPlaying) system.SetVolume(own.device, DeviceVolume(system, 1));
        for (const Voice& v : oneShots) system.SetVolume(v.device, DeviceVolume(system, v.volumeScale));
    }
    // A 1.5 second clip at 1.4 seconds is over after a step of 0.2. A looping voice is never over
    // and ends only through Stop, Play or disabling.
    auto over = [&](Voice& v) {
        v.elapsed += realSeconds;
        return !v.loop && v.elapsed >= v.clip.Length();
    };
    if (ownPlaying && over(own)) ownPlaying = false;
    std::erase_if(oneShots, over);
    return IsPlaying();
}

void AudioSource::OnEnable() {
    oneShots.reserve(kUsualOneShots);
    if (AudioSystem* system = AudioSystem::Current()) system->SourceJoined();
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Comes before SourceLeft, so the voices are stopped and the source is off the playing list
    // when the system hears that it left.
    Stop();
    if (AudioSystem* system = AudioSystem::Current()) system->SourceLeft();
}

void AudioSource::Describe(TypeInfo<AudioSource>& t) {
    t.base<Behaviour>()
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("music", &AudioSource::music)
        .method("Play", &AudioSource::Play)
        .method("PlayOneShot", &AudioSource::PlayOneShot)
        .method("Stop", &AudioSource::Stop)
        .method("IsPlaying", &AudioSource::IsPlaying);
}

HG_REGISTER_TYPE(AudioSource)

}  // namespace hg
