/*
 * Finds, reads and lists files under the running engine's content folder, and refuses paths that
 * lead out of it. Check judges a relative path by its text alone and normalises it; FullPath then
 * joins it to the root and, where the root has a real path on disk, resolves symbolic links to see
 * that the target is still inside. ReadBytes, ReadText, Exists and List all go through FullPath
 * before they open or return a file. Failures come back as an Error, as false from Exists or as an
 * empty list from List.
 */
#include "platform/assets/Content.h"

#include <SDL_error.h>
#include <SDL_rwops.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"

namespace hg::Content {
namespace {

Error Refuse(std::string_view relativePath, std::string_view why) {
    return Error{"content path " + Quote(relativePath) + " " + std::string(why)};
}

// The real path of an existing file or folder, symbolic links resolved; empty when
// it does not exist. Content in an Android package has no real path on disk.
std::string RealPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, so it has to be released
    // with free and not delete.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool IsInside(const std::string& realPath, const std::string& realRoot) {
    if (realPath == realRoot) return true;
    // The closing slash makes the match end at a folder boundary: without it "/data/content2/a"
    // would count as inside "/data/content".
    const std::string prefix = realRoot.ends_with('/') ? realRoot : realRoot + "/";
    return realPath.starts_with(prefix);
}

// Closes the stream on every way out of a function, including the early error returns in
// ReadBytes.
struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RwHandle = std::unique_ptr<SDL_RWops, RwCloser>;

}  // namespace

// Asks for the current engine on each call instead of remembering a folder; with no engine running
// the root is empty, which FullPath reports as an error.
const std::string& Root() {
    static const std::string none;
    const Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->Options().contentDir : none;
}

namespace {
// `root` and `relativePath` joined by one slash.
std::string Join(std::string_view root, std::string_view relativePath) {
    while (root.size() > 1 && root.ends_with('/')) root.remove_suffix(1);
    return std::string(root) + "/" + std::string(relativePath);
}
}  // namespace

Result<std::string> Check(std::string_view relativePath) {
    if (relativePath.empty()) return Refuse(relativePath, "is empty");
    // The path is later handed on as a C string, which ends at the first NUL, so the file opened
    // would not be the path checked here.
    if (relativePath.find('\0') != std::string_view::npos) return Error{"a content path holds a NUL byte"};
    if (relativePath.find('\\') != std::string_view::npos) return Refuse(relativePath, "holds a backslash");
    // Messages name content paths: one with a newline could forge a log line.
    for (char c : relativePath) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return Refuse(relativePath, "holds a control character");
    }
    if (relativePath.front() == '/') return Refuse(relativePath, "is absolute");
    std::string normalised;
    size_t start = 0;
    // The test is <= so that a closing slash gives one more, empty part: "ui/" is refused, while
    // "ui" ends the loop with start one past the size.
    while (start <= relativePath.size()) {
        size_t end = relativePath.find('/', start);
        if (end == std::string_view::npos) end = relativePath.size();
        std::string_view part = relativePath.substr(start, end - start);
        if (part.empty()) return Refuse(relativePath, "has an empty part");
        // Refused wherever it stands, even where the path would stay inside, as in "a/../b".
        if (part == "..") return Refuse(relativePath, "leaves the content folder");
        // A drive ("C:") or a scheme ("file:") in front would name a place outside.
        if (start == 0 && part.find(':') != std::string_view::npos) {
            return Refuse(relativePath, "is absolute");
        }
        // Parts that are "." are dropped: "./ui/./a.png" becomes "ui/a.png".
        if (part != ".") {
            if (!normalised.empty()) normalised += '/';
            normalised += part;
        }
        start = end + 1;
    }
    if (normalised.empty()) return Refuse(relativePath, "names the content folder itself");
    return normalised;
}

Result<std::string> FullPath(std::string_view relativePath) {
    auto checked = Check(relativePath);
    if (!checked) return checked.GetError();
    const std::string& root = Root();
    if (root.empty()) return Error{Label(checked.Value()) + ": no content folder is set"};
    std::string full = Join(root, checked.Value());

    const std::string realRoot = RealPath(root);
    // With no real path for the root, links cannot be resolved, so the joined path is returned
    // without a test that it exists; a missing file then shows when it is opened.
    if (realRoot.empty()) return full;
    const std::string realFull = RealPath(full);
    if (realFull.empty()) return Error{Label(checked.Value()) + ": not found"};
    if (!IsInside(realFull, realRoot)) {
        return Error{Label(checked.Value()) + ": leads outside the content folder"};
    }
    // Returns the joined path, not the resolved one; resolving serves only the test above.
    return full;
}

std::string Label(std::string_view relativePath) {
    const std::string& root = Root();
    return root.empty() ? std::string(relativePath) : Join(root, relativePath);
}

Result<std::vector<uint8_t>> ReadBytes(std::string_view relativePath) {
    auto full = FullPath(relativePath);
    if (!full) return full.GetError();
    // Check cannot fail here, since FullPath has already accepted the same path, so its result is
    // used without a test.
    const std::string label = Label(*Check(relativePath));
    RwHandle rw(SDL_RWFromFile(full.Value().c_str(), "rb"));
    if (!rw) return Error{label + ": cannot be opened (" + SDL_GetError() + ")"};

    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    for (bool first = true;; first = false) {
        // A read of 0 means either the end or a failure, and only the error text tells them apart.
        // An older message left in SDL would make a normal end look like a failure.
        SDL_ClearError();
        const size_t got = SDL_RWread(rw.get(), chunk, 1, sizeof chunk);
        if (got == 0) {
            // A folder opens like a file on some systems and fails on its first read.
            const char* problem = SDL_GetError();
            if (problem && *problem) return Error{label + ": cannot be read (" + problem + ")"};
            break;
        }
        // The size is trusted only once the stream has given data: a folder reports any size.
        if (first) {
            const Sint64 size = SDL_RWsize(rw.get());
            // The size only reserves room. The loop decides how much is read, so an unknown or
            // wrong size does not change the result.
            if (size > 0) bytes.reserve(static_cast<size_t>(size));
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

Result<std::string> ReadText(std::string_view relativePath) {
    auto bytes = ReadBytes(relativePath);
    if (!bytes) return bytes.GetError();
    return std::string(bytes.Value().begin(), bytes.Value().end());
}

bool Exists(std::string_view relativePath) {
    auto full = FullPath(relativePath);
    if (!full) return false;
    RwHandle rw(SDL_RWFromFile(full.Value().c_str(), "rb"));
    return rw != nullptr;
}

// An empty folder name means the content root. The returned paths are relative to that root, not
// to the folder asked for, so they can go straight to ReadBytes; an empty suffix matches every
// name.
std::vector<std::string> List(std::string_view relativeFolder, std::string_view suffix, bool includeSubfolders) {
    std::string folder;
    std::string prefix;
    if (relativeFolder.empty()) {
        folder = Root();
        if (folder.empty()) return {};
    } else {
        auto checked = Check(relativeFolder);
        if (!checked) return {};
        auto full = FullPath(checked.Value());
        if (!full) return {};
        folder = full.Value();
        prefix = checked.Value() + "/";
    }

    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(suffix) || !entry.is_regular_file(error)) continue;
        // A link inside the folder may still point out of the content folder.
        if (!FullPath(prefix + name)) continue;
        paths.push_back(prefix + name);
    }
    if (includeSubfolders) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (!entry.is_directory(error)) continue;
            // The call checks the subfolder's path again through FullPath, so a linked folder that
            // leads outside adds nothing.
            for (std::string& path : List(prefix + entry.path().filename().string(), suffix, true)) {
                paths.push_back(std::move(path));
            }
        }
    }
    // Directory order is unspecified, and the subfolders' files were appended after this folder's
    // own. Sorting the whole list gives the same order on each call, with "a.txt" before
    // "a/b.txt".
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace hg::Content
