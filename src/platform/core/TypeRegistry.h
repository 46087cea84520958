#pragma once
// The type registry: every component type (and every plain data type used in
// fields) describes itself once. Scene files, event lists, buttons, animation
// events, messages, timed calls, routines by name, the scenario runner and the
// validator all reach the game through it.
//
//     void GameManager::Describe(TypeInfo<GameManager>& t) {
//         t.base<Behaviour>()
//          .field("levelEnemies", &GameManager::levelEnemies)
//          .method("AddCash", &GameManager::AddCash)
//          .routine("LevelComplete", &GameManager::LevelComplete)
//          .staticField("isGameOver", &GameManager::isGameOver);
//     }
//     HG_REGISTER_TYPE(GameManager)   // in the .cpp, at namespace scope
//
// Every call by name takes one path: InvokeByName for operations, Behaviour's
// StartRoutine for routines. Both decode their arguments with the codecs of the C++
// parameters, which the dry run `check` of each operation and routine also uses.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace hg {

class Component;
class SceneObject;
class TypeDesc;
template <class T>
class TypeInfo;

struct EnumDesc {
    std::string name;
    std::vector<std::pair<std::string, int>> members;
    std::optional<int> Find(std::string_view member) const;
    const std::string* NameOf(int value) const;
};

struct FieldDesc {
    std::string name;
    ValueKind kind = ValueKind::None;  // of the value, or of each element for arrays
    bool isArray = false;
    bool isEventList = false;
    const TypeDesc* (*refType)() = nullptr;     // reference fields: the target type
    const TypeDesc* (*structType)() = nullptr;  // record fields: the record's type
    const EnumDesc* enumType = nullptr;
    // `self` is the Object* of a component, or the address of a plain record.
    std::function<Value(const void* self)> get;
    std::function<Result<void>(void* self, const Value&)> set;
};

// An operation or a routine: what it is called and what it takes.
struct CallableDesc {
    std::string name;
    std::vector<ValueKind> params;  // at most two
    // Decodes `args` exactly as a call would, calling nothing: the count must match and
    // each argument must decode ("takes 1 argument(s), got 0", "argument 1 expects ...").
    std::function<Result<void>(std::span<const Value> args)> check;
};

struct MethodDesc : CallableDesc {
    std::function<Result<Value>(Object&, std::span<const Value>)> invoke;
};

struct RoutineDesc : CallableDesc {
    std::function<Result<Routine>(Object&, std::span<const Value>)> create;
};

struct StaticDesc {
    std::string name;
    ValueKind kind = ValueKind::None;
    const EnumDesc* enumType = nullptr;
    std::function<Value()> get;
    std::function<Result<void>(const Value&)> set;
    std::function<void()> snapshot;  // remembers the current value as the initial one
    std::function<void()> restore;   // puts the remembered value back
};

class TypeDesc {
public:
    explicit TypeDesc(std::string name) : name(std::move(name)) {}

    const std::string& Name() const { return name; }
    const TypeDesc* Base() const { return base; }
    bool IsComponent() const { return isComponent; }
    bool CanCreate() const { return static_cast<bool>(addTo); }
    bool IsA(const TypeDesc& other) const;

    // Lookups walk up the base types; the most derived entry wins.
    const FieldDesc* FindField(std::string_view field) const;
    const MethodDesc* FindMethod(std::string_view method) const;
    const RoutineDesc* FindRoutine(std::string_view routine) const;
    const StaticDesc* FindStatic(std::string_view field) const;
    // Every field, base types first.
    std::vector<const FieldDesc*> AllFields() const;

    const std::vector<FieldDesc>& OwnFields() const { return fields; }
    const std::vector<MethodDesc>& OwnMethods() const { return methods; }
    const std::vector<RoutineDesc>& OwnRoutines() const { return routines; }
    const std::vector<StaticDesc>& OwnStatics() const { return statics; }

    // Adds a new component of this type to `owner` (only when CanCreate()).
    Component& AddTo(SceneObject& owner) const { return addTo(owner); }

private:
    template <class T>
    friend class TypeInfo;

    std::string name;
    const TypeDesc* base = nullptr;
    bool isComponent = false;
    std::function<Component&(SceneObject&)> addTo;
    std::vector<FieldDesc> fields;
    std::vector<MethodDesc> methods;
    std::vector<RoutineDesc> routines;
    std::vector<StaticDesc> statics;
};

namespace Registry {
void Add(const TypeDesc& type);
void AddEnum(const EnumDesc& type);
const TypeDesc* Find(std::string_view name);
const EnumDesc* FindEnum(std::string_view name);
std::vector<const TypeDesc*> All();  // in name order
// Statics: remember every static's value as its initial one (done once, at the first
// launch) and put them all back (a restart of the app).
void SnapshotStatics();
void RestoreStatics();
}  // namespace Registry

// The type the registry knows `object` as: a component's own type, or SceneObject.
const TypeDesc& TypeOf(const Object& object);

// The one call by name: operation `name` of `receiver`'s type (base types included)
// with `args`, a none argument counting as an argument. Errors name the type and the
// call: `GameManager has no operation "X"`, `GameManager.AddCash takes 1 argument(s), got 0`.
Result<Value> InvokeByName(Object& receiver, std::string_view name, std::span<const Value> args);

// What an error of `call` reads as, named after its type: "GameManager.AddCash " + the error.
Error CallError(const TypeDesc& type, const CallableDesc& call, const Error& error);

namespace detail {
std::string ShortTypeName(const std::type_info& type);
// Turns an object into the one a reference field of type `target` holds, or an event
// entry naming `target` calls: the object itself, or a scene object's component or
// transform of that type. Null when none fits.
Object* CoerceReference(Object* object, const TypeDesc& target);
std::string DescribeObject(const Object* object);
}  // namespace detail

// The description of T, built on first use from T::Describe (when T has one).
template <class T>
const TypeDesc& TypeDescOf();

// ---- How each C++ field type travels as a Value ----------------------------------

template <class T, class = void>
struct FieldCodec;  // a field of an unsupported type fails to compile here

template <class T>
concept HasCodec = requires { FieldCodec<T>::kind; };

template <class T>
struct SimpleCodec {
    static void Annotate(FieldDesc&) {}
};

template <>
struct FieldCodec<bool> : SimpleCodec<bool> {
    static constexpr ValueKind kind = ValueKind::Bool;
    static Value Encode(bool v) { return Value(v); }
    static Result<void> Decode(const Value& v, bool& out);
};
template <>
struct FieldCodec<int> : SimpleCodec<int> {
    static constexpr ValueKind kind = ValueKind::Int;
    static Value Encode(int v) { return Value(v); }
    static Result<void> Decode(const Value& v, int& out);
};
template <>
struct FieldCodec<float> : SimpleCodec<float> {
    static constexpr ValueKind kind = ValueKind::Float;
    static Value Encode(float v) { return Value(v); }
    static Result<void> Decode(const Value& v, float& out);
};
template <>
struct FieldCodec<std::string> : SimpleCodec<std::string> {
    static constexpr ValueKind kind = ValueKind::String;
    static Value Encode(const std::string& v) { return Value(v); }
    static Result<void> Decode(const Value& v, std::string& out);
};
template <>
struct FieldCodec<Vec2> : SimpleCodec<Vec2> {
    static constexpr ValueKind kind = ValueKind::Vec2;
    static Value Encode(Vec2 v) { return Value(v); }
    static Result<void> Decode(const Value& v, Vec2& out);
};
template <>
struct FieldCodec<Vec3> : SimpleCodec<Vec3> {
    static constexpr ValueKind kind = ValueKind::Vec3;
    static Value Encode(Vec3 v) { return Value(v); }
    static Result<void> Decode(const Value& v, Vec3& out);
};
template <>
struct FieldCodec<Vec4> : SimpleCodec<Vec4> {
    static constexpr ValueKind kind = ValueKind::Vec4;
    static Value Encode(Vec4 v) { return Value(v); }
    static Result<void> Decode(const Value& v, Vec4& out);
};
template <>
struct FieldCodec<Color> : SimpleCodec<Color> {
    static constexpr ValueKind kind = ValueKind::Color;
    static Value Encode(Color v) { return Value(v); }
    static Result<void> Decode(const Value& v, Color& out);
};
// Rotations travel as Euler angles in degrees.
template <>
struct FieldCodec<Quat> : SimpleCodec<Quat> {
    static constexpr ValueKind kind = ValueKind::Vec3;
    static Value Encode(Quat v);
    static Result<void> Decode(const Value& v, Quat& out);
};

// Enumerations are stored as 32-bit integers and keep their listed numbers.
template <class E>
struct EnumNames {
    static const EnumDesc* Get() { return nullptr; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr ValueKind kind = ValueKind::Int;
    static void Annotate(FieldDesc& f) { f.enumType = EnumNames<E>::Get(); }
    static Value Encode(E v) { return Value(static_cast<int>(v)); }
    static Result<void> Decode(const Value& v, E& out) {
        if (v.Kind() == ValueKind::String) {
            if (const EnumDesc* names = EnumNames<E>::Get()) {
                auto s = v.ToString();
                if (auto n = names->Find(s.Value())) {
                    out = static_cast<E>(*n);
                    return Success();
                }
                return Error{"no member \"" + s.Value() + "\" in " + names->name};
            }
        }
        auto n = v.ToInt();
        if (!n) return n.GetError();
        out = static_cast<E>(n.Value());
        return Success();
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr ValueKind kind = ValueKind::Ref;
    static void Annotate(FieldDesc& f) { f.refType = &RefTarget; }
    static const TypeDesc* RefTarget() { return &TypeDescOf<T>(); }
    static Value Encode(const Ref<T>& v) { return Value(v.Id()); }
    static Result<void> Decode(const Value& v, Ref<T>& out) {
        auto id = v.ToRef();
        if (!id) return id.GetError();
        if (id.Value().Empty()) {
            out.Reset();
            return Success();
        }
        Object* found = FindObject(id.Value());
        if (!found) return Error{"the referenced object no longer exists"};
        Object* fit = detail::CoerceReference(found, TypeDescOf<T>());
        T* typed = fit ? dynamic_cast<T*>(fit) : nullptr;
        if (!typed) {
            return Error{"expects a reference to " + TypeDescOf<T>().Name() + ", got " +
                         detail::DescribeObject(found)};
        }
        out = Ref<T>(typed);
        return Success();
    }
};

// Arrays travel as lists, each element through `Element`.
template <class T, class Element = FieldCodec<T>>
struct ListCodec {
    static constexpr ValueKind kind = Element::kind;
    static void Annotate(FieldDesc& f) {
        Element::Annotate(f);
        f.isArray = true;
    }
    static Value Encode(const std::vector<T>& v) {
        ValueList items;
        items.reserve(v.size());
        for (const auto& e : v) items.push_back(Element::Encode(e));
        return Value(std::move(items));
    }
    static Result<void> Decode(const Value& v, std::vector<T>& out) {
        auto list = v.ToList();
        if (!list) return list.GetError();
        std::vector<T> next(list.Value()->size());
        for (size_t i = 0; i < next.size(); ++i) {
            auto r = Element::Decode((*list.Value())[i], next[i]);
            if (!r) return Error{"[" + std::to_string(i) + "]: " + r.ErrorMessage()};
        }
        out = std::move(next);
        return Success();
    }
};

template <class T>
struct FieldCodec<std::vector<T>> : ListCodec<T> {};

// A reference to a type that is only declared so far (its class is not built yet): it
// reads as none, and none is all it accepts. Registered with TypeInfo::declaredRef.
template <class F>
struct DeclaredRefCodec;

template <class T>
struct DeclaredRefCodec<Ref<T>> {
    static constexpr ValueKind kind = ValueKind::Ref;
    static void Annotate(FieldDesc&) {}
    static Value Encode(const Ref<T>& v) { return Value(v.Id()); }
    static Result<void> Decode(const Value& v, Ref<T>& out) {
        auto id = v.ToRef();
        if (!id) return id.GetError();
        if (!id.Value().Empty()) return Error{"takes no reference yet: its target type is not built"};
        out.Reset();
        return Success();
    }
};

template <class T>
struct DeclaredRefCodec<std::vector<Ref<T>>> : ListCodec<Ref<T>, DeclaredRefCodec<Ref<T>>> {};

// Plain data types with their own Describe travel as records of their fields.
template <class T>
concept DescribedRecord = std::is_class_v<T> && !std::is_base_of_v<Object, T> &&
                          requires(TypeInfo<T>& t) { T::Describe(t); };

Value EncodeRecord(const TypeDesc& type, const void* self);
Result<void> DecodeRecord(const TypeDesc& type, const Value& v, void* self);

template <class T>
struct FieldCodec<T, std::enable_if_t<DescribedRecord<T>>> {
    static constexpr ValueKind kind = ValueKind::Record;
    static void Annotate(FieldDesc& f) { f.structType = &RecordType; }
    static const TypeDesc* RecordType() { return &TypeDescOf<T>(); }
    static Value Encode(const T& v) { return EncodeRecord(TypeDescOf<T>(), &v); }
    static Result<void> Decode(const Value& v, T& out) { return DecodeRecord(TypeDescOf<T>(), v, &out); }
};

// ---- The builder each type's Describe receives --------------------------------------

template <class T>
class TypeInfo {
public:
    explicit TypeInfo(TypeDesc& desc) : desc(desc) {}

    template <class B>
    TypeInfo& base() {
        static_assert(std::is_base_of_v<B, T>);
        desc.base = &TypeDescOf<B>();
        return *this;
    }

    template <class F, class C>
    TypeInfo& field(std::string name, F C::*member) {
        return FieldWith<FieldCodec<F>>(std::move(name), member);
    }

    // A reference (or array of references) whose target class is only declared so far.
    template <class F, class C>
    TypeInfo& declaredRef(std::string name, F C::*member) {
        return FieldWith<DeclaredRefCodec<F>>(std::move(name), member);
    }

    // A value read and written through the type's own functions.
    template <class F, class C, class S>
    TypeInfo& property(std::string name, F (C::*getter)() const, S setter) {
        using Plain = std::decay_t<F>;
        FieldDesc f;
        f.name = std::move(name);
        f.kind = FieldCodec<Plain>::kind;
        FieldCodec<Plain>::Annotate(f);
        f.get = [getter](const void* self) { return FieldCodec<Plain>::Encode((Self(self)->*getter)()); };
        f.set = [setter](void* self, const Value& v) -> Result<void> {
            Plain value{};
            auto r = FieldCodec<Plain>::Decode(v, value);
            if (!r) return r;
            (Self(self)->*setter)(value);
            return Success();
        };
        desc.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class C, class... A>
    TypeInfo& method(std::string name, R (C::*fn)(A...)) {
        static_assert(sizeof...(A) <= 2, "operations take at most two arguments");
        MethodDesc m;
        DescribeCall<A...>(m, std::move(name));
        m.invoke = [fn](Object& self, std::span<const Value> args) -> Result<Value> {
            return Invoke(fn, static_cast<T&>(self), args);
        };
        desc.methods.push_back(std::move(m));
        return *this;
    }

    template <class R, class C, class... A>
    TypeInfo& method(std::string name, R (C::*fn)(A...) const) {
        static_assert(sizeof...(A) <= 2, "operations take at most two arguments");
        MethodDesc m;
        DescribeCall<A...>(m, std::move(name));
        m.invoke = [fn](Object& self, std::span<const Value> args) -> Result<Value> {
            return Invoke(fn, static_cast<const T&>(self), args);
        };
        desc.methods.push_back(std::move(m));
        return *this;
    }

    template <class C, class... A>
    TypeInfo& routine(std::string name, Routine (C::*fn)(A...)) {
        static_assert(sizeof...(A) <= 2, "routines take at most two arguments");
        RoutineDesc r;
        DescribeCall<A...>(r, std::move(name));
        r.create = [fn](Object& self, std::span<const Value> args) -> Result<Routine> {
            return Invoke(fn, static_cast<T&>(self), args);
        };
        desc.routines.push_back(std::move(r));
        return *this;
    }

    template <class F>
    TypeInfo& staticField(std::string name, F* variable) {
        StaticDesc s;
        s.name = std::move(name);
        s.kind = FieldCodec<F>::kind;
        FieldDesc annotations;
        FieldCodec<F>::Annotate(annotations);
        s.enumType = annotations.enumType;
        s.get = [variable] { return FieldCodec<F>::Encode(*variable); };
        s.set = [variable](const Value& v) { return FieldCodec<F>::Decode(v, *variable); };
        auto initial = std::make_shared<F>();
        s.snapshot = [variable, initial] { *initial = *variable; };
        s.restore = [variable, initial] { *variable = *initial; };
        desc.statics.push_back(std::move(s));
        return *this;
    }

    // Called by TypeDescOf for component types: marks the type a component and, when
    // it can be made, gives it its factory.
    void SetComponent(std::function<Component&(SceneObject&)> addTo) {
        desc.isComponent = true;
        desc.addTo = std::move(addTo);
    }

private:
    template <class Codec, class F, class C>
    TypeInfo& FieldWith(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldDesc f;
        f.name = std::move(name);
        f.kind = Codec::kind;
        Codec::Annotate(f);
        f.get = [member](const void* self) { return Codec::Encode(Self(self)->*member); };
        f.set = [member](void* self, const Value& v) { return Codec::Decode(v, Self(self)->*member); };
        desc.fields.push_back(std::move(f));
        return *this;
    }

    static T* Self(void* self) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(static_cast<Object*>(self));
        } else {
            return static_cast<T*>(self);
        }
    }
    static const T* Self(const void* self) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const T*>(static_cast<const Object*>(self));
        } else {
            return static_cast<const T*>(self);
        }
    }

    template <class... A>
    static void DescribeCall(CallableDesc& c, std::string name) {
        c.name = std::move(name);
        c.params = {FieldCodec<std::decay_t<A>>::kind...};
        c.check = [](std::span<const Value> args) {
            std::tuple<std::decay_t<A>...> decoded;
            return Decode(args, decoded, std::index_sequence_for<A...>{});
        };
    }

    // The codecs of a call's parameters, shared by its dry run and the call itself.
    template <class... A, size_t... I>
    static Result<void> Decode(std::span<const Value> args, [[maybe_unused]] std::tuple<A...>& out,
                               std::index_sequence<I...>) {
        if (args.size() != sizeof...(A)) {
            return Error{"takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
                         std::to_string(args.size())};
        }
        Result<void> ok = Success();
        ((ok = ok ? DecodeArg(args[I], I, std::get<I>(out)) : ok), ...);
        return ok;
    }

    template <class A>
    static Result<void> DecodeArg(const Value& arg, size_t index, A& out) {
        auto r = FieldCodec<A>::Decode(arg, out);
        if (!r) return Error{"argument " + std::to_string(index + 1) + " " + r.ErrorMessage()};
        return Success();
    }

    template <class R, class S, class Fn, class... A, size_t... I>
    static Result<std::conditional_t<std::is_void_v<R>, Value, R>> CallWith(Fn fn, S& self,
                                                                          std::span<const Value> args,
                                                                          std::index_sequence<I...> order) {
        std::tuple<std::decay_t<A>...> decoded;
        if (auto ok = Decode(args, decoded, order); !ok) return ok.GetError();
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(std::get<I>(decoded)...);
            return Value();
        } else {
            return (self.*fn)(std::get<I>(decoded)...);
        }
    }

    template <class R, class S, class Fn, class... A>
    static Result<Value> InvokeImpl(Fn fn, S& self, std::span<const Value> args) {
        auto r = CallWith<R, S, Fn, A...>(fn, self, args, std::index_sequence_for<A...>{});
        if (!r) return r.GetError();
        if constexpr (std::is_void_v<R>) {
            return Value();
        } else {
            return FieldCodec<std::decay_t<R>>::Encode(r.Value());
        }
    }

    template <class R, class C, class... A>
    static Result<Value> Invoke(R (C::*fn)(A...), T& self, std::span<const Value> args) {
        return InvokeImpl<R, T, R (C::*)(A...), A...>(fn, self, args);
    }
    template <class R, class C, class... A>
    static Result<Value> Invoke(R (C::*fn)(A...) const, const T& self, std::span<const Value> args) {
        return InvokeImpl<R, const T, R (C::*)(A...) const, A...>(fn, self, args);
    }
    template <class C, class... A>
    static Result<Routine> Invoke(Routine (C::*fn)(A...), T& self, std::span<const Value> args) {
        return CallWith<Routine, T, Routine (C::*)(A...), A...>(fn, self, args, std::index_sequence_for<A...>{});
    }

    TypeDesc& desc;
};

namespace detail {
template <class T>
void FinishComponentDesc(TypeInfo<T>& info);  // defined in SceneObject.h
}

template <class T>
const TypeDesc& TypeDescOf() {
    static const TypeDesc* const desc = [] {
        auto* d = new TypeDesc(detail::ShortTypeName(typeid(T)));
        TypeInfo<T> info(*d);
        if constexpr (requires { T::Describe(info); }) T::Describe(info);
        if constexpr (std::is_base_of_v<Component, T>) detail::FinishComponentDesc<T>(info);
        return d;
    }();
    return *desc;
}

template <class T>
struct TypeRegistrar {
    TypeRegistrar() { Registry::Add(TypeDescOf<T>()); }
};

template <class E>
struct EnumRegistrar {
    explicit EnumRegistrar(const EnumDesc& desc) { Registry::AddEnum(desc); }
};

}  // namespace hg

// Registers a type under its class name (namespaces dropped). Use once, in its .cpp.
#define HG_REGISTER_TYPE(T) \
    static const ::hg::TypeRegistrar<T> hg_type_registrar_##T;

// Gives an enumeration its member names so content and scenarios may use them:
//   HG_ENUM_NAMES(WeaponKind, {"Melee", 0}, {"Gun", 1})   in a header, inside namespace hg
#define HG_ENUM_NAMES(E, ...)                                        \
    template <>                                                      \
    struct EnumNames<E> {                                            \
        static const ::hg::EnumDesc* Get() {                         \
            static const ::hg::EnumDesc desc{#E, {__VA_ARGS__}};     \
            return &desc;                                            \
        }                                                            \
    };
