#pragma once
// AnimationSystem: the animation module's part in the frame loop. Every live
// animator advances once per frame in the animation step, in scene order, by that
// frame's game time (so at time scale 0 they all stand still).
#include <vector>

#include "platform/core/Subsystem.h"

namespace hg {

class Animator;

class AnimationSystem final : public Subsystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;

    void Animate(float gameSeconds) override;

    // The running engine's animation system, or nullptr when no engine runs.
    static AnimationSystem* Current();

private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);

    std::vector<Animator*> live;  // by Animator::Sequence
    std::vector<Animator*> walk;  // this frame's copy of `live`; animators may come and go meanwhile
};

}  // namespace hg
