#pragma once
// Animator: runs an animator controller (a state machine per layer, see
// AnimatorController.h) for its object. It advances in the frame loop's animation
// step, by seconds of game time times `speed`, in scene order; a disabled animator,
// or one whose object is inactive, stands still and keeps its states and parameters.
//
// Names the controller lacks (a parameter, a state, a layer) make the call do
// nothing; each such name is logged once per controller as a warning.
// Animation events call their operation on every behaviour of this object
// (Behaviour::SendToObject), at most once per pass each, in time order; a frame
// long enough to span whole passes fires each event once.
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/StateBehaviour.h"
#include "platform/core/Behaviour.h"

namespace hg {

class Animator final : public Behaviour {
public:
    // Multiplies the speed of every state; 0 holds every layer where it is.
    float speed = 1;
    // Whether movement comes from the animation (read by the character movers); the
    // animator itself moves nothing.
    bool applyRootMotion = false;

    Animator();
    ~Animator() override;

    // The controller's content path ("animators/door.json"); empty: none. Setting it
    // starts every layer over at its default state with default parameters.
    const std::string& Controller() const { return controllerPath; }
    void SetController(std::string contentPath);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // also tells whether a trigger is set
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // A trigger stays set until a transition that tests it is taken (which unsets it)
    // or until ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    static constexpr float kFromStart = -std::numeric_limits<float>::infinity();

    // Switches `layer` (-1: the first layer that has the state) to `state` at once,
    // ending any transition. With kFromStart a state already playing on that layer
    // goes on undisturbed; otherwise it starts at `normalizedTime`.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kFromStart);
    // Fades to `state` over `normalizedDuration` (a fraction of the current state's
    // length; 0 is a Play). The destination starts at `normalizedTime` (kFromStart: 0).
    // With kFromStart, fading to the state that already plays or is faded to changes
    // nothing. A fade already running gives way: its destination stops.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTime = kFromStart);

    // The layer's current state; while a transition fades it is the state being left.
    // A layer the controller lacks gives an empty info.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    // The state a transition fades to; empty when none.
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    int LayerCount() const;
    int GetLayerIndex(std::string_view layerName) const;  // -1 when the controller lacks it
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);          // clamped to 0..1

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<Animator>& t);

private:
    friend class AnimationSystem;
    struct Impl;

    // One step of every layer by `gameSeconds` (already scaled by time scale).
    void Advance(float gameSeconds);
    uint64_t Sequence() const { return sequence; }

    // Entry points for content and scenarios.
    std::string BaseStateName() const;
    void PlayBaseState(const std::string& state) {
        if (!state.empty()) Play(state, 0);
    }
    void PlayByName(const std::string& state) { Play(state); }
    void SetBoolByName(const std::string& name, bool value) { SetBool(name, value); }
    void SetIntegerByName(const std::string& name, int value) { SetInteger(name, value); }
    void SetFloatByName(const std::string& name, float value) { SetFloat(name, value); }
    void SetTriggerByName(const std::string& name) { SetTrigger(name); }
    void ResetTriggerByName(const std::string& name) { ResetTrigger(name); }

    std::string controllerPath;
    uint64_t sequence = 0;  // creation order, which is scene order
    std::unique_ptr<Impl> impl;
};

}  // namespace hg
