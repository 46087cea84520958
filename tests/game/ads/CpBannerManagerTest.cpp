/*
 * Checks the cross-promotion banner: opening it switches its parent object on, picks one of the
 * pictures and takes the link at the same position, and a tap opens that link. The pictures and
 * links are two parallel lists, so the tests also cover lists that do not match, both at run time
 * and in the content validator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "AdsGameScene.h"
#include "ads/CpBannerManager.h"
#include "platform/app/Application.h"
#include "platform/assets/ContentChecks.h"

namespace hg::test {
namespace {

struct BannerScene : AdsGameScene {
    SceneObject& parent = s.Object("CrossPromotion");
    UIImage& image = s.Object("Picture", &parent).Add<UIImage>();
    CpBannerManager& manager = s.Add<CpBannerManager>();

    BannerScene() {
        parent.SetActive(false);
        manager.banner = image;
        manager.bannerAdParent = parent;
        // The list of opened addresses is global and would otherwise still hold entries from an
        // earlier test.
        Application::ClearOpenedAddresses();
    }
};

TEST(CpBannerManager, EachOpeningPicksAPictureAndTheTapOpensThatPicturesLink) {
    BannerScene b;
    b.manager.banners = {"textures/promo_a.png", "textures/promo_b.png", "textures/promo_c.png"};
    b.manager.links = {"market://details?id=a.game", "market://details?id=b.game", "market://details?id=c.game"};
    std::set<std::string> shown;
    // With three pictures picked evenly, twelve equal picks in a row would come up about once in
    // 177,000 runs, so the check for more than one picture is practically stable.
    for (int i = 0; i < 12; ++i) {
        b.manager.EnableBanner();
        EXPECT_TRUE(b.parent.ActiveSelf());
        auto at = std::find(b.manager.banners.begin(), b.manager.banners.end(), b.image.sprite);
        ASSERT_NE(at, b.manager.banners.end()) << b.image.sprite;
        // The picture's position in its list is also the index of its link.
        EXPECT_EQ(b.manager.link, b.manager.links[at - b.manager.banners.begin()]);
        b.manager.BannerClick();
        EXPECT_EQ(Application::OpenedAddresses().back(), b.manager.link);
        shown.insert(b.image.sprite);
    }
    EXPECT_GT(shown.size(), 1u) << "the picture is chosen again at each opening";
    b.manager.DisableBanner();
    EXPECT_FALSE(b.parent.ActiveSelf());
}

// Without pictures the picking step is skipped and the old link stays. With a picture but no links
// the old link is dropped, so a tap cannot open the address of a picture shown earlier. The parent
// is switched on in both cases.
TEST(CpBannerManager, MissingPicturesOrLinksSkipTheirStepAndOpenNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> banners;
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {"no pictures", {}, {"market://details?id=a.game"}},
        {"no links", {"textures/promo_a.png"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BannerScene b;
        b.manager.banners = c.banners;
        b.manager.links = c.links;
        b.manager.link = "market://details?id=old.game";  // a picture shown before
        b.manager.EnableBanner();
        EXPECT_TRUE(b.parent.ActiveSelf());
        EXPECT_EQ(b.image.sprite, c.banners.empty() ? "" : c.banners[0]);
        EXPECT_EQ(b.manager.link, c.banners.empty() ? "market://details?id=old.game" : "");
        if (!c.banners.empty()) {
            b.manager.BannerClick();
            EXPECT_TRUE(Application::OpenedAddresses().empty());
        }
    }
}

TEST(CpBannerManager, TheValidatorReportsPicturesWithoutLinks) {
    // Uses the content folder directly and not AdsGameScene, because the scene files must be
    // written before the scene context is created from it.
    AdsContent content(kAdsConfig, "Available", true);
    std::filesystem::create_directories(content.root + "/scenes");
    std::ofstream(content.root + "/build.json") << R"({ "scenes": ["scenes/promo.json"] })";
    std::ofstream(content.root + "/scenes/promo.json") << R"({ "name": "Promo", "objects": [
        { "id": "a", "name": "Short", "components": [ { "type": "CpBannerManager",
            "banners": ["textures/a.png", "textures/b.png"], "links": ["market://details?id=a.game"] } ] },
        { "id": "b", "name": "Empty", "components": [ { "type": "CpBannerManager" } ] } ] })";
    SceneTestContext s(content.Options());
    std::vector<std::string> problems;
    EXPECT_FALSE(ValidateContent(problems).Ok());
    std::string all;
    // Joined into one text so that a failed check prints every reported problem.
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_NE(all.find("\"links\" has 1 entries for 2 banners"), std::string::npos) << all;
    EXPECT_NE(all.find("\"banners\" is empty"), std::string::npos) << all;
}

}  // namespace
}  // namespace hg::test
