#include "screens/StoreLinks.h"

#include <nlohmann/json.hpp>

#include "platform/assets/Content.h"
#include "platform/assets/ContentChecks.h"
#include "platform/core/Log.h"

namespace hg::StoreLinks {

namespace {
constexpr const char* kFile = "config/links.json";

struct Links {
    std::string gamePage, developerPage, privacyPolicy;
};

Result<Links> Read() {
    auto text = Content::ReadText(kFile);
    if (!text) return text.GetError();
    auto json = nlohmann::json::parse(text.Value(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return Error{Content::Label(kFile) + ": not a JSON object"};
    Links links;
    for (auto [key, out] : {std::pair{"gamePage", &links.gamePage}, std::pair{"developerPage", &links.developerPage},
                            std::pair{"privacyPolicy", &links.privacyPolicy}}) {
        auto it = json.find(key);
        if (it == json.end() || !it->is_string()) {
            return Error{Content::Label(kFile) + ": /" + key + " expects an address string"};
        }
        *out = it->get<std::string>();
    }
    return links;
}

// Read once per content folder.
const Links& Current() {
    static std::string root;
    static Links links;
    if (root != Content::Root()) {
        root = Content::Root();
        auto read = Read();
        if (!read) Log::Error(read.ErrorMessage());
        links = read ? read.Value() : Links{};
    }
    return links;
}

const ContentCheckRegistrar linksCheck("store links", [](std::vector<std::string>& problems) {
    if (auto read = Read(); !read) problems.push_back(read.ErrorMessage());
});
}  // namespace

std::string GamePage() { return Current().gamePage; }
std::string DeveloperPage() { return Current().developerPage; }
std::string PrivacyPolicy() { return Current().privacyPolicy; }

}  // namespace hg::StoreLinks
