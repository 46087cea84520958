#pragma once
// AudioClip: a sound from content (a WAV file or an Ogg Vorbis file), read once
// per content path and kept for the run; copies share it. Its length is known on
// every device, the silent one included, so playback timing never depends on
// whether a sound device opened.
//
// In content and scenes a clip field holds its content path ("audio/click.wav");
// an empty string is no clip. A path that is missing or not a readable sound is
// an error of the file that names it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

struct AudioClipData;

class AudioClip {
public:
    AudioClip() = default;  // no clip: playing it plays nothing

    // The clip at a content path; an error names the file and what is wrong with it.
    static Result<AudioClip> Load(std::string_view contentPath);

    bool Empty() const { return data == nullptr; }
    const std::string& Path() const;  // empty for no clip
    float Length() const;             // seconds of one pass; 0 for no clip

    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data == b.data; }

private:
    std::shared_ptr<const AudioClipData> data;
};

template <>
struct FieldCodec<AudioClip> : SimpleCodec<AudioClip> {
    static constexpr ValueKind kind = ValueKind::String;
    static Value Encode(const AudioClip& v) { return Value(v.Path()); }
    static Result<void> Decode(const Value& v, AudioClip& out);
};

}  // namespace hg
