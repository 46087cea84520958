#pragma once
// GetPosition: keeps its object at `pos`'s world position every frame; its rotation
// is its own.
#include "platform/core/Core.h"

namespace hg {

class GetPosition : public Behaviour {
public:
    Ref<Transform> pos;  // what to stick to; empty: it stays where it is

    void OnFrame() override;

    static void Describe(TypeInfo<GetPosition>& t);
};

}  // namespace hg
