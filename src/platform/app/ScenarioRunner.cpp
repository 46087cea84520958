/*
 * Plays a scenario script against an App and writes a result line for each check, then a total.
 * The script is parsed whole and held to the game time limit before anything runs; after that
 * RunCommand carries out its commands one by one, in order. Paths in a command go through
 * Evaluate, which leaves a Cursor on an object or a value, and expectations pass from there
 * through CompareWith and CompareValues into an Outcome that Report counts and prints. A failed
 * check lets the script go on, while an error from a command ends it. Run keeps `line` up to date,
 * so that when the game quits, later commands can say during which line that happened.
 */
#include "platform/app/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <span>
#include <variant>

#include "platform/app/App.h"
#include "platform/app/Application.h"
#include "platform/app/Replay.h"
#include "platform/app/ScenarioScript.h"
#include "platform/core/Behaviour.h"
#include "platform/core/EngineAccess.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/Prefs.h"

namespace hg {
namespace {

// The widest difference ~= accepts, inclusive and absolute, not relative to the size of the
// numbers: 0.50005 is near 0.5, and 0.5002 is not.
constexpr double kNear = 1e-4;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Where a path led: an object or component, or a value with where it came from.
struct Cursor {
    // Set when the cursor stands on an object or component. With isValue true, `value` holds the
    // result instead, even when that value is a reference to an object.
    Object* object = nullptr;
    bool isValue = false;
    Value value;
    Object* owner = nullptr;  // holds `field`
    const FieldDesc* field = nullptr;
    // Set instead of `owner` and `field` when the path led to a static. Whenever `settable` is
    // true, either this or both of those are set, and Set relies on it to choose where to write.
    const StaticDesc* staticField = nullptr;
    // -1 means the whole field. Set uses an index of 0 or more to replace one element of the list.
    int index = -1;           // an element of `field`
    bool settable = false;    // straight at a field, one of its elements, or a static
    // Kept when an index step goes into a list, so an element of a list of enumeration values can
    // still be written and compared by member name.
    const EnumDesc* enumType = nullptr;
    // The type a reference field points at, null for other fields and for statics. CompareWith
    // uses it to bring a named object to the type the field holds.
    const TypeDesc* refType = nullptr;

    static Cursor At(Object* o) {
        Cursor c;
        c.object = o;
        return c;
    }
};

// Lets commands take a component where they need the object it sits on. Whatever is not a
// Component is cast unchecked, so the argument must be one of the two: a Component or a
// SceneObject.
SceneObject& SceneObjectOf(Object& object) {
    if (auto* component = dynamic_cast<Component*>(&object)) return component->Owner();
    return static_cast<SceneObject&>(object);
}

// Keeps two cases apart in the output: an empty id reads "none", while an id that was set but no
// longer finds its object reads "a destroyed object".
std::string DescribeRef(ObjectId id) {
    if (id.Empty()) return "none";
    Object* object = FindObject(id);
    return object ? detail::DescribeObject(object) : "a destroyed object";
}

std::string Describe(const Value& v) {
    if (v.Kind() == ValueKind::Ref) return DescribeRef(v.ToRef().Value());
    return v.Describe();
}

bool IsNumber(const Value& v) { return v.Kind() == ValueKind::Int || v.Kind() == ValueKind::Float; }

bool IsVectorLike(ValueKind k) {
    return k == ValueKind::Vec2 || k == ValueKind::Vec3 || k == ValueKind::Vec4 || k == ValueKind::Color;
}

// The components of a vector or colour, or of a list of numbers read as `kind`.
Result<std::vector<float>> Components(const Value& v, ValueKind kind) {
    switch (kind) {
        case ValueKind::Vec2: {
            auto r = v.ToVec2();
            if (!r) return r.GetError();
            return std::vector<float>{r->x, r->y};
        }
        case ValueKind::Vec3: {
            auto r = v.ToVec3();
            if (!r) return r.GetError();
            return std::vector<float>{r->x, r->y, r->z};
        }
        case ValueKind::Vec4: {
            auto r = v.ToVec4();
            if (!r) return r.GetError();
            return std::vector<float>{r->x, r->y, r->z, r->w};
        }
        default: {
            auto r = v.ToColor();
            if (!r) return r.GetError();
            return std::vector<float>{r->r, r->g, r->b, r->a};
        }
    }
}

bool Ordered(CompareOp op) {
    return op == CompareOp::Less || op == CompareOp::LessEqual || op == CompareOp::Greater ||
           op == CompareOp::GreaterEqual;
}

// Near means plain equality here. That serves integers, strings' callers having refused it
// already, and floats are given their tolerance by CompareValues before they get this far.
template <class T>
bool CompareOrdered(T a, T b, CompareOp op) {
    switch (op) {
        case CompareOp::Equal: return a == b;
        case CompareOp::NotEqual: return a != b;
        case CompareOp::Less: return a < b;
        case CompareOp::LessEqual: return a <= b;
        case CompareOp::Greater: return a > b;
        case CompareOp::GreaterEqual: return a >= b;
        case CompareOp::Near: return a == b;
    }
    return false;
}

// Compares by the kinds of both sides and returns an error, not false, where the operator makes no
// sense for them, so a badly written expectation is not mistaken for a failed one. NotEqual is
// worked out as equality and turned round at the very end.
Result<bool> CompareValues(const Value& actual, const Value& expected, CompareOp op) {
    if (IsNumber(actual) && IsNumber(expected)) {
        // Two integers are compared as integers, and ~= between them is exact. As soon as one side
        // is a float both are widened to double, so 3 equals 3.0.
        if (actual.Kind() == ValueKind::Int && expected.Kind() == ValueKind::Int) {
            return CompareOrdered(actual.ToInt().Value(), expected.ToInt().Value(), op);
        }
        double a = actual.ToFloat().Value();
        double e = expected.ToFloat().Value();
        if (op == CompareOp::Near) return std::fabs(a - e) <= kNear;
        return CompareOrdered(a, e, op);
    }
    if (actual.Kind() == ValueKind::String && expected.Kind() == ValueKind::String) {
        if (op == CompareOp::Near) return Error{"~= compares numbers"};
        return CompareOrdered(actual.ToString().Value(), expected.ToString().Value(), op);
    }
    // Numbers and strings have returned by now, so <, <=, > and >= have nothing left they could
    // order.
    if (Ordered(op)) return Error{std::string(CompareOpText(op)) + " compares numbers or strings"};
    bool equal = false;
    if (actual.Kind() == ValueKind::Bool && expected.Kind() == ValueKind::Bool) {
        equal = actual.ToBool().Value() == expected.ToBool().Value();
    } else if (IsVectorLike(actual.Kind()) && (expected.Kind() == ValueKind::List || expected.Kind() == actual.Kind())) {
        auto a = Components(actual, actual.Kind());
        auto e = Components(expected, actual.Kind());
        // Only the expected side is checked: `actual` is read as its own kind, whereas the
        // script's list may have the wrong length or hold something other than numbers.
        if (!e) return Error{"the expected value does not fit " + Describe(actual) + ": " + e.ErrorMessage()};
        equal = true;
        for (size_t i = 0; i < a->size(); ++i) {
            float d = (*a)[i] - (*e)[i];
            // For ~= each component has the tolerance to itself, so {1, 2} is near {1.00005,
            // 2.00005} although both components are off. For == and != the difference must be
            // exactly zero.
            equal = equal && (op == CompareOp::Near ? std::fabs(d) <= kNear : d == 0);
        }
    } else if (actual.Kind() == ValueKind::List && expected.Kind() == ValueKind::List) {
        const ValueList& a = *actual.ToList().Value();
        const ValueList& e = *expected.ToList().Value();
        // Lists of different lengths are unequal without a look at their items, so no error can
        // come from the items in that case.
        equal = a.size() == e.size();
        for (size_t i = 0; equal && i < a.size(); ++i) {
            // Items are compared with Equal even when the operator is NotEqual, because the result
            // is turned round once, below. For [1, 2] != [1, 3] the first items are equal, the
            // second are not, `equal` ends false and the answer is true. Passing NotEqual down
            // would make the first pair end the loop with the wrong result.
            auto item = CompareValues(a[i], e[i], op == CompareOp::Near ? CompareOp::Near : CompareOp::Equal);
            if (!item) return item;
            equal = item.Value();
        }
    } else if (op == CompareOp::Near) {
        return Error{"~= compares numbers, vectors or lists of them"};
    } else {
        equal = actual == expected;
    }
    return op == CompareOp::NotEqual ? !equal : equal;
}

}  // namespace

// The state of a runner and the context handed to the modules' commands. It borrows the App and
// the stream, so both must outlive it.
struct ScenarioRunner::Impl final : ScenarioContext {
    App& app;
    std::ostream& out;
    std::string name;
    // Neither counter is set back by Run, so a runner that plays several scripts gives totals over
    // all of them. Errors count as failures too.
    int passed = 0;
    int failed = 0;
    int line = 0;
    int quitLine = 0;  // the line during which the game quit, 0 when it has not
    // In seconds of game time; zero or less means no limit.
    double gameTimeLimit = ScenarioRunner::kDefaultGameTimeLimit;

    Impl(App& app, std::ostream& out) : app(app), out(out) {}

    // ---- ScenarioContext, for the modules' commands ----

    Result<Object*> Resolve(std::string_view pathText) override {
        if (auto running = NeedRunning(); !running) return running.GetError();
        auto path = ParseScenarioPath(pathText);
        if (!path) return path.GetError();
        auto cursor = Evaluate(path.Value());
        if (!cursor) return cursor.GetError();
        return ObjectOf(cursor.Value(), path->text);
    }

    // Runs at most `count` frames; the condition is looked at again before each one, so a game
    // that stops running or an interrupt ends the loop early. Neither is returned as an error: the
    // next command that needs the app reports the quit, and Run reports the interrupt.
    void RunFrames(int count) override {
        for (int i = 0; i < count && app.Running() && !App::Interrupted(); ++i) {
            if (!app.Step()) quitLine = line;
        }
    }

    int Line() const override { return line; }

    // ---- Paths ----

    Result<void> NeedRunning() const {
        if (app.Running()) return Success();
        if (quitLine > 0) {
            return Error{"the app is not running: the game quit during line " + std::to_string(quitLine)};
        }
        return Error{"the app is not running: start it first"};
    }

    // Follows a cursor to its object, through a reference if it stands on one; this is what lets a
    // path continue past a reference field into the object it names. `where` is the path so far
    // and serves only the error text.
    static Result<Object*> ObjectOf(const Cursor& c, std::string_view where) {
        if (!c.isValue) return c.object;
        if (c.value.Kind() == ValueKind::Ref) {
            ObjectId id = c.value.ToRef().Value();
            if (Object* o = FindObject(id)) return o;
            return Error{Quote(where) + (id.Empty() ? " is none (an empty reference)" : " names a destroyed object")};
        }
        if (c.value.IsNone()) return Error{Quote(where) + " is none (an empty reference)"};
        return Error{Quote(where) + " is a value (" + Describe(c.value) + "), not an object"};
    }

    // Names need not be unique: the first match in the order of AllObjects wins. A path from a
    // root is the way to single out one of several objects with the same name.
    static SceneObject* FirstNamed(std::string_view objectName) {
        for (SceneObject* o : EngineAccess::AllObjects()) {
            if (o->Name() == objectName) return o;
        }
        return nullptr;
    }

    static Component* FirstOfType(const TypeDesc& type) {
        for (SceneObject* o : EngineAccess::AllObjects()) {
            if (Component* c = o->GetByType(type)) return c;
        }
        return nullptr;
    }

    // "A/B/C" from the Child steps starting at `i`; `i` ends on the last of them.
    static std::string ChildPath(const ScenarioPath& path, size_t& i) {
        std::string rel;
        while (i + 1 < path.steps.size() && path.steps[i + 1].kind == PathStep::Kind::Child) {
            ++i;
            if (!rel.empty()) rel += '/';
            rel += path.steps[i].name;
        }
        return rel;
    }

    // Walks the steps from left to right, each starting from the cursor the one before left. The
    // Named, Root, AnyComponent and Static steps look things up afresh, and the others build on
    // `cur`. A run of Child steps is taken in one go, which moves `i` inside the loop body.
    Result<Cursor> Evaluate(const ScenarioPath& path) {
        Cursor cur;
        for (size_t i = 0; i < path.steps.size(); ++i) {
            const PathStep& step = path.steps[i];
            // The path as far as the previous step, for messages such as one saying that this part
            // has no such child. It is taken before ChildPath moves `i`.
            std::string before = i == 0 ? std::string() : path.Prefix(path.steps[i - 1]);
            switch (step.kind) {
                case PathStep::Kind::Named: {
                    SceneObject* o = FirstNamed(step.name);
                    if (!o) return Error{"no object named " + Quote(step.name)};
                    cur = Cursor::At(o);
                    break;
                }
                case PathStep::Kind::Root: {
                    // `step` is a reference to the root's own step and stays on it while ChildPath
                    // moves `i` on to the last child.
                    std::string rel = ChildPath(path, i);
                    SceneObject* found = nullptr;
                    bool anyRoot = false;
                    // Several roots may share a name, so the search goes on until one of them
                    // holds the whole child path. With two roots called "UI" of which only the
                    // second has "Menu/Play", the second is used.
                    for (SceneObject* root : EngineAccess::RootObjects()) {
                        if (root->Name() != step.name) continue;
                        anyRoot = true;
                        if ((found = root->FindChild(rel))) break;
                    }
                    if (!anyRoot) return Error{"no root object named " + Quote(step.name)};
                    // `i` is on the last child step by now, so the message shows the full path
                    // that was looked for.
                    if (!found) return Error{"no object " + Quote(path.Prefix(path.steps[i]))};
                    cur = Cursor::At(found);
                    break;
                }
                case PathStep::Kind::Child: {
                    auto from = ObjectOf(cur, before);
                    if (!from) return from.GetError();
                    // ChildPath starts with the step after `i`, so stepping back one makes it take
                    // in the current child step as well. It moves forward by at least that one
                    // step, so the loop cannot stall here.
                    --i;
                    std::string rel = ChildPath(path, i);
                    SceneObject* found = SceneObjectOf(*from.Value()).FindChild(rel);
                    if (!found) return Error{Quote(before) + " has no child " + Quote(rel)};
                    cur = Cursor::At(found);
                    break;
                }
                case PathStep::Kind::AnyComponent: {
                    Component* c = FirstOfType(*step.type);
                    if (!c) return Error{"no " + step.type->Name() + " component in the scene"};
                    cur = Cursor::At(c);
                    break;
                }
                case PathStep::Kind::Component: {
                    auto from = ObjectOf(cur, before);
                    if (!from) return from.GetError();
                    // The search starts from the scene object even when the cursor is on a
                    // component, so a path can go from one component straight to another on the
                    // same object.
                    Component* c = SceneObjectOf(*from.Value()).GetByType(*step.type);
                    if (!c) return Error{Quote(before) + " has no " + step.type->Name() + " component"};
                    cur = Cursor::At(c);
                    break;
                }
                case PathStep::Kind::Member: {
                    // A record is a value with fields of its own, not an object, so its fields are
                    // read out of the value. The new cursor is not settable: the part is a copy,
                    // and writing to it would not reach the object.
                    if (cur.isValue && cur.value.Kind() == ValueKind::Record) {
                        const Value* sub = cur.value.Field(step.name);
                        if (!sub) return Error{Quote(before) + " has no field " + Quote(step.name)};
                        Cursor next;
                        next.isValue = true;
                        next.value = *sub;
                        cur = next;
                        break;
                    }
                    auto from = ObjectOf(cur, before);
                    if (!from) return from.GetError();
                    Object* owner = from.Value();
                    const TypeDesc& type = TypeOf(*owner);
                    const FieldDesc* field = type.FindField(step.name);
                    if (!field) return Error{NoField(type, step.name)};
                    Cursor next;
                    next.isValue = true;
                    // The value is read once, here, and the cursor keeps owner and field beside
                    // it, so Set can write back through the field's description.
                    next.value = field->get(static_cast<const Object*>(owner));
                    next.owner = owner;
                    next.field = field;
                    next.settable = true;
                    next.enumType = field->enumType;
                    next.refType = field->refType ? field->refType() : nullptr;
                    cur = next;
                    break;
                }
                case PathStep::Kind::Index: {
                    if (!cur.isValue || cur.value.Kind() != ValueKind::List) {
                        return Error{Quote(before) + " is not a list"};
                    }
                    const ValueList& items = *cur.value.ToList().Value();
                    // The size is compared before the item is read, so index 3 of a list of 3
                    // gives an error with both numbers in it.
                    if (static_cast<size_t>(step.index) >= items.size()) {
                        return Error{"index " + std::to_string(step.index) + " is out of range: " + Quote(before) +
                                     " has " + std::to_string(items.size()) + " entries"};
                    }
                    // The item is copied out before cur.value is replaced, because `items` is
                    // reached through cur.value.
                    Value item = items[step.index];
                    // Only an element directly in a field's list can be set. A static has no
                    // `field`, and a second index finds cur.index already at 0 or more, so for
                    // both this becomes false. It must be worked out before cur.index is
                    // overwritten.
                    cur.settable = cur.settable && cur.field && cur.index < 0;
                    cur.index = step.index;
                    cur.value = item;
                    break;
                }
                case PathStep::Kind::Static: {
                    Cursor next;
                    next.isValue = true;
                    next.value = step.staticField->get();
                    next.staticField = step.staticField;
                    next.settable = true;
                    next.enumType = step.staticField->enumType;
                    cur = next;
                    break;
                }
            }
        }
        return cur;
    }

    static std::string NoField(const TypeDesc& type, std::string_view field) {
        std::string message = type.Name() + " has no field " + Quote(field);
        if (type.FindMethod(field)) message += " (it is an operation: use call)";
        // A scene object has no field of that name, and the name is not a registered type either,
        // so the likely slip is a component's field written without its component.
        if (&type == &TypeDescOf<SceneObject>() && Registry::Find(std::string(field)) == nullptr) {
            message += " (a component's field is reached with Path:Type.field)";
        }
        return message;
    }

    // Objects that need no running app: statics, and what they refer to.
    Result<Cursor> EvaluateChecked(const ScenarioPath& path) {
        bool staticOnly = !path.steps.empty() && path.steps[0].kind == PathStep::Kind::Static;
        if (!staticOnly) {
            if (auto running = NeedRunning(); !running) return running.GetError();
        }
        return Evaluate(path);
    }

    // ---- Values written in the script ----

    Result<Value> ToValue(const ScenarioLiteral& lit, const EnumDesc* enumType, bool refTarget) {
        if (!lit.word) return lit.value;
        if (enumType) {
            if (auto member = enumType->Find(lit.text)) return Value(*member);
            return Error{"no member " + Quote(lit.text) + " in " + enumType->name};
        }
        if (refTarget) {
            auto object = Resolve(lit.text);
            if (!object) return object.GetError();
            return Value(object.Value()->Id());
        }
        return Error{Quote(lit.text) + " is not a value (strings take quotes)"};
    }

    // ---- Commands ----

    Result<void> Prefs(const ScenarioCommand& cmd) {
        if (auto opened = app.OpenData(); !opened) return opened;
        const Value& v = cmd.value.value;
        switch (v.Kind()) {
            case ValueKind::None: hg::Prefs::DeleteKey(cmd.key); break;
            case ValueKind::Bool: hg::Prefs::SetBool(cmd.key, v.ToBool().Value()); break;
            case ValueKind::Int: hg::Prefs::SetInt(cmd.key, v.ToInt().Value()); break;
            case ValueKind::Float: hg::Prefs::SetFloat(cmd.key, v.ToFloat().Value()); break;
            default: hg::Prefs::SetString(cmd.key, v.ToString().Value()); break;
        }
        return Success();
    }

    // The script's arguments as values; words name objects where the parameter is a
    // reference and enumeration members elsewhere. The call itself checks them.
    Result<std::vector<Value>> Arguments(const ScenarioCommand& cmd, const std::vector<ValueKind>& params) {
        std::vector<Value> values;
        for (size_t i = 0; i < cmd.args.size(); ++i) {
            const ScenarioLiteral& lit = cmd.args[i];
            // An argument past the last parameter counts as a non-reference, so too many arguments
            // reach the call and are refused there, without reading beyond `params`.
            const bool refTarget = i < params.size() && params[i] == ValueKind::Ref;
            if (lit.word && !refTarget) {
                values.push_back(lit.value);  // an enumeration member's name
                continue;
            }
            auto v = ToValue(lit, nullptr, refTarget);
            if (!v) return v.GetError();
            values.push_back(v.Value());
        }
        return values;
    }

    Result<Object*> Target(const ScenarioCommand& cmd) {
        if (auto running = NeedRunning(); !running) return running.GetError();
        auto cursor = Evaluate(cmd.path);
        if (!cursor) return cursor.GetError();
        return ObjectOf(cursor.Value(), cmd.path.text);
    }

    Result<void> Call(const ScenarioCommand& cmd) {
        auto target = Target(cmd);
        if (!target) return target.GetError();
        Object& object = *target.Value();
        const TypeDesc& type = TypeOf(object);
        const MethodDesc* method = type.FindMethod(cmd.member);
        if (!method) {
            std::string message = type.Name() + " has no operation " + Quote(cmd.member);
            // A name that exists as the other kind of member gets a hint, since call and routine
            // are separate commands.
            if (type.FindRoutine(cmd.member)) message += " (it is a routine: use routine)";
            return Error{message};
        }
        auto args = Arguments(cmd, method->params);
        if (!args) return args.GetError();
        auto result = InvokeByName(object, cmd.member, std::span<const Value>(args.Value()));
        if (!result) return result.GetError();
        return Success();
    }

    Result<void> StartRoutine(const ScenarioCommand& cmd) {
        auto target = Target(cmd);
        if (!target) return target.GetError();
        auto* behaviour = dynamic_cast<Behaviour*>(target.Value());
        const TypeDesc& type = TypeOf(*target.Value());
        if (!behaviour) return Error{Quote(cmd.path.text) + " is not a behaviour, so it runs no routines"};
        const RoutineDesc* routine = type.FindRoutine(cmd.member);
        if (!routine) return Error{type.Name() + " has no routine " + Quote(cmd.member)};
        auto args = Arguments(cmd, routine->params);
        if (!args) return args.GetError();
        return behaviour->StartRoutine(cmd.member, std::span<const Value>(args.Value()));
    }

    // Writes one value to a field, to an element of a field's list or to a static. Everything that
    // can go wrong with the path or the literal is found before the write, so such an error leaves
    // the target as it was.
    Result<void> Set(const ScenarioCommand& cmd) {
        auto cursor = EvaluateChecked(cmd.path);
        if (!cursor) return cursor.GetError();
        const Cursor& c = cursor.Value();
        if (!c.settable) return Error{Quote(cmd.path.text) + " is not a field or a static"};
        // Tells ToValue whether a bare word should be read as the path of an object.
        ValueKind kind = c.staticField ? c.staticField->kind : c.field->kind;
        auto value = ToValue(cmd.value, c.enumType, kind == ValueKind::Ref);
        if (!value) return value.GetError();
        Result<void> written = Success();
        if (c.staticField) {
            written = c.staticField->set(value.Value());
        } else if (c.index >= 0) {
            // A field is written as a whole, so one element is changed by reading the list,
            // replacing the item and writing it all back: setting index 1 of [1, 2, 3] to 9 writes
            // [1, 9, 3]. Evaluate has already checked the index against this field's list.
            ValueList items = *c.field->get(static_cast<const Object*>(c.owner)).ToList().Value();
            items[c.index] = value.Value();
            written = c.field->set(c.owner, Value(std::move(items)));
        } else {
            written = c.field->set(c.owner, value.Value());
        }
        if (!written) return Error{Quote(cmd.path.text) + ": " + written.ErrorMessage()};
        return Success();
    }

    Result<void> Load(const ScenarioCommand& cmd) {
        // Without a running app the given build index becomes the one launched from; with one, the
        // scene is changed within the same run.
        if (!app.Running()) return app.Launch(cmd.count);
        return Scenes::LoadNow(cmd.count);
    }

    // Plays the recording back from a new launch, then the script goes on in the state
    // it left (where it first differed, when it did).
    Result<void> Replay(const ScenarioCommand& cmd) {
        std::filesystem::path file = cmd.key;
        // A relative file is looked for beside the script, taking the scenario's name as its path,
        // and not in the working directory.
        if (file.is_relative()) file = std::filesystem::path(name).parent_path() / file;
        auto recording = ReadRecording(file.string());
        if (!recording) return recording.GetError();
        const double seconds = static_cast<double>(recording->frames) * Engine::kFixedFrame;
        // The script's own limit check counts only waits and frames, and a recording's length is
        // known only once it is read, so it is tested here. At 1/60 s a frame, 18000 frames are
        // 300 s. The test comes before Quit, so a refused recording leaves the current run
        // untouched.
        if (gameTimeLimit > 0 && seconds > gameTimeLimit + 1e-9) {
            std::ostringstream message;
            message << "the recording runs " << seconds << " s of game time, more than the " << gameTimeLimit
                    << " s a scenario may (hearthguard --max-game-time raises the limit)";
            return Error{message.str()};
        }
        // PlayRecording needs an app that is not running, so the current launch ends first, and
        // its quitLine goes with it.
        app.Quit();
        quitLine = 0;
        auto outcome = PlayRecording(app, recording.Value(), app.Options().contentDir, false);
        if (!outcome) return outcome.GetError();
        // The second half covers a game that quits just as the recording ends: the replay matched,
        // yet no app is left, and later commands should name this line.
        if (outcome->quitEarly || (outcome->matched && !app.Running())) quitLine = line;
        // A replay that differs is a failed check, not an error, so the script's next commands
        // still run.
        Report(cmd, Outcome{outcome->matched, "the recorded state", outcome->Describe()});
        return Success();
    }

    Result<void> Frames(const ScenarioCommand& cmd) {
        if (auto running = NeedRunning(); !running) return running;
        RunFrames(cmd.count);
        return Success();
    }

    // ---- Expectations ----

    struct Outcome {
        bool passed = false;
        std::string expected;
        std::string actual;
    };

    static std::string ExpectedText(const ScenarioCommand& cmd) {
        std::string text = cmd.value.text;
        // Equality is the usual case and is shown bare: "expected 5", but "expected >= 5".
        return cmd.op == CompareOp::Equal ? text : std::string(CompareOpText(cmd.op)) + " " + text;
    }

    // Adds to CompareValues what only the script's side knows: words that name enumeration members
    // or objects, and none. An error means the expectation cannot be asked of this value, and it
    // ends the script, while an Outcome with passed false is merely counted.
    Result<Outcome> CompareWith(const Value& actual, const ScenarioCommand& cmd, const EnumDesc* enumType,
                                const TypeDesc* refType) {
        Outcome o;
        o.expected = ExpectedText(cmd);
        o.actual = Describe(actual);
        const ScenarioLiteral& lit = cmd.value;
        if (lit.word && enumType && actual.Kind() == ValueKind::Int) {
            auto member = enumType->Find(lit.text);
            if (!member) return Error{"no member " + Quote(lit.text) + " in " + enumType->name};
            int value = actual.ToInt().Value();
            // The output shows the member's name where the number has one; otherwise the number
            // from Describe stays. The comparison itself goes by number, so < and > follow the
            // members' values, not their names.
            if (const std::string* memberName = enumType->NameOf(value)) o.actual = *memberName;
            o.passed = CompareOrdered(value, *member, cmd.op);
            return o;
        }
        if (lit.word && actual.Kind() == ValueKind::Ref) {
            if (Ordered(cmd.op) || cmd.op == CompareOp::Near) return Error{"references compare with == or != only"};
            auto object = Resolve(lit.text);
            if (!object) return object.GetError();
            // The script names an object, while the field may hold one of its components. Bringing
            // the named object to the field's type first makes the two ids comparable. If nothing
            // on it fits, `fit` is null, so == fails and != passes.
            Object* fit = refType ? detail::CoerceReference(object.Value(), *refType) : object.Value();
            bool same = fit && fit->Id() == actual.ToRef().Value();
            o.passed = cmd.op == CompareOp::Equal ? same : !same;
            return o;
        }
        if (lit.word) return Error{Quote(lit.text) + " is not a value (strings take quotes)"};
        if (lit.value.IsNone()) {
            if (cmd.op != CompareOp::Equal && cmd.op != CompareOp::NotEqual) {
                return Error{"none compares with == or != only"};
            }
            // An empty reference counts as none. A reference to a destroyed object does not, since
            // its id is still set.
            bool isNone = actual.IsNone() || (actual.Kind() == ValueKind::Ref && actual.ToRef().Value().Empty());
            o.passed = cmd.op == CompareOp::Equal ? isNone : !isNone;
            return o;
        }
        // A word has been handled above, so this catches strings, floats and the like, for example
        // "Easy" in quotes where the member's bare name is wanted.
        if (enumType && actual.Kind() == ValueKind::Int && lit.value.Kind() != ValueKind::Int) {
            return Error{"an enumeration compares with a member's name or number, got " + lit.text};
        }
        auto passed = CompareValues(actual, lit.value, cmd.op);
        if (!passed) return passed.GetError();
        o.passed = passed.Value();
        return o;
    }

    // The component on `object` (itself first) whose type has a field `fieldName` of `kind`.
    static Result<std::pair<Object*, const FieldDesc*>> FieldHolder(Object& object, std::string_view fieldName,
                                                                     ValueKind kind, std::string_view where,
                                                                     std::string_view what) {
        auto fits = [&](Object& o) -> const FieldDesc* {
            const FieldDesc* f = TypeOf(o).FindField(fieldName);
            return f && f->kind == kind && !f->isArray ? f : nullptr;
        };
        if (dynamic_cast<Component*>(&object)) {
            if (const FieldDesc* f = fits(object)) return std::pair{&object, f};
        }
        // The widget that shows the value comes first: a button's flag before a
        // canvas group's, a label's text before any other string called "text".
        const TypeDesc* widget = Registry::Find(kind == ValueKind::String ? "UILabel" : "UIButton");
        // The widget's type may not be registered; the search then simply goes on to the other
        // components.
        if (widget) {
            if (Component* c = SceneObjectOf(object).GetByType(*widget)) {
                if (const FieldDesc* f = fits(*c)) return std::pair<Object*, const FieldDesc*>{c, f};
            }
        }
        for (Component* c : SceneObjectOf(object).AllComponents()) {
            if (const FieldDesc* f = fits(*c)) return std::pair<Object*, const FieldDesc*>{c, f};
        }
        return Error{Quote(where) + " has no " + std::string(what) + " (no component with a " +
                     ValueKindName(kind) + " field " + Quote(fieldName) + ")"};
    }

    Result<Outcome> Expect(const ScenarioCommand& cmd) {
        switch (cmd.form) {
            case ExpectForm::Value: {
                auto cursor = EvaluateChecked(cmd.path);
                if (!cursor) return cursor.GetError();
                const Cursor& c = cursor.Value();
                // A path that ends on an object is compared as a reference to it, so it can be
                // checked against another object's path or against none.
                Value actual = c.isValue ? c.value : Value(c.object->Id());
                return CompareWith(actual, cmd, c.enumType, c.refType);
            }
            case ExpectForm::Text:
            case ExpectForm::Interactable:
            case ExpectForm::Active: {
                if (auto running = NeedRunning(); !running) return running.GetError();
                auto cursor = Evaluate(cmd.path);
                if (!cursor) return cursor.GetError();
                auto object = ObjectOf(cursor.Value(), cmd.path.text);
                if (!object) return object.GetError();
                if (cmd.form == ExpectForm::Active) {
                    // Active in the hierarchy, so an object whose own flag is on may still count
                    // as inactive because of a parent.
                    return CompareWith(Value(SceneObjectOf(*object.Value()).ActiveInHierarchy()), cmd, nullptr, nullptr);
                }
                bool text = cmd.form == ExpectForm::Text;
                auto holder = FieldHolder(*object.Value(), text ? "text" : "interactable",
                                          text ? ValueKind::String : ValueKind::Bool, cmd.path.text,
                                          text ? "label" : "interactable flag");
                if (!holder) return holder.GetError();
                auto [owner, field] = holder.Value();
                return CompareWith(field->get(static_cast<const Object*>(owner)), cmd, nullptr, nullptr);
            }
            case ExpectForm::Prefs: {
                if (auto opened = app.OpenData(); !opened) return opened.GetError();
                Value actual;
                // A key that is not in the store leaves `actual` as a default Value.
                if (auto stored = hg::Prefs::Stored(cmd.key)) {
                    std::visit([&](const auto& v) { actual = Value(v); }, *stored);
                }
                return CompareWith(actual, cmd, nullptr, nullptr);
            }
            case ExpectForm::Scene: {
                if (auto running = NeedRunning(); !running) return running.GetError();
                // The literal decides what is compared: a quoted string is held against the
                // current scene's name, anything else against its build index.
                bool byName = cmd.value.value.Kind() == ValueKind::String;
                Value actual = byName ? Value(Scenes::CurrentName()) : Value(Scenes::CurrentIndex());
                return CompareWith(actual, cmd, nullptr, nullptr);
            }
            case ExpectForm::TimeScale: {
                if (auto running = NeedRunning(); !running) return running.GetError();
                return CompareWith(Value(Time::TimeScale()), cmd, nullptr, nullptr);
            }
            case ExpectForm::Quit:
                // Does not ask for a running app, because the check is mostly of use once the game
                // has quit.
                return CompareWith(Value(app.QuitByGame()), cmd, nullptr, nullptr);
            case ExpectForm::Log: {
                size_t count = DebugLines::Count(cmd.key);
                return Outcome{count > 0, "written", "written " + std::to_string(count) + " time(s)"};
            }
            case ExpectForm::LogCount: {
                Value actual(static_cast<int>(DebugLines::Count(cmd.key)));
                return CompareWith(actual, cmd, nullptr, nullptr);
            }
            case ExpectForm::Opened: {
                const auto& opened = Application::OpenedAddresses();
                Outcome o;
                o.expected = "opened";
                // The whole address must match, letter for letter. On failure the output lists
                // every address opened so far.
                o.passed = std::find(opened.begin(), opened.end(), cmd.key) != opened.end();
                o.actual = opened.empty() ? "nothing opened" : "opened";
                for (size_t i = 0; i < opened.size(); ++i) o.actual += (i ? ", " : " ") + Quote(opened[i]);
                return o;
            }
        }
        return Error{"unknown expectation"};
    }

    void Report(const ScenarioCommand& cmd, const Outcome& o) {
        (o.passed ? passed : failed)++;
        out << (o.passed ? "ok" : "FAIL") << " line " << cmd.line << ": " << cmd.subject << ": expected "
            << o.expected << ", actual " << o.actual << "\n";
    }

    // An error adds to the failures, so a script that breaks off cannot end as passed even if its
    // checks up to then held.
    void ReportError(int errorLine, std::string_view message) {
        ++failed;
        out << "error line " << errorLine << " in " << name << ": " << message << "\n";
    }

    // A module's handler may fail, give a check or give nothing. Nothing is fine for a plain
    // command but an error for an expect, which would otherwise go by without being counted.
    Result<void> RunModule(const ScenarioCommand& cmd) {
        auto result = (*cmd.handler)(cmd.rest, *this);
        if (!result) return result.GetError();
        if (!result.Value()) {
            if (cmd.isCheck) return Error{"expect " + cmd.subject + " gave no result"};
            return Success();
        }
        const ScenarioCheck& check = *result.Value();
        ScenarioCommand shown = cmd;
        // For a plain command that gives a check, the command's own text stands in as the subject
        // in the output. The change is made on a copy, since the parsed command is const.
        shown.subject = cmd.isCheck ? cmd.subject : cmd.text;
        Report(shown, Outcome{check.passed, check.expected, check.actual});
        return Success();
    }

    // An error returned from here ends the script in Run. The commands that launch or load clear
    // quitLine first, so a quit from an earlier launch is not blamed for trouble in the new one.
    Result<void> RunCommand(const ScenarioCommand& cmd) {
        using Kind = ScenarioCommand::Kind;
        switch (cmd.kind) {
            case Kind::Fresh: {
                if (auto opened = app.OpenData(); !opened) return opened;
                hg::Prefs::DeleteAll();
                return Success();
            }
            case Kind::Restart: quitLine = 0; return app.Restart();
            case Kind::Start:
                if (app.Running()) return Error{"the app is already running (restart launches it again)"};
                quitLine = 0;
                return app.Launch(0);
            case Kind::Load: quitLine = 0; return Load(cmd);
            // Both kinds carry their length in cmd.count as frames, so a wait needs no handling of
            // its own.
            case Kind::Wait:
            case Kind::Frames: return Frames(cmd);
            case Kind::Prefs: return Prefs(cmd);
            case Kind::Call: return Call(cmd);
            case Kind::Routine: return StartRoutine(cmd);
            case Kind::Set: return Set(cmd);
            case Kind::Expect: {
                auto outcome = Expect(cmd);
                if (!outcome) return outcome.GetError();
                Report(cmd, outcome.Value());
                return Success();
            }
            case Kind::Replay: return Replay(cmd);
            case Kind::Module: return RunModule(cmd);
        }
        return Success();
    }

    // The first line whose wait or frames take the script's game time past the limit.
    std::optional<ScenarioParseError> OverGameTimeLimit(const ParsedScenario& parsed) const {
        if (gameTimeLimit <= 0) return std::nullopt;
        long long frames = 0;
        for (const ScenarioCommand& cmd : parsed.commands) {
            if (cmd.kind != ScenarioCommand::Kind::Wait && cmd.kind != ScenarioCommand::Kind::Frames) continue;
            frames += cmd.count;
            // The small allowance keeps rounding from refusing a script that fits exactly: with a
            // limit of 10 s, 600 frames of 1/60 s pass and the line that brings the sum to 601 is
            // reported.
            if (static_cast<double>(frames) * Engine::kFixedFrame > gameTimeLimit + 1e-9) {
                std::ostringstream message;
                message << "the scenario asks for more than " << gameTimeLimit
                        << " s of game time by this line (hearthguard --max-game-time raises the limit)";
                return ScenarioParseError{cmd.line, message.str()};
            }
        }
        return std::nullopt;
    }

    bool Run(std::string_view script) {
        ParsedScenario parsed = ParseScenario(script);
        if (parsed.errors.empty()) {
            if (auto over = OverGameTimeLimit(parsed)) parsed.errors.push_back(std::move(*over));
        }
        // All parse errors are written out, not just the first, and with even one of them no
        // command runs.
        for (const auto& error : parsed.errors) ReportError(error.line, error.message);
        if (parsed.errors.empty()) {
            if (auto opened = app.OpenData(); !opened) {
                ReportError(0, opened.ErrorMessage());
            } else {
                for (const ScenarioCommand& cmd : parsed.commands) {
                    // Set before the command runs, because RunFrames and Replay copy it into
                    // quitLine and modules read it through Line.
                    line = cmd.line;
                    if (auto ran = RunCommand(cmd); !ran) {
                        ReportError(cmd.line, ran.ErrorMessage());
                        break;
                    }
                    // An interrupt cuts RunFrames short without an error, so it is looked for
                    // after each command; the checks that follow would otherwise be made on a
                    // state the script did not ask for.
                    if (App::Interrupted()) {
                        ReportError(cmd.line, "interrupted; the run ends here");
                        break;
                    }
                }
            }
        }
        // Reached on every path, after errors as well, so a launch does not outlive its script.
        app.Quit();
        out << passed << " passed, " << failed << " failed\n";
        out.flush();
        return failed == 0;
    }
};

ScenarioRunner::ScenarioRunner(App& app, std::ostream& out) : impl(std::make_unique<Impl>(app, out)) {}

ScenarioRunner::~ScenarioRunner() = default;

// The name must be set before the script runs: error lines show it, and Replay finds relative
// recordings from it. The start hooks run ahead of parsing.
bool ScenarioRunner::Run(std::string_view script, std::string_view name) {
    impl->name = std::string(name);
    ScenarioCommands::RunStartHooks();
    return impl->Run(script);
}

// Takes effect for scripts run afterwards, as Run tests the waits and frames once, before the
// first command.
void ScenarioRunner::SetGameTimeLimit(double seconds) { impl->gameTimeLimit = seconds; }

int ScenarioRunner::Passed() const { return impl->passed; }

int ScenarioRunner::Failed() const { return impl->failed; }

}  // namespace hg
