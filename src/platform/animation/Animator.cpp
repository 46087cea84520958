/*
 * Plays state machines: each animator runs the layers of one controller, built lazily at its first
 * use, with own parameter values and own behaviour objects. Each frame the frame-loop step walks
 * the enabled animators; every layer then moves its playing forward, and either carries on a
 * running fade or tests transitions against the parameters. Controllers that call out take a
 * longer path that fires events and tells behaviours of enters, updates and exits, checking after
 * each call whether content changed the layer. Setters only change stored values; their effect on
 * the states shows at the next advance.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/animation/internal/AnimationSystem.h"
#include "platform/animation/internal/ControllerData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scenes.h"

namespace hg {

namespace {

// Gives every Animator a growing number at construction; AnimationSystem sorts by it, so the
// update order does not depend on when objects are enabled.
uint64_t nextSequence = 1;

// One playing of one state.
struct Instance {
    // Kept relative to the layer; lookups in controller-wide tables add the layer's firstState.
    int state = -1;        // index in its layer; -1: none
    // Counts on past 1 rather than wrapping: 2.25 in a looping state is a quarter into its third
    // pass.
    double time = 0;       // normalized time after this advance
    double previous = 0;   // normalized time before this advance
    uint64_t serial = 0;   // tells two playings of the same state apart
    bool Valid() const { return state >= 0; }
};

// Each parameter uses just the member of its kind, the others stay at their defaults.
struct ParamValue {
    bool b = false;  // bools and triggers
    int i = 0;
    float f = 0;
};

// The first cache line of a layer holds all that an advance of a layer at rest reads:
// its playing, its resting marks and whether a fade runs.
struct alignas(64) LayerRun {
    Instance current;
    // The playing and the parameter writes at the latest test of the transitions that
    // took none, in a state with no exit time: while both stand, it takes none again.
    uint64_t restingSerial = 0;  // 0: none (serials start at 1)
    // The value of paramWrites at that test, so a single changed parameter is enough to end the
    // rest.
    uint64_t restingWrites = 0;
    Instance next;               // the fade's destination while a transition runs
    double fadeElapsed = 0;      // seconds (at animator speed 1)
    double fadeSeconds = 0;
    // StepLayer compares this before and after calls into content to notice that a Play, a
    // CrossFade or a cancelled fade happened underneath it.
    uint64_t changes = 0;        // counts every change of `current` or `next`
    // Two are enough because a layer has at most a current playing and a fade destination;
    // TellChanges removes stale entries before it adds new ones.
    Instance entered[2];         // playings whose behaviours heard OnStateEnter and not yet OnStateExit
    int enteredCount = 0;
    float weight = 1;
};

enum class Notice { Enter, Update, Exit };

// Negative infinity stands for "no start time asked for": Play and CrossFade then leave a state
// alone that already plays. A finite negative time is instead clamped to 0 and does restart the
// state.
bool IsFromStart(float normalizedTime) { return std::isinf(normalizedTime) && normalizedTime < 0; }

}  // namespace

struct Animator::Impl {
    explicit Impl(Animator& owner) : self(owner) {}

    Animator& self;
    // Also true after a failed load, with `controller` null, so a broken file is not loaded again
    // on every call.
    bool ready = false;  // built for self.controllerPath
    std::shared_ptr<const anim::ControllerData> controller;
    std::vector<ParamValue> params;  // by parameter, then the constant speed 1
    // Lets a layer at rest skip its transition tests with one compare. Every change to a value in
    // `params` after Build must go through Write, or resting layers would miss it.
    uint64_t paramWrites = 0;  // counts every change of a parameter's value
    std::vector<LayerRun> layers;
    std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;  // by controller-wide state index
    // Not set back by Reset, so a playing under a new controller never shares a serial with one
    // under the old.
    uint64_t serials = 0;
    // True only while layers are stepped with calls into content; the quiet path needs no such
    // guard.
    bool advancing = false;
    std::optional<std::string> pendingController;  // a change asked for during an advance

    // ---- Building -----------------------------------------------------------------

    bool Ready() {
        if (!ready) Build();
        return controller != nullptr;
    }

    // Drops everything built from the controller; the next Ready builds anew. This destroys the
    // behaviour objects, so it must not run while one of them is being called, which is why
    // SetController waits during an advance.
    void Reset() {
        ready = false;
        controller.reset();
        params.clear();
        layers.clear();
        behaviours.clear();
    }

    void Build() {
        Reset();
        // Set before loading, so that the early returns below count as built too.
        ready = true;
        if (self.controllerPath.empty()) return;
        auto loaded = anim::LoadController(self.controllerPath);
        if (!loaded) return;  // the loader logged what is wrong with the file
        controller = loaded.Value();
        for (const anim::ParamDef& p : controller->parameters) {
            // A trigger starts unset whatever its default says, since defaultBool counts only for
            // the Bool kind.
            params.push_back({p.kind == anim::ParamKind::Bool && p.defaultBool, p.defaultInt, p.defaultFloat});
        }
        // Must come after all parameters, so that their indices stay equal to those in the
        // controller. With 3 parameters the constant sits in slot 3.
        params.push_back({.f = 1});  // the speed of states without a speed parameter (StateStep::speedSlot)
        behaviours.resize(controller->stateCount);
        for (const anim::LayerDef& layer : controller->layers) {
            LayerRun run;
            // The `entered` list is still empty here, so the default state's behaviours hear
            // OnStateEnter at the layer's first step, not during the build.
            run.current = {layer.defaultState, 0, 0, ++serials};
            run.weight = layer.weight;
            layers.push_back(run);
            for (size_t s = 0; s < layer.states.size(); ++s) {
                // One flat table serves all layers: with firstState 3, state 1 of the layer lands
                // in slot 4.
                auto& made = behaviours[layer.firstState + s];
                for (const anim::BehaviourDef& def : layer.states[s].behaviours) {
                    // Every animator gets its own objects, so what a behaviour remembers is not
                    // shared between animators using the same controller.
                    std::unique_ptr<StateBehaviour> b = def.maker->make();
                    for (const auto& [field, value] : def.fields) {
                        // A value that does not fit is logged and the behaviour is still added, so
                        // one bad field does not remove the rest.
                        auto set = field->set(def.maker->fieldsOf(b.get()), value);
                        if (!set) Log::Error(controller->path + ": " + def.type->Name() + "." + field->name + ": " +
                                             set.ErrorMessage());
                    }
                    made.push_back(std::move(b));
                }
            }
        }
    }

    // ---- Names --------------------------------------------------------------------

    std::string Who() const { return "the Animator on \"" + self.Owner().Name() + "\""; }

    // What this animator has already warned of; asked again, it builds no message.
    mutable std::vector<std::pair<std::string, std::string>> warnedMissing;
    bool warnedNoController = false;

    // Needs a loaded controller, as it reads its path. The list above stops repeats from this
    // animator cheaply; the key given to WarningOnce has no animator in it, so many animators with
    // the same controller and the same missing name share one warning.
    void WarnMissing(std::string_view what, std::string_view name) const {
        for (const auto& [w, n] : warnedMissing) {
            if (w == what && n == name) return;
        }
        warnedMissing.emplace_back(what, name);
        std::string key = "animator " + controller->path + " " + std::string(what) + " " + std::string(name);
        Log::WarningOnce(key, controller->path + ": no " + std::string(what) + " \"" + std::string(name) +
                                  "\" (asked by " + Who() + ")");
    }

    bool ReadyOrWarn() {
        if (Ready()) return true;
        // With a path set but no controller, the load failed and the loader has already logged it,
        // so only the empty path is warned of here.
        if (self.controllerPath.empty() && !warnedNoController) {
            warnedNoController = true;
            const std::string scene = Scenes::CurrentLabel();
            Log::WarningOnce("animator without controller " + self.Owner().Name(),
                             Who() + (scene.empty() ? "" : " in " + scene) + " has no controller");
        }
        return false;
    }

    // The parameter `name` when it is of one of the kinds asked for, else -1. A
    // controller has a handful of short parameter names, set every frame: a scan of
    // their keys takes two compares a name.
    [[gnu::always_inline]] int FindParameter(std::string_view name, anim::ParamKind kind, bool triggerToo) const {
        const anim::NameKey key = anim::NameKey::Of(name);
        const std::vector<anim::NameKey>& keys = controller->parameterKeys;
        for (size_t i = 0; i < keys.size(); ++i) {
            // The key alone decides for names of up to 16 characters; a longer name with an equal
            // key is compared in full.
            if (keys[i] == key && (key.size <= 16 || controller->parameters[i].name == name)) {
                const anim::ParamKind found = controller->parameters[i].kind;
                const bool fits = found == kind || (triggerToo && found == anim::ParamKind::Trigger);
                // A name that exists with the wrong kind ends the search with -1, so the caller
                // warns of it as a missing parameter of the kind asked for.
                return fits ? static_cast<int>(i) : -1;
            }
        }
        return -1;
    }

    // The parameter `name` of one of the kinds asked for, or -1 (warned once).
    [[gnu::always_inline]] int Param(std::string_view name, anim::ParamKind kind, bool triggerToo = false) {
        // Reads the two fields directly instead of calling Ready, which keeps the usual case free
        // of the build and the warning code.
        if (ready && controller) {
            const int index = FindParameter(name, kind, triggerToo);
            if (index >= 0) return index;
        }
        return ParamOrWarn(name, kind, triggerToo);
    }

    // Param's way for an animator not built yet and for a name it lacks.
    [[gnu::noinline]] int ParamOrWarn(std::string_view name, anim::ParamKind kind, bool triggerToo) {
        if (!ReadyOrWarn()) return -1;
        // Searched again because Param skips its own search when the animator was not built yet.
        const int index = FindParameter(name, kind, triggerToo);
        if (index < 0) WarnMissing(std::string(anim::ParamKindName(kind)) + " parameter", name);
        return index;
    }

    // Layer -1 searches all layers from 0 up and takes the first that has the state. The two
    // outputs are written only when the result is true.
    bool FindState(std::string_view name, int layer, int& layerOut, int& stateOut) {
        if (!ReadyOrWarn()) return false;
        // With two layers, -1, 0 and 1 pass; 2 and -2 are warned of.
        if (layer >= static_cast<int>(layers.size()) || layer < -1) {
            WarnMissing("layer", std::to_string(layer));
            return false;
        }
        for (int l = layer < 0 ? 0 : layer; l < static_cast<int>(layers.size()); ++l) {
            int s = controller->layers[l].FindState(name);
            if (s >= 0) {
                layerOut = l;
                stateOut = s;
                return true;
            }
            // A layer asked for by number is the only one searched.
            if (layer >= 0) break;
        }
        WarnMissing(layer < 0 ? std::string("state") : "state on layer " + std::to_string(layer), name);
        return false;
    }

    // Unlike FindState this takes no -1, and it stays silent when there is no controller. The
    // pointer holds only until the next Reset, which clears the layers.
    LayerRun* Layer(int layer) {
        if (!Ready()) return nullptr;
        if (layer < 0 || layer >= static_cast<int>(layers.size())) {
            WarnMissing("layer", std::to_string(layer));
            return nullptr;
        }
        return &layers[layer];
    }

    // ---- State changes --------------------------------------------------------------

    void SwitchTo(LayerRun& run, int state, double time) {
        // A cut also ends a running fade, whose destination is dropped.
        run.next = {};
        // Time and previous start equal, so events before the start point are not fired. The new
        // serial makes a restart of the same state count as a new playing, with an exit and an
        // enter for its behaviours.
        run.current = {state, time, time, ++serials};
        ++run.changes;
    }

    void FadeTo(LayerRun& run, int state, double time, double seconds) {
        // The current playing goes on beside the new one. If a fade was already running, its
        // destination is replaced and the current state stays the one being left.
        run.next = {state, time, time, ++serials};
        run.fadeElapsed = 0;
        run.fadeSeconds = seconds;
        ++run.changes;
    }

    void Play(std::string_view name, int layer, float normalizedTime) {
        int l = 0, s = 0;
        if (!FindState(name, layer, l, s)) return;
        LayerRun& run = layers[l];
        if (IsFromStart(normalizedTime)) {
            // The layer is already fading to this state: the fade is cut short and the destination
            // becomes current with its time and serial kept, so it does not start over or hear a
            // second enter.
            if (run.next.Valid() && run.next.state == s) {
                run.current = run.next;
                run.next = {};
                ++run.changes;
                return;
            }
            // Already the current state: a fade away from it is called off and the playing goes on
            // where it is.
            if (run.current.state == s) {
                if (run.next.Valid()) {
                    run.next = {};
                    ++run.changes;
                }
                return;
            }
            normalizedTime = 0;
        }
        // Putting 0 first also turns a NaN time into 0, because std::max returns its first
        // argument when the compare fails.
        SwitchTo(run, s, std::max(0.0f, normalizedTime));
    }

    void CrossFade(std::string_view name, float normalizedDuration, int layer, float normalizedTime) {
        int l = 0, s = 0;
        if (!FindState(name, layer, l, s)) return;
        LayerRun& run = layers[l];
        if (IsFromStart(normalizedTime)) {
            // During a fade the destination counts as the state the layer is in, so asking for it
            // every frame does not restart the fade.
            if ((run.next.Valid() ? run.next.state : run.current.state) == s) return;
            normalizedTime = 0;
        }
        normalizedTime = std::max(0.0f, normalizedTime);
        // Written as a negated compare so that NaN cuts as well. A state is never faded to from
        // itself; it is restarted at once.
        if (!(normalizedDuration > 0) || run.current.state == s) {
            SwitchTo(run, s, normalizedTime);
            return;
        }
        const anim::StateDef& from = controller->layers[l].states[run.current.state];
        // The duration is a share of the state being left: 0.25 with a length of 2 gives a fade of
        // 0.5 seconds.
        FadeTo(run, s, normalizedTime, normalizedDuration * from.length);
    }

    template <class T>
    void Write(T& slot, T value) {
        // Setting the same value every frame is not counted as a write, so it leaves resting
        // layers at rest.
        if (slot == value) return;
        slot = value;
        ++paramWrites;
    }

    // ---- Reading ----------------------------------------------------------------------

    const anim::StateStep& Step(int layer, int state) const {
        return controller->steps[controller->layerSteps[layer].firstState + state];
    }

    // speedSlot is either a float parameter or the constant 1 at the end of `params`, so no branch
    // is needed.
    float StateSpeed(const anim::StateStep& state) const { return state.speed * params[state.speedSlot].f; }

    AnimatorStateInfo Info(int layer, const Instance& playing) const {
        AnimatorStateInfo info;
        // An empty playing gives a default info, which is what callers get for the next state when
        // no fade runs.
        if (!playing.Valid()) return info;
        const anim::StateDef& state = controller->layers[layer].states[playing.state];
        info.name = state.name;
        info.nameHash = state.hash;
        info.normalizedTime = static_cast<float>(playing.time);
        info.length = state.length;
        info.speed = StateSpeed(Step(layer, playing.state));
        info.loop = state.loop;
        return info;
    }

    // ---- Advancing ----------------------------------------------------------------------

    void Advance(float seconds) {
        if (!Ready()) return;
        if (!controller->callsOut) return AdvanceQuietly(seconds);
        advancing = true;
        // Checked before each layer, since a call made by one layer can switch the animator off.
        for (size_t l = 0; l < layers.size() && self.IsLive(); ++l) StepLayer(static_cast<int>(l), seconds);
        advancing = false;
        if (pendingController) {
            // Taken out and cleared only after `advancing` is false; otherwise SetController would
            // just queue the path again.
            std::string path = std::move(*pendingController);
            pendingController.reset();
            self.SetController(std::move(path));
        }
    }

    // Advance for a controller whose states call nothing: nothing can disturb a layer
    // midway, so each layer moves on and fades or tests its transitions in one go.
    void AdvanceQuietly(float seconds) {
        const anim::ControllerData& data = *controller;
        const double animatorSpeed = self.speed;
        // A negative animator speed holds a fade still instead of running it backwards, matching
        // Move.
        const double fadeSeconds = static_cast<double>(seconds) * std::max(0.0f, self.speed);
        for (size_t l = 0; l < layers.size(); ++l) {
            LayerRun& run = layers[l];
            const anim::StateStep* states = data.steps.data() + data.layerSteps[l].firstState;
            const anim::StateStep& state = states[run.current.state];
            Move(run.current, state, animatorSpeed, seconds);
            // Transitions are not tested while a fade runs, so a fade can only be replaced by a
            // call to Play or CrossFade.
            if (run.next.Valid()) {
                Move(run.next, states[run.next.state], animatorSpeed, seconds);
                Fade(run, fadeSeconds);
            } else if (!Resting(run)) {
                Evaluate(static_cast<int>(l));
            }
        }
    }

    void Move(int layer, Instance& playing, float seconds) const {
        Move(playing, Step(layer, playing.state), self.speed, seconds);
    }

    void Move(Instance& playing, const anim::StateStep& state, double animatorSpeed, float seconds) const {
        // Turns seconds into normalized time: with both speeds 1 and perLength 0.5, an advance of
        // 0.1 seconds adds 0.05.
        double rate = static_cast<double>(StateSpeed(state)) * animatorSpeed * state.perLength;
        // Negative and NaN rates both become 0, so time never runs backwards and the event and
        // exit tests can rely on previous <= time.
        rate = rate > 0 ? rate : 0.0;
        playing.previous = playing.time;
        playing.time += seconds * rate;
    }

    void StepLayer(int layer, float seconds) {
        LayerRun& run = layers[layer];
        // Tells of what Play or CrossFade changed since the last advance, so a behaviour hears its
        // enter before its first update.
        if (!Reconcile(layer)) return;
        // Taken after Reconcile, whose notices may themselves change the layer; those changes
        // belong to this step and must not end it.
        const uint64_t mark = run.changes;
        auto disturbed = [&] { return run.changes != mark || !self.IsLive(); };

        Move(layer, run.current, seconds);
        if (run.next.Valid()) Move(layer, run.next, seconds);
        // What the behaviours heard of keeps up, so an exit tells the time it left at.
        // Field by field: a whole copy would read back the times just written at once,
        // which stalls.
        auto keepUp = [](Instance& heard, const Instance& playing) {
            heard.time = playing.time;
            heard.previous = playing.previous;
        };
        for (int k = 0; k < run.enteredCount; ++k) {
            Instance& heard = run.entered[k];
            if (heard.serial == run.current.serial) keepUp(heard, run.current);
            if (run.next.Valid() && heard.serial == run.next.serial) keepUp(heard, run.next);
        }

        // Events come first, then updates, then transitions, with the current state before the
        // fade's destination. The first disturbance skips the rest, because the playings the later
        // steps would use may be gone.
        if (FireEvents(layer, run.current, disturbed) &&
            (!run.next.Valid() || FireEvents(layer, run.next, disturbed)) &&
            Notify(layer, run.current, Notice::Update, disturbed) &&
            (!run.next.Valid() || Notify(layer, run.next, Notice::Update, disturbed))) {
            Transit(layer, seconds);
        }
        // Runs after a disturbed step too, so a transition or Play of this step is heard of in the
        // same advance.
        Reconcile(layer);
    }

    // After the layer's playings moved on: a running fade goes on and may end; without
    // one, the current state's transitions are tested.
    void Transit(int layer, float seconds) {
        LayerRun& run = layers[layer];
        if (!run.next.Valid()) return Evaluate(layer);
        Fade(run, static_cast<double>(seconds) * std::max(0.0f, self.speed));
    }

    // A running fade goes on by `seconds` and ends when its time is up.
    static void Fade(LayerRun& run, double seconds) {
        run.fadeElapsed += seconds;
        if (run.fadeElapsed >= run.fadeSeconds) {
            // The destination moves over with its time and serial, so its behaviours do not hear a
            // second enter and only the state left hears an exit.
            run.current = run.next;
            run.next = {};
            ++run.changes;
        }
    }

    // Calls the events of `playing` whose time this advance went past. False when a
    // call disturbed the layer or the animator, which ends this layer's step.
    template <class Disturbed>
    bool FireEvents(int layer, const Instance& playing, const Disturbed& disturbed) {
        if (!Step(layer, playing.state).hasEvents) return true;
        const anim::StateDef& state = controller->layers[layer].states[playing.state];
        // The span is half open, from <= event < to: an event right at `to` waits for the next
        // advance, and none fires twice. An event at time 0 fires on the first advance of a
        // playing started at 0.
        const double from = playing.previous, to = playing.time;
        // A state standing still crosses nothing.
        if (!(to > from)) return true;
        auto fire = [&](const anim::EventDef& e) {
            if (e.arg.IsNone()) {  // an event without "arg"
                Behaviour::SendToObject(self.Owner(), e.call);
            } else {
                Behaviour::SendToObject(self.Owner(), e.call, e.arg);
            }
            return !disturbed();
        };
        // Without a loop the time just grows past the end, so each event is crossed at most once
        // per playing.
        if (!state.loop) {
            for (const anim::EventDef& e : state.events) {
                if (e.time >= from && e.time < to && !fire(e)) return false;
            }
            return true;
        }
        // An advance of a whole pass or more crosses every event; each fires once, however many
        // passes went by.
        if (to - from >= 1) {
            for (const anim::EventDef& e : state.events) {
                if (!fire(e)) return false;
            }
            return true;
        }
        // An advance shorter than a pass touches at most two. From 1.9 to 2.1 an event at 0.95
        // fires at 1.95 in the first round of the loop, and one at 0.05 fires at 2.05 in the
        // second.
        const double pass = std::floor(from);
        for (double p = pass; p <= pass + 1; p += 1) {
            for (const anim::EventDef& e : state.events) {
                const double at = p + e.time;
                if (at >= from && at < to && !fire(e)) return false;
            }
        }
        return true;
    }

    // Calls one kind of notice on each behaviour of the state in order, and returns false as soon
    // as `disturbed` reports true after a call.
    template <class Disturbed>
    bool Notify(int layer, const Instance& playing, Notice notice, const Disturbed& disturbed) {
        if (!Step(layer, playing.state).hasBehaviours) return true;
        auto& list = behaviours[controller->layerSteps[layer].firstState + playing.state];
        if (list.empty()) return true;
        // Made once before the calls, so all behaviours of the state are given the same snapshot.
        const AnimatorStateInfo info = Info(layer, playing);
        for (const auto& b : list) {
            switch (notice) {
                case Notice::Enter: b->OnStateEnter(self, info, layer); break;
                case Notice::Update: b->OnStateUpdate(self, info, layer); break;
                case Notice::Exit: b->OnStateExit(self, info, layer); break;
            }
            if (disturbed()) return false;
        }
        return true;
    }

    // Tells the behaviours of every playing that stopped (exit) and then of every
    // playing that started (enter) since they last heard. False once the animator is
    // no longer live.
    bool Reconcile(int layer) {
        if (!controller->hasBehaviours) return true;  // nobody to tell
        const LayerRun& run = layers[layer];
        // The quick test for the usual frame: the heard list matches the layer exactly, current
        // first and the destination second. Any other shape goes to TellChanges, which works it
        // out entry by entry.
        const bool settled = run.next.Valid()
                                 ? run.enteredCount == 2 && run.entered[0].serial == run.current.serial &&
                                       run.entered[1].serial == run.next.serial
                                 : run.enteredCount == 1 && run.entered[0].serial == run.current.serial;
        return settled || TellChanges(layer);
    }

    bool TellChanges(int layer) {
        LayerRun& run = layers[layer];
        // Only the loss of the animator stops a notice. A behaviour that starts another state does
        // not keep its neighbours from hearing this one.
        auto stopped = [&] { return !self.IsLive(); };
        // Each notice may start or stop playings again; a few rounds settle any sane
        // content, and what is left is settled on the next advance.
        for (int round = 0; round < 8; ++round) {
            // Each round sends the notice for one playing and then looks afresh, as the call may
            // have changed the layer. Exits are looked for first, so the old state hears its exit
            // before the new one hears its enter.
            bool told = false;
            for (int k = 0; k < run.enteredCount && !told; ++k) {
                // Copied, because its place in the list is overwritten before the notice is sent.
                const Instance gone = run.entered[k];
                if (gone.serial == run.current.serial || (run.next.Valid() && gone.serial == run.next.serial)) continue;
                std::copy(run.entered + k + 1, run.entered + run.enteredCount, run.entered + k);
                --run.enteredCount;
                Notify(layer, gone, Notice::Exit, stopped);
                told = true;
            }
            for (const Instance* playing : {&run.current, &run.next}) {
                if (told || !playing->Valid()) continue;
                bool heard = std::any_of(run.entered, run.entered + run.enteredCount,
                                         [&](const Instance& e) { return e.serial == playing->serial; });
                if (heard) continue;
                // Holds because no stale entry is left once this point is reached, so the list has
                // at most the other live playing.
                HG_ASSERT(run.enteredCount < 2);
                const Instance started = *playing;
                // Entered in the list before the call, so the playing counts as told even if the
                // behaviour changes the layer.
                run.entered[run.enteredCount++] = started;
                Notify(layer, started, Notice::Enter, stopped);
                told = true;
            }
            if (!self.IsLive()) return false;
            if (!told) return true;
        }
        return true;
    }

    bool Holds(const anim::ConditionDef& c) const {
        const ParamValue& p = params[c.parameter];
        const bool isInt = c.kind == anim::ParamKind::Int;
        switch (c.test) {
            case anim::Test::True:
            // A set trigger and a true bool are the same flag; the trigger differs only in being
            // cleared by Take.
            case anim::Test::Set: return p.b;
            case anim::Test::False: return !p.b;
            case anim::Test::Greater: return isInt ? p.i > c.value : p.f > c.value;
            case anim::Test::Less: return isInt ? p.i < c.value : p.f < c.value;
            // For an int the condition's value is cut to a whole number first; floats are compared
            // exactly.
            case anim::Test::Equals: return isInt ? p.i == static_cast<int>(c.value) : p.f == c.value;
            case anim::Test::NotEquals: return isInt ? p.i != static_cast<int>(c.value) : p.f != c.value;
        }
        return false;
    }

    // Tells whether a transition's exit time has come for this playing.
    static bool ExitReached(const anim::TransitionStep& t, const Instance& playing, bool loop) {
        // Here the point is passed once and stays passed, so conditions may come true later. An
        // exit time of 2.5 on a looping state is reached after two and a half passes.
        if (!loop || t.exitTime >= 1) return playing.time >= t.exitTime;
        // A looping state checks the exit point of every pass as it goes by.
        if (playing.time - playing.previous >= 1) return true;
        // Finds the first exit point not before `previous`. With exit time 0.9 and an advance from
        // 1.7 to 1.95, pass is 1 and the point 1.9 is crossed; from 1.95 to 2.2, pass is 2 and 2.9
        // is not reached yet.
        const double pass = std::max(0.0, std::ceil(playing.previous - t.exitTime));
        const double at = pass + t.exitTime;
        return at >= playing.previous && at < playing.time;
    }

    // The exit time and all conditions must hold together. A transition with neither holds at
    // once.
    bool Holds(const anim::TransitionStep& t, const Instance& playing, bool loop) const {
        if (t.hasExitTime && !ExitReached(t, playing, loop)) return false;
        const anim::ConditionDef* conditions = controller->stepConditions.data() + t.firstCondition;
        for (uint32_t i = 0; i < t.conditionCount; ++i) {
            if (!Holds(conditions[i])) return false;
        }
        return true;
    }

    // Whether the layer's transitions took none at their latest test and cannot take one
    // now: its playing, a state without exit times, and the parameters are the same.
    bool Resting(const LayerRun& run) const {
        return run.restingSerial == run.current.serial && run.restingWrites == paramWrites;
    }

    void Evaluate(int layer) {
        LayerRun& run = layers[layer];
        const anim::ControllerData& data = *controller;
        const anim::LayerStep& def = data.layerSteps[layer];
        const anim::StateStep& state = data.steps[def.firstState + run.current.state];
        if (Resting(run)) return;
        // Transitions from any state are tested before the state's own, and the first that holds
        // wins, so their order in the controller is their priority.
        const anim::TransitionStep* any = data.stepTransitions.data() + def.firstAny;
        for (uint32_t i = 0; i < def.anyCount; ++i) {
            const anim::TransitionStep& t = any[i];
            // Without toSelf, a condition that stays true would restart its target state on every
            // test.
            if (!t.toSelf && t.to == run.current.state) continue;
            if (Holds(t, run.current, state.loop)) return Take(layer, t, state);
        }
        const anim::TransitionStep* own = data.stepTransitions.data() + state.firstTransition;
        for (uint32_t i = 0; i < state.transitionCount; ++i) {
            if (Holds(own[i], run.current, state.loop)) return Take(layer, own[i], state);
        }
        // In a timed state the passing of time alone can make a transition hold, so it is tested
        // on every advance.
        if (!state.timed) {
            run.restingSerial = run.current.serial;
            run.restingWrites = paramWrites;
        }
    }

    void Take(int layer, const anim::TransitionStep& t, const anim::StateStep& from) {
        // Clears just the triggers this transition tested; others stay set for later. Layers run
        // in order, so a layer further on no longer sees a trigger used here. Going through Write
        // also wakes resting layers.
        if (t.testsTrigger) {
            const anim::ConditionDef* conditions = controller->stepConditions.data() + t.firstCondition;
            for (uint32_t i = 0; i < t.conditionCount; ++i) {
                if (conditions[i].kind == anim::ParamKind::Trigger) Write(params[conditions[i].parameter].b, false);
            }
        }
        LayerRun& run = layers[layer];
        if (t.duration <= 0 || t.to == run.current.state) {
            SwitchTo(run, t.to, t.offset);
        } else {
            // As in CrossFade, the duration is a share of the state left: 0.1 with a length of 3
            // fades for 0.3 seconds.
            FadeTo(run, t.to, t.offset, static_cast<double>(t.duration) * from.length);
        }
    }
};

// ---- Animator -----------------------------------------------------------------------------

Animator::Animator() : sequence(nextSequence++), impl(std::make_unique<Impl>(*this)) {}

// Defined here because unique_ptr can only destroy Impl where the type is complete.
Animator::~Animator() = default;

// Nothing is loaded here; the next use builds. Parameters, layer weights and playings start over
// from the controller's defaults, even when the same path is given again.
void Animator::SetController(std::string contentPath) {
    if (impl->advancing) {
        // Several changes during one advance leave only the last.
        impl->pendingController = std::move(contentPath);
        return;
    }
    controllerPath = std::move(contentPath);
    impl->Reset();
}

void Animator::SetBool(std::string_view name, bool value) {
    int p = impl->Param(name, anim::ParamKind::Bool);
    // A negative index has been warned of already, so the setters ignore it and the getters return
    // a zero value.
    if (p >= 0) impl->Write(impl->params[p].b, value);
}

bool Animator::GetBool(std::string_view name) const {
    // The last argument lets a trigger be read like a bool; SetBool does not accept one.
    int p = impl->Param(name, anim::ParamKind::Bool, true);
    return p >= 0 && impl->params[p].b;
}

void Animator::SetInteger(std::string_view name, int value) {
    int p = impl->Param(name, anim::ParamKind::Int);
    if (p >= 0) impl->Write(impl->params[p].i, value);
}

int Animator::GetInteger(std::string_view name) const {
    int p = impl->Param(name, anim::ParamKind::Int);
    return p >= 0 ? impl->params[p].i : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    int p = impl->Param(name, anim::ParamKind::Float);
    if (p >= 0) impl->Write(impl->params[p].f, value);
}

float Animator::GetFloat(std::string_view name) const {
    int p = impl->Param(name, anim::ParamKind::Float);
    return p >= 0 ? impl->params[p].f : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    int p = impl->Param(name, anim::ParamKind::Trigger);
    // Stays set until a transition that tests it is taken or ResetTrigger is called, so it can
    // wait for a state that uses it.
    if (p >= 0) impl->Write(impl->params[p].b, true);
}

void Animator::ResetTrigger(std::string_view name) {
    int p = impl->Param(name, anim::ParamKind::Trigger);
    if (p >= 0) impl->Write(impl->params[p].b, false);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    impl->Play(state, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTime) {
    impl->CrossFade(state, normalizedDuration, layer, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    const LayerRun* run = impl->Layer(layer);
    return run ? impl->Info(layer, run->current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    const LayerRun* run = impl->Layer(layer);
    return run ? impl->Info(layer, run->next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    const LayerRun* run = impl->Layer(layer);
    return run && run->next.Valid();
}

// Stays silent without a controller, unlike GetLayerIndex.
int Animator::LayerCount() const { return impl->Ready() ? static_cast<int>(impl->layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view layerName) const {
    if (!impl->ReadyOrWarn()) return -1;
    const auto& layers = impl->controller->layers;
    for (size_t l = 0; l < layers.size(); ++l) {
        if (layers[l].name == layerName) return static_cast<int>(l);
    }
    impl->WarnMissing("layer", layerName);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    const LayerRun* run = impl->Layer(layer);
    return run ? run->weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // The weight lives in the layer's run, so a rebuild sets it back to the controller's value.
    if (LayerRun* run = impl->Layer(layer)) run->weight = std::clamp(weight, 0.0f, 1.0f);
}

std::string Animator::BaseStateName() const {
    // Checks Ready and the layers itself, so reading the property on an animator without a
    // controller gives an empty string and no warning. During a fade it names the state being
    // left.
    if (!impl->Ready() || impl->layers.empty()) return {};
    return std::string(impl->Info(0, impl->layers[0].current).name);
}

void Animator::Advance(float gameSeconds) { impl->Advance(gameSeconds); }

// Builds early so that the file is loaded before the first advance; the result is not needed,
// since every use asks again.
void Animator::OnCreate() { impl->Ready(); }

void Animator::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Add(*this);
}

void Animator::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Remove(*this);
}

void Animator::Describe(TypeInfo<Animator>& t) {
    t.base<Behaviour>()
        .property("controller", &Animator::Controller, &Animator::SetController)
        .field("speed", &Animator::speed)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .property("state", &Animator::BaseStateName, &Animator::PlayBaseState)
        .method("Play", &Animator::PlayByName)
        .method("SetBool", &Animator::SetBoolByName)
        .method("SetInteger", &Animator::SetIntegerByName)
        .method("SetFloat", &Animator::SetFloatByName)
        .method("SetTrigger", &Animator::SetTriggerByName)
        .method("ResetTrigger", &Animator::ResetTriggerByName);
}

HG_REGISTER_TYPE(Animator)

// ---- The frame-loop step -------------------------------------------------------------------

AnimationSystem::AnimationSystem(Engine&) {}

AnimationSystem::~AnimationSystem() = default;

AnimationSystem* AnimationSystem::Current() { return Engine::Find<AnimationSystem>(); }

void AnimationSystem::Add(Animator& animator) {
    // Inserts by sequence: with 1 and 5 in the list, enabling animator 3 puts it between them.
    auto at = std::upper_bound(live.begin(), live.end(), animator.Sequence(),
                               [](uint64_t s, const Animator* a) { return s < a->Sequence(); });
    live.insert(at, &animator);
}

void AnimationSystem::Remove(Animator& animator) {
    auto at = std::find(live.begin(), live.end(), &animator);
    // Removing an animator that is not listed does nothing.
    if (at != live.end()) live.erase(at);
}

void AnimationSystem::Animate(float gameSeconds) {
    // Zero, negative and NaN time skip the frame entirely, so no updates are sent and no
    // transitions are tested.
    if (!(gameSeconds > 0)) return;
    // Walks a copy, because calls made by the animators can enable or disable others and so change
    // `live`. One enabled during the walk first advances in the next call. Being a member, `walk`
    // can reuse its storage.
    walk.assign(live.begin(), live.end());
    // Objects are destroyed at the end of the frame, so every pointer taken here
    // stays valid through the walk; one switched off meanwhile is skipped.
    for (Animator* animator : walk) {
        if (animator->IsLive()) animator->Advance(gameSeconds);
    }
}

HG_REGISTER_SUBSYSTEM(AnimationSystem)

}  // namespace hg
