/*
 * Puts a randomly chosen picture on a banner image and opens the address paired with it on a tap.
 * EnableBanner leaves that address in `link`, and the tap without arguments reads it back from
 * there, so a tap follows the latest pick. The content check at the end reports picture and link
 * lists that cannot be paired.
 */
#include "ads/CpBannerManager.h"

#include "platform/app/Application.h"
#include "platform/assets/ContentChecks.h"

namespace hg {

void CpBannerManager::EnableBanner() {
    if (bannerAdParent) bannerAdParent->SetActive(true);
    if (banners.empty()) return;
    // The empty list has already returned, so there is an index to pick. The code relies on the
    // upper bound being left out: three pictures ask for Range(0, 3) and index 0 to 2.
    const size_t index = static_cast<size_t>(Random::Range(0, static_cast<int>(banners.size())));
    if (banner) {
        banner->overrideSprite.clear();
        banner->sprite = banners[index];
        // Sized after the new picture is set, so the size follows this picture and not the one
        // before.
        banner->SetNativeSize();
    }
    // A picture without a link opens nothing rather than the last picture's link.
    link = index < links.size() ? links[index] : std::string();
}

void CpBannerManager::DisableBanner() {
    if (bannerAdParent) bannerAdParent->SetActive(false);
}

void CpBannerManager::BannerClick() { BannerClick(link); }

// An empty address is ignored, which is what a picture without a link leaves in `link`.
void CpBannerManager::BannerClick(std::string address) {
    if (!address.empty()) Application::OpenURL(address);
}

void CpBannerManager::Describe(TypeInfo<CpBannerManager>& t) {
    // Operations are found by name alone, so only the tap on the picture on show is
    // reachable as "BannerClick"; BannerClick(link) serves code.
    t.base<Behaviour>()
        .field("banner", &CpBannerManager::banner)
        .field("banners", &CpBannerManager::banners)
        .field("links", &CpBannerManager::links)
        .field("link", &CpBannerManager::link)
        .field("bannerAdParent", &CpBannerManager::bannerAdParent)
        .method("EnableBanner", &CpBannerManager::EnableBanner)
        .method("DisableBanner", &CpBannerManager::DisableBanner)
        .method("BannerClick", static_cast<void (CpBannerManager::*)()>(&CpBannerManager::BannerClick));
}

HG_REGISTER_TYPE(CpBannerManager)

namespace {
void CheckBannerContent(const Component& component, std::vector<std::string>& problems) {
    const auto& m = static_cast<const CpBannerManager&>(component);
    if (m.banners.empty()) {
        problems.push_back("CpBannerManager: \"banners\" is empty, so the banner shows no picture");
    } else if (m.links.size() < m.banners.size()) {
        problems.push_back("CpBannerManager: \"links\" has " + std::to_string(m.links.size()) + " entries for " +
                           std::to_string(m.banners.size()) + " banners");
    }
}
const ContentTypeCheckRegistrar bannerContent("CpBannerManager", CheckBannerContent);
}  // namespace

}  // namespace hg
