#pragma once
// UIDisabledMark: a mark (a lock on a locked mission card) that shows only while the
// button it sits on cannot be pressed. It shows and hides its own object's graphic
// after each frame's behaviours have run, following the nearest button at or above
// its object; without a button it stays hidden.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

class UIDisabledMark final : public Behaviour {
public:
    void OnEnable() override;
    void OnAfterFrame() override;

    static void Describe(TypeInfo<UIDisabledMark>& t);

private:
    void Follow();
};

}  // namespace hg
