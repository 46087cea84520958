#pragma once
// DisableAllMeshes: before its first frame it stops every renderer on its object and
// its descendants (inactive ones included) from drawing. The objects stay active:
// colliders and behaviours go on.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class Renderer;

class DisableAllMeshes : public Behaviour {
public:
    std::vector<Ref<Renderer>> renderers;  // gathered before the first frame

    void OnFirstFrame() override;

    static void Describe(TypeInfo<DisableAllMeshes>& t);
};

}  // namespace hg
