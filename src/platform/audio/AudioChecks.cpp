// What the content validator checks of audio content: every sound file in
// content/audio reads as a clip. Clip fields of scenes and templates are checked
// as they are read (a clip that does not load fails its field).
#include "platform/assets/Content.h"
#include "platform/assets/ContentChecks.h"
#include "platform/audio/AudioClip.h"

namespace hg {
namespace {

void CheckSoundFiles(std::vector<std::string>& problems) {
    for (const char* suffix : {".wav", ".ogg"}) {
        for (const std::string& path : Content::List("audio", suffix)) {
            auto clip = AudioClip::Load(path);
            if (!clip) problems.push_back(clip.ErrorMessage());
        }
    }
}

const ContentCheckRegistrar soundFiles("audio", CheckSoundFiles);

}  // namespace
}  // namespace hg
