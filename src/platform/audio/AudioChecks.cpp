// What the content validator checks of audio content: every sound file in
// content/audio, and every clip the scenes and templates name wherever it lies,
// reads to its last sample. A clip field naming a file that is missing or is no
// sound already fails as the field is read, naming the file and the place.
#include <set>

#include "platform/assets/Content.h"
#include "platform/assets/ContentChecks.h"
#include "platform/audio/internal/ClipFiles.h"

namespace hg {
namespace {

void CheckSoundFiles(std::vector<std::string>& problems) {
    std::set<std::string> paths;
    for (const char* suffix : {".wav", ".ogg"}) {
        for (std::string& path : Content::List("audio", suffix)) paths.insert(std::move(path));
    }
    for (std::string& path : LoadedClipPaths()) paths.insert(std::move(path));
    for (const std::string& path : paths) {
        if (auto decoded = DecodeWholeSound(path); !decoded) problems.push_back(decoded.ErrorMessage());
    }
}

const ContentCheckRegistrar soundFiles("audio", CheckSoundFiles);

}  // namespace
}  // namespace hg
