#pragma once
// What the content validator asks of the clips: only the audio module includes this.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace hg {

// Reads every sample of the sound at a content path, as playing it would; an error
// names the file and what stops it. Loading a clip reads only its length.
Result<void> DecodeWholeSound(std::string_view contentPath);

// The content paths of every clip that loaded under the current content folder.
std::vector<std::string> LoadedClipPaths();

}  // namespace hg
