#pragma once
// TempContent: a content folder of a test's own, read from while it lives; the
// earlier content folder comes back when it goes.
#include <filesystem>
#include <fstream>
#include <string>

#include "SceneTestContext.h"
#include "platform/assets/Content.h"

namespace hg {

class TempContent {
public:
    explicit TempContent(const std::string& prefix = "hg-content")
        : root(MakeTempDir(prefix)), previous(Content::Root()) {
        Content::SetRoot(root);
    }
    ~TempContent() { Content::SetRoot(previous); }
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

private:
    const std::string previous;
};

}  // namespace hg
