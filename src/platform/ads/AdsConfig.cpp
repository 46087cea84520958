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
#include <initializer_list>

#include "platform/ads/internal/AdNetworkSystem.h"
#include "platform/assets/Content.h"

namespace hg {
namespace {

// Reads single settings out of a parsed object and turns each fault into a line in the caller's
// list instead of stopping. A setting is written to `out` only once its value has passed the
// check, so a missing or bad one keeps the value the struct started with, and one run can report
// several faults.
class ConfigReader {
public:
    explicit ConfigReader(std::vector<std::string>& problems) : problems(problems) {}

    // `where` is the path inside the file. A bad value is reported at its own path, such as
    // "/first/appId", and a missing one at its parent's.
    void Problem(const std::string& where, const std::string& what) {
        problems.push_back(Content::Label(kAdsConfigPath) + ": " + where + ": " + what);
    }

    // The object under `key`, or nullptr (a problem) when it is missing or no object.
    const Value* Object(const Value& parent, const std::string& where, const char* key) {
        const Value* v = Member(parent, where, key);
        if (v && v->Kind() != ValueKind::Record) {
            Problem(where + "/" + key, "expects an object, got " + v->Describe());
            return nullptr;
        }
        // Null here means that Member has already reported the missing key, so callers just skip
        // the block without adding a second problem.
        return v;
    }

    void String(const Value& parent, const std::string& where, const char* key, std::string& out) {
        const Value* v = Member(parent, where, key);
        if (!v) return;
        auto text = v->ToString();
        // An empty string is refused like a wrong type, so an identifier left blank in the file
        // shows up as a problem.
        if (!text || text->empty()) {
            Problem(where + "/" + key, "expects a non-empty string, got " + v->Describe());
            return;
        }
        out = std::move(text.Value());
    }

    void Bool(const Value& parent, const std::string& where, const char* key, bool& out) {
        const Value* v = Member(parent, where, key);
        if (!v) return;
        auto flag = v->ToBool();
        if (!flag) {
            Problem(where + "/" + key, "expects true or false, got " + v->Describe());
            return;
        }
        out = *flag;
    }

    // Seconds from 0 up to an hour (`positive`: above 0).
    void Seconds(const Value& parent, const std::string& where, const char* key, float& out, bool positive) {
        const Value* v = Member(parent, where, key);
        if (!v) return;
        auto seconds = v->ToFloat();
        // A value that is no number becomes -1, so it fails the range check below and shares its
        // message.
        const float s = seconds ? *seconds : -1;
        // Both ends count as valid unless `positive` is set: 0 passes for "loadSeconds" but not
        // for "closeSeconds", and 3600 passes for both.
        if (s < 0 || s > 3600 || (positive && s == 0)) {
            Problem(where + "/" + key, std::string("expects seconds ") + (positive ? "above 0" : "from 0") +
                                           " up to 3600, got " + v->Describe());
            return;
        }
        out = s;
    }

    // Catches misspelled settings. With "loadSecond" in place of "loadSeconds" the list gets two
    // lines, one for the unknown key and one for the missing key. `object` must already be known
    // to be a record, because the result of ToRecord is dereferenced without a check.
    void KnownKeys(const Value& object, const std::string& where, std::initializer_list<const char*> known) {
        for (const auto& [key, value] : **object.ToRecord()) {
            bool found = false;
            for (const char* k : known) found = found || key == k;
            if (!found) Problem(where + "/" + Content::PointerPart(key), "is not a setting of the ad networks");
        }
    }

    // Reads the fill and load time of one full-screen kind. The two are checked separately, so a
    // bad "fill" does not keep "loadSeconds" from being read.
    void Kind(const Value& network, const std::string& where, const char* key, AdKindConfig& out) {
        const Value* kind = Object(network, where, key);
        if (!kind) return;
        std::string at = where + "/" + key;
        KnownKeys(*kind, at, {"fill", "loadSeconds"});
        Bool(*kind, at, "fill", out.fill);
        Seconds(*kind, at, "loadSeconds", out.loadSeconds, false);
    }

private:
    // The common lookup behind the typed readers. A missing key is reported at the parent's path:
    // without "fill" the problem stands at "/first/interstitial". The root's path is the empty
    // string, so it is printed as "/".
    const Value* Member(const Value& parent, const std::string& where, const char* key) {
        const Value* v = parent.Field(key);
        if (!v) Problem(where.empty() ? "/" : where, std::string("\"") + key + "\" is missing");
        return v;
    }

    // Refers to the caller's list, which must outlive the reader.
    std::vector<std::string>& problems;
};

// A missing or malformed "adUnits" costs only the four unit names; the settings of both ad kinds
// are still read after it.
void ReadFirst(ConfigReader& r, const Value& first, AdsConfig::First& out) {
    const std::string at = "/first";
    r.KnownKeys(first, at, {"appId", "adUnits", "interstitial", "rewarded"});
    r.String(first, at, "appId", out.appId);
    if (const Value* units = r.Object(first, at, "adUnits")) {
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

void ReadSecond(ConfigReader& r, const Value& second, AdsConfig::Second& out) {
    const std::string at = "/second";
    r.KnownKeys(second, at, {"gameIds", "placements", "interstitial", "rewarded"});
    if (const Value* ids = r.Object(second, at, "gameIds")) {
        r.KnownKeys(*ids, at + "/gameIds", {"android", "iPhone"});
        r.String(*ids, at + "/gameIds", "android", out.androidGameId);
        r.String(*ids, at + "/gameIds", "iPhone", out.iPhoneGameId);
    }
    // Placement names are free, so there is no KnownKeys call here; the value alone decides the
    // kind.
    if (const Value* placements = r.Object(second, at, "placements")) {
        for (const auto& [name, kind] : **placements->ToRecord()) {
            const std::string where = at + "/placements/" + Content::PointerPart(name);
            // Comparing whole values means that something other than a string, such as true,
            // matches neither kind and ends up in the problem below. Such a placement stays out of
            // the map, and a later load of it fails with InvalidArgument.
            if (kind == Value("interstitial")) {
                out.placements[name] = AdKind::Interstitial;
            } else if (kind == Value("rewarded")) {
                out.placements[name] = AdKind::Rewarded;
            } else {
                r.Problem(where, "expects \"interstitial\" or \"rewarded\", got " + kind.Describe());
            }
        }
    }
    r.Kind(second, at, "interstitial", out.interstitial);
    r.Kind(second, at, "rewarded", out.rewarded);
}

}  // namespace

// Returns a config whatever happens; the caller learns of faults only from lines added to
// `problems`. Text that is not JSON, or whose root is no object, gives one line and an untouched
// default config.
AdsConfig ParseAdsConfig(std::string_view text, std::vector<std::string>& problems) {
    AdsConfig config;
    ConfigReader r(problems);
    auto parsed = Content::ParseJson(text, Content::Label(kAdsConfigPath));
    if (!parsed) {
        problems.push_back(parsed.ErrorMessage());
        return config;
    }
    const Value& root = parsed.Value();
    if (root.Kind() != ValueKind::Record) {
        r.Problem("/", "expects an object, got " + root.Describe());
        return config;
    }
    // The root's path is passed as "" because the readers add "/" and the key themselves: the
    // result is "/closeSeconds", where "/" would give "//closeSeconds".
    r.KnownKeys(root, "", {"closeSeconds", "first", "second"});
    r.Seconds(root, "", "closeSeconds", config.closeSeconds, true);
    if (const Value* first = r.Object(root, "", "first")) ReadFirst(r, *first, config.first);
    if (const Value* second = r.Object(root, "", "second")) ReadSecond(r, *second, config.second);
    return config;
}

// An unreadable file is one more problem, not a failure: the caller still gets a default config.
AdsConfig LoadAdsConfig(std::vector<std::string>& problems) {
    auto text = Content::ReadText(kAdsConfigPath);
    if (!text) {
        problems.push_back(text.ErrorMessage());
        return AdsConfig{};
    }
    return ParseAdsConfig(text.Value(), problems);
}

}  // namespace hg
