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
#include "platform/core/Value.h"

namespace hg::Content {

// The folder content paths are read from: the content folder of the running engine
// (EngineOptions::contentDir), for as long as it runs; empty with no engine running,
// when no content can be read.
const std::string& Root();

// Checks a relative content path: no absolute paths, no "..", no empty parts,
// no backslashes, no control characters. Returns the normalised relative path ("." parts dropped).
Result<std::string> Check(std::string_view relativePath);
// The full file path of a checked content path. On a folder on disk the file must
// exist and its real path (symbolic links resolved) must stay inside the real root.
Result<std::string> FullPath(std::string_view relativePath);
// How messages name a content file: the content folder as it was given, joined
// with the content path ("content/scenes/level01.json", "/tmp/mod/scenes/a.json").
std::string Label(std::string_view relativePath);
// The one form of a message about a place in a content file:
//     content/scenes/level01.json: /objects/3/name: expects a string, got 12
// `place` is a JSON pointer or "line 3, column 7"; an empty place is left out.
Error Problem(std::string_view relativePath, std::string_view place, std::string_view what);

Result<std::string> ReadText(std::string_view relativePath);
Result<std::vector<uint8_t>> ReadBytes(std::string_view relativePath);
bool Exists(std::string_view relativePath);
// Content files directly in a content folder ("" is the root) whose names end with
// `suffix`, as sorted content paths ("templates/thug.json"); empty for a missing folder.
// With `includeSubfolders`, the files of every folder below it too
// ("templates/enemies/thug.json").
std::vector<std::string> List(std::string_view relativeFolder, std::string_view suffix,
                              bool includeSubfolders = false);

// JSON content as a Value: objects become records (keys in file order), arrays
// lists, integers ints (beyond an int's range floats), other numbers floats.
// Refused with the file's label, line and column: a syntax error, nesting deeper
// than kMaxJsonDepth arrays and objects, a number beyond a float's range, a key
// given twice in one object.
constexpr int kMaxJsonDepth = 1000;
Result<Value> ReadJson(std::string_view relativePath);
// The same for text already read; messages name `label`.
Result<Value> ParseJson(std::string_view text, std::string_view label);

// Content text for a message, quoted as Value::Describe quotes a string: short, and
// with control characters escaped, so a content string can neither flood nor forge
// a log line.
std::string Quote(std::string_view text);
// A key as one part of a JSON pointer ("~" and "/" escaped as ~0 and ~1, a newline
// as \n, other control characters as \xNN), at most 64 characters and "...".
std::string PointerPart(std::string_view key);

}  // namespace hg::Content
