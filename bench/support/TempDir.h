#pragma once
// TempDir: a new empty folder under /tmp for one benchmark, removed when it goes.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace hg::bench {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "hg-bench") {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path;  // empty when it could not be made
};

}  // namespace hg::bench
