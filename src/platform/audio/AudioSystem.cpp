/*
 * Plays clips through SDL_mixer, or hands out voices that make no sound when no device opened.
 * Start gives each sound a new serial and records it as the owner of a mixer channel or of the one
 * music stream. Stop and SetVolume act only while that serial still matches, so an old handle
 * cannot disturb a newer sound. LateUpdate carries the engine's pause to the mixer, mutes the
 * channels while no listener is live, then advances the listed sources and drops those that are
 * done.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/assets/Content.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace hg {

namespace {
constexpr int kChannels = 32;  // sounds heard at once; more play on silently

// A stored volume outside 0..1 (an old or hand-edited store) is read as the nearest.
float StoredVolume(const char* key) { return std::clamp(Prefs::GetFloat(key, 1), 0.0f, 1.0f); }
}  // namespace

struct AudioSystem::Impl {
    explicit Impl(Engine& engine) : engine(engine) {}

    Engine& engine;
    bool real = false;
    // 0 marks a channel nobody owns; Start's serials begin at 1. A sound that ends by itself
    // leaves its entry until a new sound or Stop overwrites it.
    std::vector<uint64_t> channelOwners;  // the serial of the voice each channel plays
    uint64_t serials = 0;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks;  // by content path; null when it failed
    int masterVolume = -1;
    Mix_Music* stream = nullptr;
    std::vector<uint8_t> streamBytes;  // what `stream` reads from, kept while it plays
    uint64_t streamOwner = 0;          // the serial of the voice it plays

    void Open() {
        if (!engine.Options().audioDevice) {
            Log::Info("audio: silent device (none asked for)");
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Info(std::string("audio: silent device (") + SDL_GetError() + ")");
            return;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            Log::Info(std::string("audio: silent device (") + Mix_GetError() + ")");
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        Mix_AllocateChannels(kChannels);
        channelOwners.assign(kChannels, 0);
        real = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        Log::Info(std::string("audio: playing through ") + (driver ? driver : "an unnamed driver"));
    }

    void Close() {
        if (!real) return;
        // Playback stops before the memory behind it goes: stream and channels are halted, then
        // the chunks freed, and the mixer closes after that.
        EndStream();
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks) {
            if (chunk) Mix_FreeChunk(chunk);
        }
        chunks.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        real = false;
    }

    // The decoded sound of a clip, made on first use; null when the mixer cannot
    // decode it (logged once), and the clip then plays on silently.
    Mix_Chunk* Chunk(const AudioClip& clip) {
        auto it = chunks.find(clip.Path());
        if (it != chunks.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        auto bytes = Content::ReadBytes(clip.Path());
        if (!bytes) {
            Log::Error(bytes.ErrorMessage());
        } else {
            // Mix_LoadWAV_RW decodes the whole sound into the chunk's own memory, so `bytes` may
            // go when this method returns; the final 1 has it close the reader as well.
            chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.Value().data(), static_cast<int>(bytes.Value().size())), 1);
            if (!chunk) Log::Error(Content::Label(clip.Path()) + ": the mixer cannot play it (" + Mix_GetError() + ")");
        }
        chunks.emplace(clip.Path(), chunk);
        return chunk;
    }

    // Replaces what streams by `clip`; false (logged) when the mixer cannot play it.
    bool StartStream(const AudioClip& clip, bool loop) {
        EndStream();
        auto bytes = Content::ReadBytes(clip.Path());
        if (!bytes) {
            Log::Error(bytes.ErrorMessage());
            return false;
        }
        // Unlike a chunk, the music decodes from these bytes as it plays, so they are moved into
        // the member before the mixer gets a pointer to them.
        streamBytes = std::move(bytes.Value());
        stream = Mix_LoadMUS_RW(SDL_RWFromConstMem(streamBytes.data(), static_cast<int>(streamBytes.size())), 1);
        // The mixer counts plays here, so 1 is once; Mix_PlayChannel in Start counts repeats, so 0
        // is once there. Both take -1 as endless.
        if (!stream || Mix_PlayMusic(stream, loop ? -1 : 1) != 0) {
            Log::Error(Content::Label(clip.Path()) + ": the mixer cannot stream it (" + Mix_GetError() + ")");
            EndStream();
            return false;
        }
        return true;
    }

    void EndStream() {
        // The music is freed before its bytes are cleared, since it reads from them. Clearing the
        // owner makes later Stop and SetVolume calls with the old voice do nothing.
        if (stream) {
            Mix_HaltMusic();
            Mix_FreeMusic(stream);
        }
        stream = nullptr;
        streamBytes.clear();
        streamOwner = 0;
    }

    bool OwnsStream(DeviceVoice voice) const { return real && voice.streamed && streamOwner == voice.serial; }

    // A channel taken over by a newer sound carries that sound's serial: if voice 7 had channel 3
    // and voice 9 now plays there, this is false for 7 and true for 9.
    bool Owns(DeviceVoice voice) const {
        return real && !voice.streamed && voice.channel >= 0 && voice.channel < static_cast<int>(channelOwners.size()) &&
               channelOwners[voice.channel] == voice.serial;
    }
};

AudioSystem::AudioSystem(Engine& engine) : impl(std::make_unique<Impl>(engine)) {
    impl->Open();
}

AudioSystem::~AudioSystem() {
    impl->Close();
}

AudioSystem* AudioSystem::Current() { return Engine::Find<AudioSystem>(); }

bool AudioSystem::HasRealDevice() const { return impl->real; }

// Reads both volumes from Prefs on the first call and answers from memory afterwards. The setters
// go through it too, so changing one kind first loads the other.
AudioSystem::Volumes& AudioSystem::StoredVolumes() const {
    if (!volumes) volumes = Volumes{StoredVolume(kMusicVolumeKey), StoredVolume(kEffectsVolumeKey)};
    return *volumes;
}

float AudioSystem::KindVolume(bool music) const {
    const Volumes& v = StoredVolumes();
    return music ? v.music : v.effects;
}

void AudioSystem::SetMusicVolume(float volume) {
    StoredVolumes().music = std::clamp(volume, 0.0f, 1.0f);
    Prefs::SetFloat(kMusicVolumeKey, StoredVolumes().music);
}

void AudioSystem::SetEffectsVolume(float volume) {
    StoredVolumes().effects = std::clamp(volume, 0.0f, 1.0f);
    Prefs::SetFloat(kEffectsVolumeKey, StoredVolumes().effects);
}

AudioSystem::DeviceVoice AudioSystem::Start(const AudioClip& clip, float volume, bool loop, bool streamed) {
    // The serial is drawn even on a silent device or when starting fails; with channel -1 or an
    // unmatched stream owner, such a voice owns nothing.
    DeviceVoice voice{-1, streamed, ++impl->serials};
    if (!impl->real) return voice;
    if (streamed) {
        // Volumes scale to the mixer's whole-number range: with MIX_MAX_VOLUME at 128, 0.5 becomes
        // 64.
        Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME));
        if (!impl->StartStream(clip, loop)) return voice;
        impl->streamOwner = voice.serial;
        if (paused) Mix_PauseMusic();  // started while the engine is paused: heard once it resumes
        return voice;
    }
    Mix_Chunk* chunk = impl->Chunk(clip);
    if (!chunk) return voice;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(impl->channelOwners.size())) return voice;
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
    if (paused) Mix_Pause(channel);  // started while the engine is paused: heard once it resumes
    impl->channelOwners[channel] = voice.serial;
    voice.channel = channel;
    return voice;
}

void AudioSystem::Stop(DeviceVoice voice) {
    if (impl->OwnsStream(voice)) impl->EndStream();
    if (!impl->Owns(voice)) return;
    Mix_HaltChannel(voice.channel);
    impl->channelOwners[voice.channel] = 0;
}

void AudioSystem::SetVolume(DeviceVoice voice, float volume) {
    if (impl->Owns(voice)) Mix_Volume(voice.channel, static_cast<int>(volume * MIX_MAX_VOLUME));
    if (impl->OwnsStream(voice)) Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME));
}

void AudioSystem::Playing(AudioSource& source) {
    if (source.listed) return;
    source.listed = true;
    playing.push_back(&source);
}

void AudioSystem::NotPlaying(AudioSource& source) {
    if (!source.listed) return;
    source.listed = false;
    std::erase(playing, &source);
}

void AudioSystem::SourceJoined() {
    ++liveSources;
    // Room is asked for twice the count, so growth is rare: a third source that finds room for 2
    // asks for 6.
    if (playing.capacity() < liveSources) playing.reserve(liveSources * 2);
}

void AudioSystem::SourceLeft() {
    if (liveSources > 0) --liveSources;
}

void AudioSystem::LateUpdate(float realSeconds) {
    const bool enginePaused = impl->engine.Paused();
    // The mixer is told only when the state changes; Start itself pauses what begins in between.
    if (enginePaused != paused) {
        paused = enginePaused;
        if (impl->real) {
            paused ? Mix_Pause(-1) : Mix_Resume(-1);
            paused ? Mix_PauseMusic() : Mix_ResumeMusic();
        }
    }
    if (impl->real) {
        const int master = AudioListener::LiveCount() > 0 ? MIX_MAX_VOLUME : 0;
        if (master != impl->masterVolume) {
            impl->masterVolume = master;
            Mix_MasterVolume(master);  // channels only: the streamed music is heard whatever the listeners
        }
    }
    if (paused) return;
    // Compacts the list in place and keeps its order: from A, B, C with B done, C moves to slot 1
    // and the size becomes 2.
    size_t kept = 0;
    for (size_t i = 0; i < playing.size(); ++i) {
        AudioSource* source = playing[i];
        if (source->Advance(realSeconds)) {
            playing[kept++] = source;
        } else {
            source->listed = false;
        }
    }
    playing.resize(kept);
}

HG_REGISTER_SUBSYSTEM(AudioSystem)

}  // namespace hg
