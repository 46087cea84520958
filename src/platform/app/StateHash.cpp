/*
 * Turns the running engine's state into a list of named 64-bit hashes and one total, so two runs
 * can be compared part by part. HashState first numbers the objects by their place in the scene,
 * then hashes each object, the registered statics, the time scale and the store, each with its own
 * Digest. Fields and statics go through HashValue, which recurses into lists and records and
 * writes a reference as a place in the scene instead of an id. Order matters throughout: the same
 * data added in another order gives another hash.
 */
#include "platform/app/StateHash.h"

#include <bit>
#include <map>
#include <unordered_map>
#include <variant>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineAccess.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/Prefs.h"

namespace hg {
namespace {

// 64-bit FNV-1a: stable across machines and runs.
class Digest {
public:
    void Bytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 0x100000001b3ull;
        }
    }
    // The length goes in first, so "ab" then "c" differs from "a" then "bc", which would be the
    // same run of bytes without it.
    void Text(std::string_view text) {
        Number(static_cast<uint64_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    void Number(uint64_t n) { Bytes(&n, sizeof n); }
    // Hashes the bit pattern, not the numeric value: the smallest rounding difference shows, and
    // 0.0 and -0.0 count as different.
    void Float(float f) { Number(std::bit_cast<uint32_t>(f)); }
    void Floats(std::initializer_list<float> fs) {
        for (float f : fs) Float(f);
    }
    uint64_t Value() const { return hash; }

private:
    uint64_t hash = 0xcbf29ce484222325ull;
};

// Where an object stands in the scene: ids differ between processes, positions do not.
using Positions = std::unordered_map<uint64_t, uint64_t>;

// Slot 2 with generation 5 gives 0x200000005, so the same slot under another generation is another
// key.
uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.slot) << 32) | id.generation; }

void HashValue(Digest& d, const Value& v, const Positions& positions) {
    // The kind goes in before the value, so None still leaves a mark, and Int 0 differs from Bool
    // false although both then add the number 0.
    d.Number(static_cast<uint64_t>(v.Kind()));
    switch (v.Kind()) {
        case ValueKind::None: break;
        case ValueKind::Bool: d.Number(v.ToBool().Value() ? 1 : 0); break;
        case ValueKind::Int: d.Number(static_cast<uint64_t>(static_cast<int64_t>(v.ToInt().Value()))); break;
        case ValueKind::Float: d.Float(v.ToFloat().Value()); break;
        case ValueKind::String: d.Text(v.ToString().Value()); break;
        case ValueKind::Vec2: {
            Vec2 x = v.ToVec2().Value();
            d.Floats({x.x, x.y});
            break;
        }
        case ValueKind::Vec3: {
            Vec3 x = v.ToVec3().Value();
            d.Floats({x.x, x.y, x.z});
            break;
        }
        case ValueKind::Vec4: {
            Vec4 x = v.ToVec4().Value();
            d.Floats({x.x, x.y, x.z, x.w});
            break;
        }
        case ValueKind::Color: {
            Color x = v.ToColor().Value();
            d.Floats({x.r, x.g, x.b, x.a});
            break;
        }
        case ValueKind::Ref: {
            ObjectId id = v.ToRef().Value();
            Object* target = FindObject(id);
            if (!target) {
                // An empty reference adds 0 and an id that finds no object adds 1. Further down, a
                // target outside the numbered objects adds 2 and a numbered one its place plus 3,
                // so place 0 gives 3 and no two cases share a number.
                d.Number(id.Empty() ? 0 : 1);
                break;
            }
            // A component counts by its owner's place and its own type.
            auto* component = dynamic_cast<Component*>(target);
            Object* place = component ? static_cast<Object*>(&component->Owner()) : target;
            auto found = positions.find(Key(place->Id()));
            d.Number(found == positions.end() ? 2 : found->second + 3);
            d.Text(TypeOf(*target).Name());
            break;
        }
        case ValueKind::List:
            for (const Value& item : *v.ToList().Value()) HashValue(d, item, positions);
            break;
        case ValueKind::Record:
            for (const auto& [name, item] : *v.ToRecord().Value()) {
                d.Text(name);
                HashValue(d, item, positions);
            }
            break;
    }
}

std::string PathOf(const SceneObject& object) {
    std::string path = object.Name();
    for (const SceneObject* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

// Uses local values and the object's own active flag, so moving a parent changes the parent's hash
// and not those of its children.
uint64_t HashObject(const SceneObject& object, const Positions& positions) {
    Digest d;
    d.Text(object.Name());
    d.Number(object.ActiveSelf() ? 1 : 0);
    const Transform& t = object.GetTransform();
    const Vec3 p = t.LocalPosition();
    const Quat q = t.LocalRotation();
    const Vec3 s = t.LocalScale();
    d.Floats({p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z});
    for (const Component* c : object.AllComponents()) {
        const TypeDesc& type = TypeOf(*c);
        d.Text(type.Name());
        for (const FieldDesc* field : type.AllFields()) {
            d.Text(field->name);
            HashValue(d, field->get(static_cast<const Object*>(c)), positions);
        }
    }
    return d.Value();
}

uint64_t HashStore() {
    Digest d;
    for (const std::string& key : Prefs::Keys()) {
        d.Text(key);
        auto stored = Prefs::Stored(key);
        if (!stored) continue;
        // The index of the stored alternative keeps types apart: an int and a float under the same
        // key differ even where their bits agree.
        d.Number(stored->index());
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) d.Number(static_cast<uint64_t>(static_cast<int64_t>(v)));
                if constexpr (std::is_same_v<T, float>) d.Float(v);
                if constexpr (std::is_same_v<T, std::string>) d.Text(v);
            },
            *stored);
    }
    return d.Value();
}

}  // namespace

StateHash HashState() {
    StateHash state;
    if (!Engine::CurrentOrNull()) return state;
    const std::vector<SceneObject*> objects = EngineAccess::AllObjects();
    Positions positions;
    positions.reserve(objects.size());
    // The map must be complete before the first HashObject call, because a field may refer to an
    // object later in the list.
    for (size_t i = 0; i < objects.size(); ++i) positions.emplace(Key(objects[i]->Id()), i);

    std::map<std::string, int> seen;
    for (const SceneObject* object : objects) {
        std::string name = PathOf(*object);
        if (int n = ++seen[name]; n > 1) name += " #" + std::to_string(n);
        state.parts.push_back({std::move(name), HashObject(*object, positions)});
    }
    Digest statics;
    for (const TypeDesc* type : Registry::All()) {
        for (const StaticDesc& field : type->OwnStatics()) {
            statics.Text(type->Name() + "." + field.name);
            HashValue(statics, field.get(), positions);
        }
    }
    state.parts.push_back({"(statics)", statics.Value()});
    Digest scale;
    scale.Float(Time::TimeScale());
    state.parts.push_back({"(time scale)", scale.Value()});
    state.parts.push_back({"(store)", HashStore()});

    Digest total;
    for (const StatePart& part : state.parts) {
        // The name counts as well as the hash: an object moved under another parent with the same
        // local values can keep its hash, but its path changes the total.
        total.Text(part.name);
        total.Number(part.hash);
    }
    state.total = total.Value();
    return state;
}

}  // namespace hg
