#pragma once
// FuzzContent: a content folder and a headless engine reading it, made once for a whole
// fuzzing run; each input is written over one file in it before the loader reads it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace hg {

class FuzzContent {
public:
    FuzzContent() : root(MakeFolder("content")), data(MakeFolder("data")) {
        EngineOptions options;
        options.contentDir = root.string();
        options.dataDir = data.string();
        engine = std::make_unique<Engine>(options);
    }
    ~FuzzContent() {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        std::filesystem::remove_all(data, ignored);
    }
    FuzzContent(const FuzzContent&) = delete;
    FuzzContent& operator=(const FuzzContent&) = delete;

    // Writes the input as the content file at `path` and returns `path`.
    std::string Write(const std::string& path, const uint8_t* bytes, size_t size) const {
        const std::filesystem::path full = root / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes),
                                                                       static_cast<std::streamsize>(size));
        return path;
    }

    // A folder for files beside the content; the same for the whole run.
    const std::filesystem::path& DataFolder() const { return data; }

private:
    static std::filesystem::path MakeFolder(const char* what) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("hg-fuzz-" + std::string(what) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }

    std::filesystem::path root;
    std::filesystem::path data;
    std::unique_ptr<Engine> engine;
};

}  // namespace hg
