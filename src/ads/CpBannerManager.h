#pragma once
// A cross-promotion banner: a picture picked at random from `banners` each time it is
// enabled; a tap opens the store link of the picture on show.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/UIImage.h"

namespace hg {

class CpBannerManager : public Behaviour {
public:
    Ref<UIImage> banner;
    std::vector<std::string> banners;  // content paths of the pictures
    std::vector<std::string> links;    // one store link per picture, same index
    std::string link;                  // of the picture on show; empty when it has none
    Ref<SceneObject> bannerAdParent;

    void EnableBanner();
    void DisableBanner();
    void BannerClick();
    void BannerClick(std::string link);

    static void Describe(TypeInfo<CpBannerManager>& t);
};

}  // namespace hg
