/*
 * Works out how long a WAV or Ogg Vorbis file from content plays and hands out clips that share
 * that record. AudioClip::Load reads the bytes, SoundSeconds picks the format by the leading
 * bytes, and the outcome, good or bad, stays in one map keyed by content folder and path. No
 * samples are kept. DecodeWholeSound bypasses the map and reads the file afresh, while
 * LoadedClipPaths lists what the map holds for the current folder.
 */
#include "platform/audio/AudioClip.h"

#include <SDL_audio.h>
#include <SDL_rwops.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/assets/FileIntegrity.h"
#include "platform/audio/internal/ClipFiles.h"

namespace hg {

struct AudioClipData {
    std::string path;
    double seconds = 0;
};

namespace {

uint32_t ReadLE32(const uint8_t* p) {
    // Each byte is widened before its shift, since a plain byte would promote to signed int and
    // could overflow at 24 bits. Bytes 44 AC 00 00 (hex) give 44100 on a host of either byte
    // order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t ReadLE64(const uint8_t* p) { return uint64_t(ReadLE32(p)) | uint64_t(ReadLE32(p + 4)) << 32; }

Result<double> WavSeconds(const std::vector<uint8_t>& bytes) {
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 size = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL close `rw` itself, on failure too, so it is not freed here.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &samples, &size)) {
        return Error{std::string("not a readable WAV file (") + SDL_GetError() + ")"};
    }
    SDL_FreeWAV(samples);
    // `size` counts bytes of sample data, so 16-bit stereo at 44100 Hz is 44100 * 2 * 2 = 176400
    // bytes a second, and 352800 bytes last 2 seconds.
    const double bytesPerSecond = double(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    if (!(bytesPerSecond > 0)) return Error{"a WAV file without a sample rate"};
    return size / bytesPerSecond;
}

// An Ogg Vorbis stream's length: the last page's granule position (its sample
// count) over the sample rate of the identification header.
Result<double> OggVorbisSeconds(const std::vector<uint8_t>& bytes) {
    const size_t n = bytes.size();
    const uint8_t* d = bytes.data();
    constexpr size_t kPageHeader = 27;
    if (n < kPageHeader || std::memcmp(d, "OggS", 4) != 0) return Error{"not an Ogg file"};
    // The segment table follows the fixed header, one byte per segment, with the count in byte 26.
    // With one segment the body starts at 28 and the rate sits at 40 to 43, hence the check for 16
    // body bytes.
    const size_t body = kPageHeader + d[26];
    if (n < body + 16 || std::memcmp(d + body, "\x01vorbis", 7) != 0) {
        return Error{"an Ogg file without a Vorbis stream"};
    }
    const uint32_t rate = ReadLE32(d + body + 12);
    if (rate == 0) return Error{"a Vorbis stream without a sample rate"};
    // Walks back from the last offset where a whole page header still fits, so the reads below
    // stay inside the buffer. A final granule of 88200 at rate 44100 gives 2 seconds.
    for (size_t at = n - kPageHeader + 1; at-- > 0;) {
        if (std::memcmp(d + at, "OggS", 4) != 0 || d[at + 4] != 0) continue;
        const uint64_t granule = ReadLE64(d + at + 6);
        if (granule == ~uint64_t(0)) continue;  // a page on which no packet ends
        return double(granule) / rate;
    }
    return Error{"an Ogg file without a final page"};
}

Result<double> SoundSeconds(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
        return WavSeconds(bytes);
    }
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        // The Vorbis decoders trust the stream, so the pages' checksums are checked first.
        if (auto intact = FileIntegrity::CheckOgg(bytes); !intact) return intact.GetError();
        return OggVorbisSeconds(bytes);
    }
    return Error{"not a WAV or Ogg Vorbis file"};
}

// Holds either `data` or, when loading failed, the `error` to repeat; a null `data` marks the
// failure.
struct CacheEntry {
    std::shared_ptr<const AudioClipData> data;
    std::string error;
};

std::map<std::string, CacheEntry, std::less<>>& Cache() {
    static std::map<std::string, CacheEntry, std::less<>> cache;
    return cache;
}

// CacheKey("") is therefore the prefix shared by every key of the current folder, which
// LoadedClipPaths relies on.
std::string CacheKey(std::string_view contentPath) { return Content::Root() + "\n" + std::string(contentPath); }

}  // namespace

Result<AudioClip> AudioClip::Load(std::string_view contentPath) {
    // Keyed by the content folder too: tools and tests may switch it.
    std::string key = CacheKey(contentPath);
    auto& cache = Cache();
    auto it = cache.find(key);
    // Failures are stored as well, so a bad path is read once and gives the same error on later
    // calls. Entries are never replaced, so a file changed during the run keeps its first result.
    if (it == cache.end()) {
        CacheEntry entry;
        auto bytes = Content::ReadBytes(contentPath);
        if (!bytes) {
            entry.error = bytes.ErrorMessage();
        } else if (auto seconds = SoundSeconds(bytes.Value()); !seconds) {
            entry.error = Content::Label(contentPath) + ": " + seconds.ErrorMessage();
        } else {
            auto data = std::make_shared<AudioClipData>();
            data->path = std::string(contentPath);
            data->seconds = seconds.Value();
            entry.data = std::move(data);
        }
        it = cache.emplace(std::move(key), std::move(entry)).first;
    }
    if (!it->second.data) return Error{it->second.error};
    AudioClip clip;
    // Clips of one path share this pointer, and operator== compares it, so loading a path twice
    // gives equal clips.
    clip.data = it->second.data;
    return clip;
}

const std::string& AudioClip::Path() const {
    // Static, so that the reference returned for an empty clip stays valid after the call.
    static const std::string none;
    return data ? data->path : none;
}

float AudioClip::Length() const { return data ? static_cast<float>(data->seconds) : 0.0f; }

// On an error `out` keeps its former clip; only an empty string clears it.
Result<void> FieldCodec<AudioClip>::Decode(const Value& v, AudioClip& out) {
    auto path = v.ToString();
    if (!path) return path.GetError();
    if (path.Value().empty()) {
        out = AudioClip();
        return Success();
    }
    auto clip = AudioClip::Load(path.Value());
    if (!clip) return clip.GetError();
    out = std::move(clip.Value());
    return Success();
}

Result<void> DecodeWholeSound(std::string_view contentPath) {
    auto bytes = Content::ReadBytes(contentPath);
    if (!bytes) return bytes.GetError();
    const std::vector<uint8_t>& b = bytes.Value();
    const std::string file = Content::Label(contentPath);
    if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) {
        if (auto intact = FileIntegrity::CheckOgg(b); !intact) return Error{file + ": " + intact.ErrorMessage()};
        int channels = 0;
        int rate = 0;
        short* samples = nullptr;
        const int frames = stb_vorbis_decode_memory(b.data(), static_cast<int>(b.size()), &channels, &rate, &samples);
        // Freed before the result is checked, so every return below is covered; `samples` is still
        // null if nothing was decoded, and free accepts that.
        std::free(samples);
        if (frames < 0) return Error{file + ": the Vorbis stream does not decode"};
        if (frames == 0) return Error{file + ": the Vorbis stream holds no sound"};
        return Success();
    }
    // For a WAV this is already the whole check, because SDL loads all the samples to report their
    // size.
    auto seconds = SoundSeconds(b);
    if (!seconds) return Error{file + ": " + seconds.ErrorMessage()};
    return Success();
}

std::vector<std::string> LoadedClipPaths() {
    const std::string prefix = CacheKey("");
    std::vector<std::string> paths;
    for (const auto& [key, entry] : Cache()) {
        if (entry.data && key.starts_with(prefix)) paths.push_back(entry.data->path);
    }
    return paths;
}

}  // namespace hg
