/*
 * Reads three web addresses from a JSON file, checks them, and hands them out or opens them. The
 * getters go through Current, which keeps one result until the content root changes; the open
 * functions pass a getter's copy to Open together with its place in the file. The content check
 * calls Read directly, so it judges the file itself and not the kept result.
 */
#include "screens/StoreLinks.h"

#include "platform/app/Application.h"
#include "platform/assets/Content.h"
#include "platform/assets/ContentChecks.h"
#include "platform/core/Log.h"

namespace hg::StoreLinks {

namespace {
constexpr const char* kFile = "config/links.json";

struct Links {
    std::string gamePage, developerPage, privacyPolicy;
};

// All or nothing: the first missing, non-string or refused address ends the read with an error, so
// a good gamePage beside a broken privacyPolicy is not returned either.
Result<Links> Read() {
    auto json = Content::ReadJson(kFile);
    if (!json) return json.GetError();
    if (!json->ToRecord()) return Content::Problem(kFile, "", "expects an object, got " + json->Describe());
    Links links;
    for (auto [key, out] : {std::pair{"gamePage", &links.gamePage}, std::pair{"developerPage", &links.developerPage},
                            std::pair{"privacyPolicy", &links.privacyPolicy}}) {
        const std::string place = std::string("/") + key;
        const Value* address = json->Field(key);
        if (!address) return Content::Problem(kFile, place, "expects an address string, got nothing");
        auto text = address->ToString();
        if (!text) return Content::Problem(kFile, place, "expects an address string, got " + address->Describe());
        // The menus open it: an address the game would refuse to open is broken content.
        if (auto opens = Application::CheckAddress(*text); !opens) {
            return Content::Problem(kFile, place, opens.ErrorMessage() + ": " + address->Describe());
        }
        *out = std::move(text.Value());
    }
    return links;
}

// Read once per content folder.
const Links& Current() {
    static std::string root;
    static Links links;
    if (root != Content::Root()) {
        // Remembered before the read, so a broken file is logged once and its links stay empty
        // until the root changes, instead of being read again at each call.
        root = Content::Root();
        auto read = Read();
        if (!read) Log::Error(read.ErrorMessage());
        links = read ? read.Value() : Links{};
    }
    return links;
}

void Open(const std::string& address, std::string_view place) {
    if (address.empty()) {
        Log::Warning(Content::Problem(kFile, place, "not opened: the file gave no address (see its error when read)")
                         .message);
        return;
    }
    Application::OpenURL(address);
}

const ContentCheckRegistrar linksCheck("store links", [](std::vector<std::string>& problems) {
    if (auto read = Read(); !read) problems.push_back(read.ErrorMessage());
});
}  // namespace

// These return copies because Current overwrites its links when the content root changes.
std::string GamePage() { return Current().gamePage; }
std::string DeveloperPage() { return Current().developerPage; }
std::string PrivacyPolicy() { return Current().privacyPolicy; }

void OpenGamePage() { Open(GamePage(), "/gamePage"); }
void OpenDeveloperPage() { Open(DeveloperPage(), "/developerPage"); }
void OpenPrivacyPolicy() { Open(PrivacyPolicy(), "/privacyPolicy"); }

}  // namespace hg::StoreLinks
