#pragma once
// TempContent: a content folder of a test's own. An engine reads it when made with
// Options(); the folder goes when the TempContent does.
#include <filesystem>
#include <fstream>
#include <string>

#include "SceneTestContext.h"

namespace hg {

class TempContent {
public:
    explicit TempContent(const std::string& prefix = "hg-content") : root(MakeTempDir(prefix)) {}
    ~TempContent() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Writes a content file (folders made as needed) and returns its content path.
    std::string Write(const std::string& path, const std::string& text) const {
        const std::filesystem::path full = std::filesystem::path(root) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
        return path;
    }
    // Engine options reading this folder, with a fresh data folder.
    EngineOptions Options() const {
        EngineOptions o;
        o.contentDir = root;
        o.dataDir = MakeTempDir();
        return o;
    }

    const std::string root;
};

// A fixture's own content folder, as a base listed before the base that makes the
// engine reading it (bases are built in the order they are listed).
struct OwnContent {
    explicit OwnContent(const std::string& prefix) : content(prefix) {}
    TempContent content;
};

}  // namespace hg
