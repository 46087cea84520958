#pragma once
// A loaded animator controller, as the animation module reads it. Private to
// src/platform/animation; the file format is documented in AnimatorController.h.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace hg::anim {

enum class ParamKind : uint8_t { Bool, Int, Float, Trigger };

const char* ParamKindName(ParamKind kind);

struct ParamDef {
    std::string name;
    ParamKind kind = ParamKind::Bool;
    bool defaultBool = false;
    int defaultInt = 0;
    float defaultFloat = 0;
};

enum class Test : uint8_t { True, False, Greater, Less, Equals, NotEquals, Set };

struct ConditionDef {
    int parameter = 0;
    ParamKind kind = ParamKind::Bool;  // of the parameter
    Test test = Test::True;
    float value = 0;
};

struct TransitionDef {
    int to = 0;
    std::vector<ConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    float duration = 0;  // fraction of the source state's length
    float offset = 0;
    bool toSelf = false;
};

struct EventDef {
    float time = 0;
    std::string call;
    Value arg;
};

struct BehaviourDef {
    const TypeDesc* type = nullptr;
    const StateBehaviours::Maker* maker = nullptr;
    std::vector<std::pair<const FieldDesc*, Value>> fields;
};

struct StateDef {
    std::string name;
    uint32_t hash = 0;
    float length = 1;
    bool loop = false;
    float speed = 1;
    int speedParameter = -1;
    std::vector<EventDef> events;  // by time
    std::vector<BehaviourDef> behaviours;
    std::vector<TransitionDef> transitions;
};

struct LayerDef {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    int firstState = 0;  // index of this layer's first state among all the controller's states
    std::vector<StateDef> states;
    std::vector<TransitionDef> anyState;

    int FindState(std::string_view stateName) const;
};

// What an advance reads of a state every frame, packed beside the controller's other
// states (ControllerData::steps, by controller-wide state index) so that a crowd of
// animators walks a few contiguous arrays instead of the definitions above.
struct StateStep {
    // 1 / length, worked out once: a division in every advance of every layer would
    // hold up the crowd's step. Exact for a state at speed 1.
    double perLength = 1;
    float length = 1;
    float speed = 1;
    // Its speed parameter's index; without one, the index past the parameters, where an
    // animator keeps a constant 1, so that every advance multiplies alike.
    uint32_t speedSlot = 0;
    uint32_t firstTransition = 0;  // into ControllerData::stepTransitions
    uint32_t transitionCount = 0;
    bool loop = false;
    bool hasEvents = false;
    bool hasBehaviours = false;
    bool timed = false;  // a transition out of it, or from its layer's "Any State", has an exit time
};

struct TransitionStep {
    int to = 0;
    uint32_t firstCondition = 0;  // into ControllerData::stepConditions
    uint32_t conditionCount = 0;
    float exitTime = 0;
    float duration = 0;
    float offset = 0;
    bool hasExitTime = false;
    bool toSelf = false;
    bool testsTrigger = false;  // taking it unsets the triggers it tests
};

struct LayerStep {
    int firstState = 0;
    uint32_t firstAny = 0;  // its "Any State" transitions in ControllerData::stepTransitions
    uint32_t anyCount = 0;
};

// A name as the animator's per-frame lookup compares it: its length and its first and
// last bytes (eight each, overlapping; four each below eight bytes; below four, all of
// them). Equal keys are equal names up to 16 bytes; longer names compare their middles too.
struct NameKey {
    uint64_t head = 0;
    uint64_t tail = 0;
    size_t size = 0;

    [[gnu::always_inline]] static NameKey Of(std::string_view name) {
        NameKey key;
        key.size = name.size();
        const char* bytes = name.data();
        if (key.size >= 8) {
            std::memcpy(&key.head, bytes, 8);
            std::memcpy(&key.tail, bytes + key.size - 8, 8);
        } else if (key.size >= 4) {
            uint32_t head = 0, tail = 0;
            std::memcpy(&head, bytes, 4);
            std::memcpy(&tail, bytes + key.size - 4, 4);
            key.head = head;
            key.tail = tail;
        } else if (key.size > 0) {
            // The first, middle and last bytes are every byte of a name this short.
            auto byte = [bytes](size_t at) { return uint64_t{static_cast<uint8_t>(bytes[at])}; };
            key.head = byte(0) | byte(key.size / 2) << 8 | byte(key.size - 1) << 16;
        }
        return key;
    }
    bool operator==(const NameKey&) const = default;
};

struct ControllerData {
    std::string path;
    std::vector<ParamDef> parameters;
    std::vector<int> parametersByName;  // indices into `parameters`, sorted by name
    std::vector<LayerDef> layers;
    int stateCount = 0;  // over all layers

    // The packed copy of `layers` the animation step reads (PackSteps).
    std::vector<LayerStep> layerSteps;
    std::vector<StateStep> steps;
    std::vector<TransitionStep> stepTransitions;
    std::vector<ConditionDef> stepConditions;
    std::vector<NameKey> parameterKeys;  // by parameter
    bool hasBehaviours = false;  // some state has state behaviours
    bool callsOut = false;       // some state has state behaviours or animation events
    // Fills the packed arrays from `layers`; once the definitions are complete.
    void PackSteps();

    int FindParameter(std::string_view name) const;  // -1 when absent
};

// The controller at a content path, read once and kept for the run. A broken file
// logs its errors once and gives the same error on every later call.
Result<std::shared_ptr<const ControllerData>> LoadController(std::string_view contentPath);

}  // namespace hg::anim
