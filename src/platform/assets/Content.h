#pragma once
// Content: read-only game data under the content folder (scenes, templates,
// animator controllers, UI layouts, audio, textures, fonts, config). Every read goes
// through here (SDL's file streams underneath), so the same code reads from an
// Android package's assets. A content path is relative ("scenes/level01.json") and
// can never leave the content folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace hg::Content {

// The folder content paths are read from (set at launch).
void SetRoot(std::string folder);
const std::string& Root();

// Checks a relative content path: no absolute paths, no "..", no empty parts,
// no backslashes. Returns the normalised relative path ("." parts dropped).
Result<std::string> Check(std::string_view relativePath);
// The full file path of a checked content path. On a folder on disk the file must
// exist and its real path (symbolic links resolved) must stay inside the real root.
Result<std::string> FullPath(std::string_view relativePath);
// How messages name a content file: "content/scenes/level01.json".
std::string Label(std::string_view relativePath);

Result<std::string> ReadText(std::string_view relativePath);
Result<std::vector<uint8_t>> ReadBytes(std::string_view relativePath);
bool Exists(std::string_view relativePath);
// Content files directly in a content folder ("" is the root) whose names end with
// `suffix`, as sorted content paths ("templates/thug.json"); empty for a missing folder.
// With `includeSubfolders`, the files of every folder below it too
// ("templates/enemies/thug.json").
std::vector<std::string> List(std::string_view relativeFolder, std::string_view suffix,
                              bool includeSubfolders = false);

}  // namespace hg::Content
