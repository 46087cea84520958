/*
 * Turns controller JSON into packed, shared, read-only data. LoadController looks in the cache and
 * on a miss goes through ReadFile to Reader, which checks the whole document, collects its
 * problems and, when there are none, flattens the result with PackSteps. ValidateController takes
 * the same reading path but bypasses the cache and the log. Names are resolved to indexes while
 * reading, so parameters come before layers, and a layer's states before its transitions. State
 * behaviour types must be added to the maker table before a controller that uses them is read.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>

#include "platform/animation/internal/ControllerData.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"

namespace hg {

// 32-bit FNV-1a: each byte is XORed in first and then multiplied, with unsigned arithmetic
// wrapping modulo 2^32. An empty name gives the start value 2166136261, and "a" gives 0xE40C292C.
// ReadState stores this hash with each state, so values computed elsewhere must use the same
// function to match.
uint32_t AnimatorStateInfo::Hash(std::string_view stateName) {
    uint32_t h = 2166136261u;
    for (char c : stateName) {
        // Where char is signed, a byte of 0x80 or above would widen to a negative int and flip the
        // upper 24 bits too, so a UTF-8 name would hash differently between platforms. The cast
        // prevents that.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

namespace StateBehaviours {
namespace {
// The map is a function-local static, built on first use, so Add can run from static initialisers
// in other source files whatever their order. Keys are addresses: a type is found only through the
// very TypeDesc object it was added with.
std::map<const TypeDesc*, Maker>& Makers() {
    static std::map<const TypeDesc*, Maker> makers;
    return makers;
}
}  // namespace

// Adding the same type again replaces its maker. A pointer Find returned earlier then sees the new
// maker, because the map entry stays in place.
void Add(const TypeDesc& type, Maker maker) { Makers()[&type] = maker; }

// Returns null for a type that was never added, which is how ReadBehaviour tells state behaviours
// from other registered types. The pointer survives later Adds, since std::map does not move its
// nodes.
const Maker* Find(const TypeDesc& type) {
    auto it = Makers().find(&type);
    return it == Makers().end() ? nullptr : &it->second;
}
}  // namespace StateBehaviours

namespace anim {

const char* ParamKindName(ParamKind kind) {
    switch (kind) {
        case ParamKind::Bool: return "bool";
        case ParamKind::Int: return "int";
        case ParamKind::Float: return "float";
        case ParamKind::Trigger: return "trigger";
    }
    // Reached only by a value outside the four kinds. The switch has no default, so compilers can
    // warn when a new kind is left out.
    return "?";
}

// The index counts within this layer, not across the controller, and -1 means not found. While a
// file is being read it sees only the states added so far, which is what ReadState's duplicate
// check relies on.
int LayerDef::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

// Binary search through parametersByName, which holds indexes sorted by name, so it works only
// once ReadParameters has filled and sorted that list. For parameters Open, Mode, Pace, Knock the
// list is 3, 1, 0, 2; searching "Open" lands on its third entry and returns 0, the position in the
// file.
int ControllerData::FindParameter(std::string_view name) const {
    auto it = std::lower_bound(parametersByName.begin(), parametersByName.end(), name,
                               [this](int index, std::string_view n) { return parameters[index].name < n; });
    if (it == parametersByName.end() || parameters[*it].name != name) return -1;
    return *it;
}

// Flattens the nested layers into arrays linked by first index and count. Each layer's firstState
// must already be set. State s of a layer ends up at steps[firstState + s]. Transitions are laid
// out per layer: the Any State ones, then those of each state in turn. A first layer with one Any
// State transition and two states with one each gives firstAny 0 and firstTransition 1 and 2.
// Everything is cleared first, so packing again does not duplicate entries.
void ControllerData::PackSteps() {
    layerSteps.clear();
    steps.clear();
    stepTransitions.clear();
    stepConditions.clear();
    parameterKeys.clear();
    for (const ParamDef& p : parameters) parameterKeys.push_back(NameKey::Of(p.name));
    hasBehaviours = false;
    callsOut = false;
    auto pack = [this](const TransitionDef& t) {
        TransitionStep step;
        step.to = t.to;
        // Taken before the loop below appends this transition's conditions, so that first index
        // and count together cover exactly those conditions.
        step.firstCondition = static_cast<uint32_t>(stepConditions.size());
        step.conditionCount = static_cast<uint32_t>(t.conditions.size());
        step.exitTime = t.exitTime;
        step.duration = t.duration;
        step.offset = t.offset;
        step.hasExitTime = t.hasExitTime;
        step.toSelf = t.toSelf;
        for (const ConditionDef& c : t.conditions) {
            stepConditions.push_back(c);
            step.testsTrigger = step.testsTrigger || c.kind == ParamKind::Trigger;
        }
        stepTransitions.push_back(step);
    };
    for (const LayerDef& layer : layers) {
        LayerStep l;
        l.firstState = layer.firstState;
        // Must be read before pack appends, for the same reason as firstCondition; the same holds
        // for each state's firstTransition further down.
        l.firstAny = static_cast<uint32_t>(stepTransitions.size());
        l.anyCount = static_cast<uint32_t>(layer.anyState.size());
        for (const TransitionDef& t : layer.anyState) pack(t);
        layerSteps.push_back(l);
        auto timed = [](const std::vector<TransitionDef>& list) {
            return std::any_of(list.begin(), list.end(), [](const TransitionDef& t) { return t.hasExitTime; });
        };
        const bool anyTimed = timed(layer.anyState);
        for (const StateDef& state : layer.states) {
            StateStep s;
            s.length = state.length;
            // ReadState refuses a length below 0.0001, so this never divides by zero. A length of
            // 0.5 gives 2, that is two passes per second at speed 1.
            s.perLength = 1.0 / static_cast<double>(state.length);
            s.speed = state.speed;
            // A state without a speed parameter gets the slot one past the last parameter: 4 when
            // there are four. Any array indexed by speedSlot therefore needs parameters.size() + 1
            // entries.
            s.speedSlot = static_cast<uint32_t>(state.speedParameter >= 0 ? state.speedParameter : parameters.size());
            s.loop = state.loop;
            s.hasEvents = !state.events.empty();
            s.hasBehaviours = !state.behaviours.empty();
            // Any State transitions can leave every state of the layer, so a single one with an
            // exit time marks all of the layer's states as timed, even those with no transitions
            // of their own.
            s.timed = anyTimed || timed(state.transitions);
            hasBehaviours = hasBehaviours || s.hasBehaviours;
            callsOut = callsOut || s.hasBehaviours || s.hasEvents;
            s.firstTransition = static_cast<uint32_t>(stepTransitions.size());
            s.transitionCount = static_cast<uint32_t>(state.transitions.size());
            for (const TransitionDef& t : state.transitions) pack(t);
            steps.push_back(s);
        }
    }
}

namespace {

// ReadState refuses a state with this name, so a "from" equal to it can only mean the Any State
// list. The comparison is exact, including case and the space.
constexpr std::string_view kAnyState = "Any State";
// A hostile file can hold a million mistakes; the first ones say enough.
constexpr size_t kMostProblemsPerFile = 100;

std::string Quoted(std::string_view s) { return Content::Quote(s); }

bool IsNumber(const Value& v) { return v.Kind() == ValueKind::Int || v.Kind() == ValueKind::Float; }

// Reads one controller file, collecting every problem with its JSON place.
class Reader {
public:
    explicit Reader(std::string path) : path(std::move(path)) {}

    // Returns null only after at least one error has been recorded; LoadController depends on that
    // when it takes the first one. Problems inside a layer or parameter do not stop the reading,
    // so one run reports as many as it can.
    std::shared_ptr<ControllerData> Read(const Value& root) {
        auto data = std::make_shared<ControllerData>();
        data->path = path;
        if (!Keys(root, "", {"parameters", "layers"})) return nullptr;
        // Has to precede the layers: speedParameter and conditions look their parameters up by
        // name and store the index.
        ReadParameters(root, *data);
        const ValueList* layers = Array(root, "layers", "", true);
        if (layers && layers->empty()) Fail("/layers", "a controller needs at least one layer");
        if (layers) {
            for (size_t i = 0; i < layers->size(); ++i) {
                ReadLayer((*layers)[i], "/layers/" + std::to_string(i), *data);
            }
        }
        // Appended directly, because Fail would merely count it once the list is full. With 250
        // problems the list holds 100 messages and then "150 more problems not shown".
        if (unshown > 0) errors.push_back(path + ": " + std::to_string(unshown) + " more problems not shown");
        if (!errors.empty()) return nullptr;
        // Running total of states: layers with 2 and 3 states get firstState 0 and 2, and
        // stateCount becomes 5. This comes before PackSteps, which copies firstState.
        int first = 0;
        for (LayerDef& layer : data->layers) {
            layer.firstState = first;
            first += static_cast<int>(layer.states.size());
        }
        data->stateCount = first;
        data->PackSteps();
        return data;
    }

    const std::string path;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

private:
    size_t unshown = 0;  // problems past kMostProblemsPerFile
    std::set<std::string, std::less<>> layerNames;
    // Records a problem and lets the caller carry on; it never throws. `where` is a JSON place
    // such as "/layers/0", and an empty one stands for the root and prints as "/".
    void Fail(const std::string& where, const std::string& what) {
        if (errors.size() >= kMostProblemsPerFile) {
            ++unshown;
            return;
        }
        errors.push_back(path + ": " + (where.empty() ? "/" : where) + ": " + what);
    }

    // False means only that the value is not an object, and the caller then gives it up. Unknown
    // keys are reported but still return true, so the remaining keys of the same object are
    // checked as well.
    bool Keys(const Value& object, const std::string& where, std::initializer_list<std::string_view> allowed) {
        if (object.Kind() != ValueKind::Record) {
            Fail(where, "expects an object, got " + object.Describe());
            return false;
        }
        for (const auto& [key, value] : **object.ToRecord()) {
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                Fail(where, "unknown key " + Quoted(key));
            }
        }
        return true;
    }

    static const Value* Member(const Value& object, const char* key) { return object.Field(key); }

    // Null stands for both an absent array and a value of the wrong kind. The wrong kind is always
    // reported, absence only when `required`; callers then simply skip the list.
    const ValueList* Array(const Value& object, const char* key, const std::string& where, bool required) {
        const Value* a = Member(object, key);
        if (!a) {
            if (required) Fail(where, "missing " + Quoted(key));
            return nullptr;
        }
        if (a->Kind() != ValueKind::List) {
            Fail(where + "/" + key, "expects an array");
            return nullptr;
        }
        return *a->ToList();
    }

    // A missing, non-text or empty value is reported here and comes back as an empty string.
    // Callers test for empty before looking the name up, so one mistake does not produce a second
    // "unknown" error.
    std::string String(const Value& object, const char* key, const std::string& where) {
        const Value* s = Member(object, key);
        if (!s) {
            Fail(where, "missing " + Quoted(key));
            return {};
        }
        auto text = s->ToString();
        if (!text || text->empty()) {
            Fail(where + "/" + key, "expects a name, got " + s->Describe());
            return {};
        }
        return std::move(text.Value());
    }

    // An absent key gives `fallback` silently, so a caller that requires the key must test for it
    // first, as the event time does. A bad value is reported and also gives `fallback`, which
    // keeps later code working with a value in range.
    float Number(const Value& object, const char* key, const std::string& where, float fallback, float min,
                 float max = INFINITY) {
        const Value* n = Member(object, key);
        if (!n) return fallback;
        if (!IsNumber(*n)) {
            Fail(where + "/" + key, "expects a number, got " + n->Describe());
            return fallback;
        }
        float v = *n->ToFloat();
        // Written as a negated range test so that NaN is refused too: every comparison with NaN is
        // false, and `v < min || v > max` would let it through.
        if (!(v >= min && v <= max)) {
            std::string range = std::isinf(max) ? "at least " + Number(min) : Number(min) + " to " + Number(max);
            Fail(where + "/" + key, "expects " + range + ", got " + n->Describe());
            return fallback;
        }
        return v;
    }

    static std::string Number(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

    bool Bool(const Value& object, const char* key, const std::string& where, bool fallback) {
        const Value* b = Member(object, key);
        if (!b) return fallback;
        auto flag = b->ToBool();
        if (!flag) {
            Fail(where + "/" + key, "expects true or false, got " + b->Describe());
            return fallback;
        }
        return *flag;
    }

    void ReadParameters(const Value& root, ControllerData& data) {
        const ValueList* params = Array(root, "parameters", "", false);
        if (!params) return;
        std::set<std::string, std::less<>> names;
        for (size_t i = 0; i < params->size(); ++i) {
            const Value& p = (*params)[i];
            std::string where = "/parameters/" + std::to_string(i);
            if (!Keys(p, where, {"name", "type", "default"})) continue;
            ParamDef def;
            def.name = String(p, "name", where);
            // A duplicate is reported but still added below, as is a parameter of unknown type.
            // Conditions that name it then still find it and do not add misleading "unknown
            // parameter" errors.
            if (!def.name.empty() && !names.insert(def.name).second) {
                Fail(where + "/name", "a second parameter named " + Quoted(def.name));
            }
            std::string type = String(p, "type", where);
            const Value* initial = Member(p, "default");
            if (type == "bool") {
                def.kind = ParamKind::Bool;
                def.defaultBool = Bool(p, "default", where, false);
            } else if (type == "int") {
                def.kind = ParamKind::Int;
                // Checked by kind rather than through Number, so that a fractional default is
                // refused instead of being cut to an integer.
                if (initial && initial->Kind() != ValueKind::Int) {
                    Fail(where + "/default", "expects an integer, got " + initial->Describe());
                } else if (initial) {
                    def.defaultInt = *initial->ToInt();
                }
            } else if (type == "float") {
                def.kind = ParamKind::Float;
                def.defaultFloat = Number(p, "default", where, 0, -INFINITY);
            } else if (type == "trigger") {
                def.kind = ParamKind::Trigger;
                if (initial) Fail(where + "/default", "a trigger starts unset and takes no default");
            } else if (!type.empty()) {
                Fail(where + "/type", "expects bool, int, float or trigger, got " + Quoted(type));
            }
            data.parameters.push_back(std::move(def));
        }
        // Sorts indexes instead of the parameters themselves, so that the indexes stored in states
        // and conditions keep meaning the file order. The ordering must stay the same as the one
        // FindParameter searches with.
        for (size_t i = 0; i < data.parameters.size(); ++i) data.parametersByName.push_back(static_cast<int>(i));
        std::sort(data.parametersByName.begin(), data.parametersByName.end(),
                  [&](int a, int b) { return data.parameters[a].name < data.parameters[b].name; });
    }

    void ReadLayer(const Value& l, const std::string& where, ControllerData& data) {
        LayerDef layer;
        if (!Keys(l, where, {"name", "weight", "defaultState", "states", "transitions"})) return;
        layer.name = String(l, "name", where);
        if (!layer.name.empty() && !layerNames.insert(layer.name).second) {
            Fail(where + "/name", "a second layer named " + Quoted(layer.name));
        }
        layer.weight = Number(l, "weight", where, 1, 0, 1);
        // States are read before defaultState and transitions because both refer to them by name;
        // a transition may thus name any state of its layer, wherever the file lists it.
        const ValueList* states = Array(l, "states", where, true);
        if (states && states->empty()) Fail(where + "/states", "a layer needs at least one state");
        if (states) {
            for (size_t i = 0; i < states->size(); ++i) {
                ReadState((*states)[i], where + "/states/" + std::to_string(i), data, layer);
            }
        }
        if (Member(l, "defaultState")) {
            std::string name = String(l, "defaultState", where);
            int index = layer.FindState(name);
            if (index < 0 && !name.empty()) Fail(where + "/defaultState", "unknown state " + Quoted(name));
            // Keeps the index from being negative when the name is unknown. The file has already
            // failed by then, so this fallback never reaches an animator.
            layer.defaultState = std::max(index, 0);
        }
        if (const ValueList* transitions = Array(l, "transitions", where, false)) {
            for (size_t i = 0; i < transitions->size(); ++i) {
                ReadTransition((*transitions)[i], where + "/transitions/" + std::to_string(i), data, layer);
            }
        }
        data.layers.push_back(std::move(layer));
    }

    void ReadState(const Value& s, const std::string& where, const ControllerData& data, LayerDef& layer) {
        if (!Keys(s, where, {"name", "length", "loop", "speed", "speedParameter", "events", "behaviours"})) return;
        StateDef state;
        state.name = String(s, "name", where);
        if (state.name == kAnyState) Fail(where + "/name", Quoted(kAnyState) + " is reserved for transitions");
        if (!state.name.empty() && layer.FindState(state.name) >= 0) {
            Fail(where + "/name", "a second state named " + Quoted(state.name) + " in this layer");
        }
        state.hash = AnimatorStateInfo::Hash(state.name);
        // The lower limit protects the division by length in PackSteps. The speed below may be 0
        // but not negative; a negative speed can only come from the speed parameter's value.
        state.length = Number(s, "length", where, 1, 1e-4f);
        state.loop = Bool(s, "loop", where, false);
        state.speed = Number(s, "speed", where, 1, 0);
        if (Member(s, "speedParameter")) {
            std::string name = String(s, "speedParameter", where);
            state.speedParameter = data.FindParameter(name);
            if (state.speedParameter < 0 && !name.empty()) {
                Fail(where + "/speedParameter", "unknown parameter " + Quoted(name));
            } else if (state.speedParameter >= 0 && data.parameters[state.speedParameter].kind != ParamKind::Float) {
                Fail(where + "/speedParameter", Quoted(name) + " is not a float parameter");
                state.speedParameter = -1;
            }
        }
        if (const ValueList* events = Array(s, "events", where, false)) {
            for (size_t i = 0; i < events->size(); ++i) {
                const Value& e = (*events)[i];
                std::string at = where + "/events/" + std::to_string(i);
                if (!Keys(e, at, {"time", "call", "arg"})) continue;
                EventDef event;
                // Reported separately because Number takes an absent key as its fallback, and the
                // event would quietly land at time 0.
                if (!Member(e, "time")) Fail(at, "missing \"time\"");
                event.time = Number(e, "time", at, 0, 0, 1);
                event.call = String(e, "call", at);
                if (const Value* arg = Member(e, "arg")) {
                    if (arg->Kind() == ValueKind::Bool || IsNumber(*arg) || arg->Kind() == ValueKind::String) {
                        event.arg = *arg;
                    } else {
                        Fail(at + "/arg", "expects a bool, a number or a string, got " + arg->Describe());
                    }
                }
                // Only a warning: the controller still loads. LoadController drops warnings, so
                // they reach a reader through ValidateController alone.
                if (!event.call.empty() && !AnyTypeAnswers(event.call)) {
                    warnings.push_back(path + ": " + at + "/call: no registered type has an operation " +
                                       Quoted(event.call));
                }
                state.events.push_back(std::move(event));
            }
            // Puts events in time order, and being stable it keeps file order for equal times: A
            // at 0.5, B at 0.2, C at 0.5 become B, A, C.
            std::stable_sort(state.events.begin(), state.events.end(),
                             [](const EventDef& a, const EventDef& b) { return a.time < b.time; });
        }
        if (const ValueList* behaviours = Array(s, "behaviours", where, false)) {
            for (size_t i = 0; i < behaviours->size(); ++i) {
                ReadBehaviour((*behaviours)[i], where + "/behaviours/" + std::to_string(i), state);
            }
        }
        layer.states.push_back(std::move(state));
    }

    // Stops at the first registered type with a method of that name. It checks neither the
    // argument nor whether an animator's object would have such a behaviour.
    static bool AnyTypeAnswers(std::string_view call) {
        for (const TypeDesc* type : Registry::All()) {
            for (const MethodDesc& m : type->OwnMethods()) {
                if (m.name == call) return true;
            }
        }
        return false;
    }

    void ReadBehaviour(const Value& b, const std::string& where, StateDef& state) {
        if (b.Kind() != ValueKind::Record) {
            Fail(where, "expects an object, got " + b.Describe());
            return;
        }
        BehaviourDef def;
        std::string typeName = String(b, "type", where);
        if (typeName.empty()) return;
        def.type = Registry::Find(typeName);
        // Two lookups must succeed: the type has to be registered, and it has to have a maker. The
        // message below tells which of them failed.
        def.maker = def.type ? StateBehaviours::Find(*def.type) : nullptr;
        if (!def.maker) {
            Fail(where + "/type", def.type ? Quoted(typeName) + " is not a state behaviour type"
                                           : "unknown state behaviour type " + Quoted(typeName));
            return;
        }
        // Each value is tried on a scratch instance, so a bad value is reported here
        // and never when an animator starts.
        std::unique_ptr<StateBehaviour> scratch = def.maker->make();
        for (const auto& [key, value] : **b.ToRecord()) {
            if (key == "type") continue;
            std::string at = where + "/" + Content::PointerPart(key);
            const FieldDesc* field = def.type->FindField(key);
            if (!field) {
                Fail(at, typeName + " has no field " + Quoted(key));
                continue;
            }
            // fieldsOf turns the StateBehaviour pointer into the address the field setters work
            // on; passing the scratch pointer itself would skip that conversion. Only accepted
            // values are kept in `def.fields`, while the scratch instance is dropped on return.
            auto set = field->set(def.maker->fieldsOf(scratch.get()), value);
            if (!set) {
                Fail(at, set.ErrorMessage());
                continue;
            }
            def.fields.emplace_back(field, value);
        }
        state.behaviours.push_back(std::move(def));
    }

    void ReadTransition(const Value& t, const std::string& where, const ControllerData& data, LayerDef& layer) {
        if (!Keys(t, where, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"})) {
            return;
        }
        TransitionDef def;
        std::string from = String(t, "from", where);
        std::string to = String(t, "to", where);
        // Stays -1 for Any State as well as for a missing or unknown state, so the filing step at
        // the end tests `from` before this index.
        int fromState = -1;
        if (!from.empty() && from != kAnyState) {
            fromState = layer.FindState(from);
            if (fromState < 0) Fail(where + "/from", "unknown state " + Quoted(from));
        }
        def.to = layer.FindState(to);
        if (def.to < 0 && !to.empty()) Fail(where + "/to", "unknown state " + Quoted(to));
        // Presence is kept apart from the value, since 0 is both a valid exit time and the
        // fallback. An exit time of 0 thus counts as one and satisfies the check that a transition
        // needs a condition or an exitTime.
        def.hasExitTime = Member(t, "exitTime") != nullptr;
        def.exitTime = Number(t, "exitTime", where, 0, 0);
        def.duration = Number(t, "duration", where, 0, 0);
        def.offset = Number(t, "offset", where, 0, 0);
        def.toSelf = Bool(t, "canTransitionToSelf", where, false);
        if (Member(t, "canTransitionToSelf") && from != kAnyState) {
            Fail(where + "/canTransitionToSelf", "only transitions from \"Any State\" take it");
        }
        const ValueList* conditions = Array(t, "conditions", where, false);
        if (conditions) {
            for (size_t i = 0; i < conditions->size(); ++i) {
                ReadCondition((*conditions)[i], where + "/conditions/" + std::to_string(i), data, def);
            }
        }
        if ((!conditions || conditions->empty()) && !def.hasExitTime) {
            Fail(where, "a transition needs a condition or an exitTime");
        }
        // Appending keeps file order within each list, and that order decides which transition
        // wins when several hold. A transition with an unknown source is dropped here, its error
        // being already recorded.
        if (from == kAnyState) {
            layer.anyState.push_back(std::move(def));
        } else if (fromState >= 0) {
            layer.states[fromState].transitions.push_back(std::move(def));
        }
    }

    // Resolves the parameter first, because its kind decides the default test, which tests are
    // allowed and whether a value is needed. An early return leaves the condition out, but only
    // after an error was recorded, so a transition never loads with fewer conditions than its file
    // states.
    void ReadCondition(const Value& c, const std::string& where, const ControllerData& data, TransitionDef& def) {
        if (!Keys(c, where, {"parameter", "test", "value"})) return;
        std::string name = String(c, "parameter", where);
        if (name.empty()) return;
        int index = data.FindParameter(name);
        if (index < 0) {
            Fail(where + "/parameter", "unknown parameter " + Quoted(name));
            return;
        }
        const ParamKind kind = data.parameters[index].kind;
        ConditionDef condition;
        condition.parameter = index;
        condition.kind = kind;
        std::string test;
        if (Member(c, "test")) {
            test = String(c, "test", where);
        } else if (kind == ParamKind::Bool) {
            test = "true";
        } else if (kind == ParamKind::Trigger) {
            test = "set";
        } else {
            Fail(where, "an " + std::string(ParamKindName(kind)) + " condition needs a \"test\"");
            return;
        }
        static const std::pair<std::string_view, Test> kTests[] = {
            {"true", Test::True},       {"false", Test::False},         {"greater", Test::Greater},
            {"less", Test::Less},       {"equals", Test::Equals},       {"notEquals", Test::NotEquals},
            {"set", Test::Set}};
        auto found = std::find_if(std::begin(kTests), std::end(kTests), [&](const auto& p) { return p.first == test; });
        if (found == std::end(kTests)) {
            if (!test.empty()) Fail(where + "/test", "unknown test " + Quoted(test));
            return;
        }
        condition.test = found->second;
        const bool numeric = kind == ParamKind::Int || kind == ParamKind::Float;
        // Bool takes "true" or "false", trigger only "set", and the numeric kinds the four
        // comparisons. "greater" on a bool parameter, for instance, is a known test but is refused
        // here.
        const bool fits = kind == ParamKind::Bool      ? (condition.test == Test::True || condition.test == Test::False)
                          : kind == ParamKind::Trigger ? condition.test == Test::Set
                                                       : (condition.test != Test::True && condition.test != Test::False &&
                                                          condition.test != Test::Set);
        if (!fits) {
            Fail(where + "/test", "test " + Quoted(test) + " does not apply to the " + ParamKindName(kind) +
                                      " parameter " + Quoted(name));
            return;
        }
        const Value* value = Member(c, "value");
        if (numeric) {
            if (!value || !IsNumber(*value)) {
                Fail(where + "/value", "expects a number to compare " + Quoted(name) + " with");
                return;
            }
            // An int parameter compared with 2.5 is refused, whereas a float parameter accepts
            // either kind of number.
            if (kind == ParamKind::Int && value->Kind() != ValueKind::Int) {
                Fail(where + "/value", Quoted(name) + " is an int parameter; expects an integer, got " + value->Describe());
                return;
            }
            condition.value = *value->ToFloat();
        } else if (value) {
            Fail(where + "/value", "a " + std::string(ParamKindName(kind)) + " condition takes no value");
        }
        def.conditions.push_back(condition);
    }
};

// Holds either the data or, when loading failed, the first error message. Keeping failures as well
// means a broken file is read and logged once, not again for each animator that names it.
struct CacheEntry {
    std::shared_ptr<const ControllerData> data;
    std::string error;
};

// Entries are never removed, so a loaded controller stays for the life of the process, and a file
// changed on disk is not picked up under the same key.
std::map<std::string, CacheEntry, std::less<>>& Cache() {
    static std::map<std::string, CacheEntry, std::less<>> cache;
    return cache;
}

// Reads and checks one file; `data` is set only when there were no errors.
struct ReadOutcome {
    std::shared_ptr<ControllerData> data;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Neither caches nor logs, which lets loading and validating share it. A document that cannot be
// read or parsed yields a single error and no data.
ReadOutcome ReadFile(std::string_view contentPath) {
    ReadOutcome out;
    auto doc = Content::ReadJson(contentPath);
    if (!doc) {
        out.errors.push_back(doc.ErrorMessage());
        return out;
    }
    Reader reader{Content::Label(contentPath)};
    out.data = reader.Read(doc.Value());
    out.errors = std::move(reader.errors);
    out.warnings = std::move(reader.warnings);
    return out;
}

}  // namespace

// The first request for a key reads the file and stores the outcome; later ones return the same
// shared data or the same error. All errors go to the log on that first failure, but the caller
// receives only the first.
Result<std::shared_ptr<const ControllerData>> LoadController(std::string_view contentPath) {
    // Keyed by the content folder too: tools and tests may switch it.
    std::string key = Content::Root() + "\n" + std::string(contentPath);
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        ReadOutcome read = ReadFile(contentPath);
        CacheEntry entry;
        if (read.data) {
            entry.data = std::move(read.data);
        } else {
            for (const std::string& e : read.errors) Log::Error(e);
            // The list cannot be empty here: ReadFile adds an error when the document fails to
            // load, and Reader returns null only after recording one.
            entry.error = read.errors.front();
        }
        it = cache.emplace(std::move(key), std::move(entry)).first;
    }
    if (!it->second.data) return Error{it->second.error};
    return it->second.data;
}

}  // namespace anim

// Reads the file anew on each call, so it sees edits that LoadController's cache would hide. The
// controller it builds is discarded and the messages go only into the report.
ControllerReport ValidateController(std::string_view contentPath) {
    anim::ReadOutcome read = anim::ReadFile(contentPath);
    return ControllerReport{std::move(read.errors), std::move(read.warnings)};
}

}  // namespace hg
