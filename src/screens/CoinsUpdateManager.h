#pragma once
// Labels that show the stored coin total, refreshed before the first frame and on
// UpdateCoins.
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/UILabel.h"

namespace hg {

class CoinsUpdateManager : public Behaviour {
public:
    std::vector<Ref<UILabel>> textBoxes;

    void OnFirstFrame() override;
    void UpdateCoins();

    static void Describe(TypeInfo<CoinsUpdateManager>& t);
};

}  // namespace hg
