#pragma once
// StateBehaviour: code attached to a state of an animator controller. The
// controller file names the type and its field values (see AnimatorController.h);
// every animator that runs the controller gets its own instance for each state
// that lists it, made when the animator starts and owned by it until it goes or
// changes controller. A state behaviour is not a scene object's component: it
// reaches the scene through the Animator it is handed.
//
//     class MeleeWindow : public StateBehaviour {
//     public:
//         float startDamage = 0;
//         void OnStateUpdate(Animator& a, const AnimatorStateInfo& s, int layer) override;
//         static void Describe(TypeInfo<MeleeWindow>& t) {
//             t.base<StateBehaviour>().field("startDamage", &MeleeWindow::startDamage);
//         }
//     };
//     HG_REGISTER_STATE_BEHAVIOUR(MeleeWindow)   // in the .cpp, at namespace scope
//
// Timing: OnStateEnter when its state becomes current (or the destination of a
// transition), OnStateUpdate on every advance of the animator while the state
// plays (also while it fades out or in), OnStateExit when it stops playing. All
// three run in the animator's advance (frame-loop animation step); a Play or
// CrossFade from game code is heard on the animator's next advance.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/TypeRegistry.h"

namespace hg {

class Animator;

// One state of one layer as it plays.
struct AnimatorStateInfo {
    std::string_view name;       // empty when there is no such state; lives as long as the process
    uint32_t nameHash = 0;       // AnimatorStateInfo::Hash(name)
    float normalizedTime = 0;    // passes of the clip: 0 at the start, 1 at the end of the first
                                 // pass; keeps rising (1.5 is halfway through a loop's second pass,
                                 // and past 1 a clip that does not loop holds its last pose)
    float length = 0;            // seconds of one pass at speed 1
    float speed = 1;             // the state's speed times its speed parameter
    bool loop = false;

    bool IsName(std::string_view stateName) const { return name == stateName; }
    // A stable hash of a state name (FNV-1a, 32 bits).
    static uint32_t Hash(std::string_view stateName);
};

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}

    static void Describe(TypeInfo<StateBehaviour>&) {}
};

// The state behaviour types controller files may name, by their registered type.
namespace StateBehaviours {
struct Maker {
    std::unique_ptr<StateBehaviour> (*make)() = nullptr;
    void* (*fieldsOf)(StateBehaviour*) = nullptr;  // the address the type's field setters expect
};
void Add(const TypeDesc& type, Maker maker);
const Maker* Find(const TypeDesc& type);
}  // namespace StateBehaviours

template <class T>
struct StateBehaviourRegistrar {
    StateBehaviourRegistrar() {
        static_assert(std::is_base_of_v<StateBehaviour, T>);
        StateBehaviours::Add(TypeDescOf<T>(),
                             {[]() -> std::unique_ptr<StateBehaviour> { return std::make_unique<T>(); },
                              [](StateBehaviour* b) -> void* { return static_cast<T*>(b); }});
    }
};

}  // namespace hg

// Registers a state behaviour type under its class name. Use once, in its .cpp.
#define HG_REGISTER_STATE_BEHAVIOUR(T) \
    HG_REGISTER_TYPE(T)                \
    static const ::hg::StateBehaviourRegistrar<T> hg_state_behaviour_registrar_##T;
