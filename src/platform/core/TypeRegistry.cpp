/*
 * Keeps the tables of described types and enumerations by name, and does the lookups, calls and
 * conversions that need only a description, not the C++ type. Static registrars add the
 * descriptions at program start. Callers then find a type by name or from an object, search it and
 * its bases for a field or operation, and hand Values to the closures stored there. Failures
 * return as Error text, which the outer layers prefix with the field, or the type and call,
 * concerned.
 */
#include "platform/core/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace hg {

std::optional<int> EnumDesc::Find(std::string_view member) const {
    for (const auto& [n, v] : members) {
        if (n == member) return v;
    }
    return std::nullopt;
}

// When two members share a number, the first one listed gives the name. The pointer refers into
// this description.
const std::string* EnumDesc::NameOf(int value) const {
    for (const auto& [n, v] : members) {
        if (v == value) return &n;
    }
    return nullptr;
}

// Compares addresses, which works because TypeDescOf builds one description per type. A type
// counts as being itself.
bool TypeDesc::IsA(const TypeDesc& other) const {
    for (const TypeDesc* t = this; t; t = t->base) {
        if (t == &other) return true;
    }
    return false;
}

namespace {
// `own` picks which list to search. The walk starts at the type itself, so a derived entry hides a
// base entry of the same name.
template <class Item>
const Item* FindIn(const TypeDesc* type, std::string_view name, const std::vector<Item>& (TypeDesc::*own)() const) {
    for (const TypeDesc* t = type; t; t = t->Base()) {
        for (const Item& item : (t->*own)()) {
            if (item.name == name) return &item;
        }
    }
    return nullptr;
}
}  // namespace

const FieldDesc* TypeDesc::FindField(std::string_view field) const {
    return FindIn<FieldDesc>(this, field, &TypeDesc::OwnFields);
}
const MethodDesc* TypeDesc::FindMethod(std::string_view method) const {
    return FindIn<MethodDesc>(this, method, &TypeDesc::OwnMethods);
}
const RoutineDesc* TypeDesc::FindRoutine(std::string_view routine) const {
    return FindIn<RoutineDesc>(this, routine, &TypeDesc::OwnRoutines);
}
const StaticDesc* TypeDesc::FindStatic(std::string_view field) const {
    return FindIn<StaticDesc>(this, field, &TypeDesc::OwnStatics);
}

// The chain is gathered from derived to base and then read backwards. Unlike FindField, this does
// not hide anything: a name declared at two levels appears twice.
std::vector<const FieldDesc*> TypeDesc::AllFields() const {
    std::vector<const TypeDesc*> chain;
    for (const TypeDesc* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldDesc*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const FieldDesc& f : (*it)->fields) out.push_back(&f);
    }
    return out;
}

namespace {
struct RegistryState {
    // std::less<> lets a string_view be looked up without building a string. The map's ordering is
    // also what gives All() its name order.
    std::map<std::string, const TypeDesc*, std::less<>> types;
    std::map<std::string, const EnumDesc*, std::less<>> enums;
    bool staticsSnapshotted = false;
};
// Built on first use, because registrars in other source files may run before this file's own
// statics are initialized.
RegistryState& State() {
    static RegistryState state;
    return state;
}
}  // namespace

void Registry::Add(const TypeDesc& type) {
    auto [it, inserted] = State().types.emplace(type.Name(), &type);
    // Adding the same description again is harmless. Two different types whose short names match
    // trip the assertion, as namespaces are dropped from the key.
    HG_ASSERT(inserted || it->second == &type);
}

// A second enumeration of the same name is ignored; the first stays.
void Registry::AddEnum(const EnumDesc& type) { State().enums.emplace(type.name, &type); }

const TypeDesc* Registry::Find(std::string_view name) {
    auto& types = State().types;
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

const EnumDesc* Registry::FindEnum(std::string_view name) {
    auto& enums = State().enums;
    auto it = enums.find(name);
    return it == enums.end() ? nullptr : it->second;
}

std::vector<const TypeDesc*> Registry::All() {
    std::vector<const TypeDesc*> out;
    for (const auto& [name, type] : State().types) out.push_back(type);
    return out;
}

void Registry::SnapshotStatics() {
    auto& s = State();
    // A later snapshot would record values the game has since changed as the initial ones.
    if (s.staticsSnapshotted) return;
    s.staticsSnapshotted = true;
    for (const auto& [name, type] : s.types) {
        for (const StaticDesc& st : type->OwnStatics()) st.snapshot();
    }
}

// Needs SnapshotStatics to have run first: until then each remembered value is a value-initialized
// one, such as 0 for an int, and that is what would be written.
void Registry::RestoreStatics() {
    for (const auto& [name, type] : State().types) {
        for (const StaticDesc& st : type->OwnStatics()) st.restore();
    }
}

// Whatever is not a component is described as a SceneObject.
const TypeDesc& TypeOf(const Object& object) {
    if (auto* component = dynamic_cast<const Component*>(&object)) return component->Type();
    return TypeDescOf<SceneObject>();
}

Error CallError(const TypeDesc& type, const CallableDesc& call, const Error& error) {
    return Error{type.Name() + "." + call.name + " " + error.message};
}

Result<Value> InvokeByName(Object& receiver, std::string_view name, std::span<const Value> args) {
    // Errors below name the receiver's own type, even when the operation was found on a base type.
    const TypeDesc& type = TypeOf(receiver);
    const MethodDesc* method = type.FindMethod(name);
    if (!method) return Error{type.Name() + " has no operation \"" + std::string(name) + "\""};
    auto r = method->invoke(receiver, args);
    if (!r) return CallError(type, *method, r.GetError());
    return r;
}

namespace detail {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is copied into a string and then
    // freed. If demangling fails, the mangled name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Drop namespaces and enclosing classes: "hg::GameManager" -> "GameManager".
    size_t depth = 0, cut = 0;
    // Separators inside template arguments are skipped by tracking the bracket depth:
    // "hg::Ref<hg::Enemy>" is cut at 4 and gives "Ref<hg::Enemy>".
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}

Object* CoerceReference(Object* object, const TypeDesc& target) {
    if (!object) return nullptr;
    const TypeDesc& sceneObjectType = TypeDescOf<SceneObject>();
    if (auto* so = dynamic_cast<SceneObject*>(object)) {
        if (&target == &sceneObjectType) return so;
        return so->GetByType(target);
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        // Checked before searching the owner, so a component that already fits is kept, even where
        // its object carries another one of the target type.
        if (c->Type().IsA(target)) return c;
        if (&target == &sceneObjectType) return &c->Owner();
        return c->Owner().GetByType(target);
    }
    return nullptr;
}

std::string DescribeObject(const Object* object) {
    if (!object) return "nothing";
    if (auto* c = dynamic_cast<const Component*>(object)) {
        return "the " + c->Type().Name() + " on \"" + c->Owner().Name() + "\"";
    }
    return "the object \"" + object->Name() + "\"";
}

}  // namespace detail

Value EncodeRecord(const TypeDesc& type, const void* self) {
    ValueRecord fields;
    for (const FieldDesc* f : type.AllFields()) fields.emplace_back(f->name, f->get(self));
    return Value(std::move(fields));
}

// Fields the record leaves out keep their present values. Entries are applied in order and
// decoding stops at the first error, so those set before it stay set.
Result<void> DecodeRecord(const TypeDesc& type, const Value& v, void* self) {
    auto record = v.ToRecord();
    if (!record) return record.GetError();
    for (const auto& [name, value] : *record.Value()) {
        const FieldDesc* f = type.FindField(name);
        if (!f) return Error{type.Name() + " has no field \"" + name + "\""};
        auto r = f->set(self, value);
        // Each nested record puts its field name in front, so the message reads as a path from the
        // outer field to the inner one.
        if (!r) return Error{"\"" + name + "\" " + r.ErrorMessage()};
    }
    return Success();
}

// ---- Codecs of the plain kinds ----------------------------------------------------

namespace {
// On failure `out` is left untouched and the conversion's own error is passed on.
template <class T>
Result<void> Store(Result<T> r, T& out) {
    if (!r) return r.GetError();
    out = r.Value();
    return Success();
}
}  // namespace

Result<void> FieldCodec<bool>::Decode(const Value& v, bool& out) { return Store(v.ToBool(), out); }
Result<void> FieldCodec<int>::Decode(const Value& v, int& out) { return Store(v.ToInt(), out); }
Result<void> FieldCodec<float>::Decode(const Value& v, float& out) { return Store(v.ToFloat(), out); }
Result<void> FieldCodec<std::string>::Decode(const Value& v, std::string& out) { return Store(v.ToString(), out); }
Result<void> FieldCodec<Vec2>::Decode(const Value& v, Vec2& out) { return Store(v.ToVec2(), out); }
Result<void> FieldCodec<Vec3>::Decode(const Value& v, Vec3& out) { return Store(v.ToVec3(), out); }
Result<void> FieldCodec<Vec4>::Decode(const Value& v, Vec4& out) { return Store(v.ToVec4(), out); }
Result<void> FieldCodec<Color>::Decode(const Value& v, Color& out) { return Store(v.ToColor(), out); }

// Goes through degrees so that a rotation reads like any other Vec3 in content; Decode is the
// reverse and writes `out` only once the vector has converted.
Value FieldCodec<Quat>::Encode(Quat v) { return Value(Math::ToEuler(v)); }
Result<void> FieldCodec<Quat>::Decode(const Value& v, Quat& out) {
    auto e = v.ToVec3();
    if (!e) return e.GetError();
    out = Math::FromEuler(e.Value());
    return Success();
}

}  // namespace hg
