#pragma once
// AudioListener: the ears of the scene, usually on the main camera. A real device
// is heard only while at least one listener is enabled and active; sources keep
// their timing either way.
#include "platform/core/Behaviour.h"

namespace hg {

class AudioListener final : public Behaviour {
public:
    // Listeners enabled and active right now.
    static int LiveCount();

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<AudioListener>& t);
};

}  // namespace hg
