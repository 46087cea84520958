// content/config/ads.json: the test ad networks' identifiers, placements, fill and timing.
//
//   { "closeSeconds": 3,
//     "first": { "appId": "...",
//                "adUnits": { "banner": "...", "largeBanner": "...", "interstitial": "...", "rewarded": "..." },
//                "interstitial": { "fill": true, "loadSeconds": 1 },
//                "rewarded": { "fill": true, "loadSeconds": 1.5 } },
//     "second": { "gameIds": { "android": "...", "iPhone": "..." },
//                 "placements": { "Interstitial_Android": "interstitial", "Rewarded_Android": "rewarded" },
//                 "interstitial": { "fill": true, "loadSeconds": 1 },
//                 "rewarded": { "fill": true, "loadSeconds": 1 } } }
#include <nlohmann/json.hpp>

#include <initializer_list>

#include "platform/ads/internal/AdNetworkSystem.h"
#include "platform/assets/Content.h"

namespace hg {
namespace {

using Json = nlohmann::json;

class ConfigReader {
public:
    explicit ConfigReader(std::vector<std::string>& problems) : problems(problems) {}

    void Problem(const std::string& where, const std::string& what) {
        problems.push_back(Content::Label(kAdsConfigPath) + ": " + where + ": " + what);
    }

    // The object under `key`, or nullptr (a problem) when it is missing or no object.
    const Json* Object(const Json& parent, const std::string& where, const char* key) {
        const Json* v = Member(parent, where, key);
        if (v && !v->is_object()) {
            Problem(where + "/" + key, "expects an object, got " + Shown(*v));
            return nullptr;
        }
        return v;
    }

    void String(const Json& parent, const std::string& where, const char* key, std::string& out) {
        const Json* v = Member(parent, where, key);
        if (!v) return;
        if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
            Problem(where + "/" + key, "expects a non-empty string, got " + Shown(*v));
            return;
        }
        out = v->get<std::string>();
    }

    void Bool(const Json& parent, const std::string& where, const char* key, bool& out) {
        const Json* v = Member(parent, where, key);
        if (!v) return;
        if (!v->is_boolean()) {
            Problem(where + "/" + key, "expects true or false, got " + Shown(*v));
            return;
        }
        out = v->get<bool>();
    }

    // Seconds from 0 up to an hour (`positive`: above 0).
    void Seconds(const Json& parent, const std::string& where, const char* key, float& out, bool positive) {
        const Json* v = Member(parent, where, key);
        if (!v) return;
        double s = v->is_number() ? v->get<double>() : -1;
        if (!v->is_number() || s < 0 || s > 3600 || (positive && s == 0)) {
            Problem(where + "/" + key, std::string("expects seconds ") + (positive ? "above 0" : "from 0") +
                                           " up to 3600, got " + Shown(*v));
            return;
        }
        out = static_cast<float>(s);
    }

    void KnownKeys(const Json& object, const std::string& where, std::initializer_list<const char*> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found) Problem(where + "/" + it.key(), "is not a setting of the ad networks");
        }
    }

    void Kind(const Json& network, const std::string& where, const char* key, AdKindConfig& out) {
        const Json* kind = Object(network, where, key);
        if (!kind) return;
        std::string at = where + "/" + key;
        KnownKeys(*kind, at, {"fill", "loadSeconds"});
        Bool(*kind, at, "fill", out.fill);
        Seconds(*kind, at, "loadSeconds", out.loadSeconds, false);
    }

private:
    const Json* Member(const Json& parent, const std::string& where, const char* key) {
        auto it = parent.find(key);
        if (it == parent.end()) {
            Problem(where.empty() ? "/" : where, std::string("\"") + key + "\" is missing");
            return nullptr;
        }
        return &*it;
    }

    static std::string Shown(const Json& v) {
        std::string text = v.dump();
        return text.size() > 40 ? text.substr(0, 40) + "..." : text;
    }

    std::vector<std::string>& problems;
};

void ReadFirst(ConfigReader& r, const Json& first, AdsConfig::First& out) {
    const std::string at = "/first";
    r.KnownKeys(first, at, {"appId", "adUnits", "interstitial", "rewarded"});
    r.String(first, at, "appId", out.appId);
    if (const Json* units = r.Object(first, at, "adUnits")) {
        const std::string u = at + "/adUnits";
        r.KnownKeys(*units, u, {"banner", "largeBanner", "interstitial", "rewarded"});
        r.String(*units, u, "banner", out.bannerUnit);
        r.String(*units, u, "largeBanner", out.largeBannerUnit);
        r.String(*units, u, "interstitial", out.interstitialUnit);
        r.String(*units, u, "rewarded", out.rewardedUnit);
    }
    r.Kind(first, at, "interstitial", out.interstitial);
    r.Kind(first, at, "rewarded", out.rewarded);
}

void ReadSecond(ConfigReader& r, const Json& second, AdsConfig::Second& out) {
    const std::string at = "/second";
    r.KnownKeys(second, at, {"gameIds", "placements", "interstitial", "rewarded"});
    if (const Json* ids = r.Object(second, at, "gameIds")) {
        r.KnownKeys(*ids, at + "/gameIds", {"android", "iPhone"});
        r.String(*ids, at + "/gameIds", "android", out.androidGameId);
        r.String(*ids, at + "/gameIds", "iPhone", out.iPhoneGameId);
    }
    if (const Json* placements = r.Object(second, at, "placements")) {
        for (auto it = placements->begin(); it != placements->end(); ++it) {
            const std::string where = at + "/placements/" + it.key();
            if (*it == "interstitial") {
                out.placements[it.key()] = AdKind::Interstitial;
            } else if (*it == "rewarded") {
                out.placements[it.key()] = AdKind::Rewarded;
            } else {
                r.Problem(where, "expects \"interstitial\" or \"rewarded\", got " + it->dump());
            }
        }
    }
    r.Kind(second, at, "interstitial", out.interstitial);
    r.Kind(second, at, "rewarded", out.rewarded);
}

}  // namespace

AdsConfig ParseAdsConfig(std::string_view text, std::vector<std::string>& problems) {
    AdsConfig config;
    ConfigReader r(problems);
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        r.Problem("/", "is not valid JSON");
        return config;
    }
    if (!root.is_object()) {
        r.Problem("/", "expects an object");
        return config;
    }
    r.KnownKeys(root, "", {"closeSeconds", "first", "second"});
    r.Seconds(root, "", "closeSeconds", config.closeSeconds, true);
    if (const Json* first = r.Object(root, "", "first")) ReadFirst(r, *first, config.first);
    if (const Json* second = r.Object(root, "", "second")) ReadSecond(r, *second, config.second);
    return config;
}

AdsConfig LoadAdsConfig(std::vector<std::string>& problems) {
    auto text = Content::ReadText(kAdsConfigPath);
    if (!text) {
        problems.push_back(text.ErrorMessage());
        return AdsConfig{};
    }
    return ParseAdsConfig(text.Value(), problems);
}

}  // namespace hg
