#pragma once
// A panel item that toggles its own tween panel animation; the menus call PlayAnim on
// each item after that item's `delay`, so a row of items comes in staggered.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class PlayUIAnim : public Behaviour {
public:
    float delay = 0;  // seconds of game time callers wait before PlayAnim

    void PlayAnim();

    // Calls PlayAnim on the PlayUIAnim of each item after that item's delay; items
    // without one are skipped.
    static void PlayEachAfterItsDelay(const std::vector<Ref<SceneObject>>& items);

    static void Describe(TypeInfo<PlayUIAnim>& t);
};

}  // namespace hg
