#pragma once
// Object: the base of scene objects and components. Every object has an id made
// of a slot and a generation; `Ref<T>` holds such an id and reads empty once the
// object is gone, so references between objects never dangle.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Assert.h"

namespace hg {

struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool Empty() const { return generation == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id; }
    virtual const std::string& Name() const = 0;
    // Objects alive in the process: scene objects and components, asleep ones included.
    static size_t LiveCount();
    // True from a Destroy request until the object is gone at the end of the frame.
    bool IsBeingDestroyed() const { return beingDestroyed; }

protected:
    bool beingDestroyed = false;

private:
    ObjectId id;
};

namespace detail {
// The process-wide table every Ref reads through. Only Object's constructor and
// destructor change it.
class ObjectTable {
public:
    static Object* Find(ObjectId id) {
        if (id.slot >= slots.size()) return nullptr;
        const Slot& s = slots[id.slot];
        return s.generation == id.generation ? s.object : nullptr;
    }

private:
    friend class hg::Object;
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot> slots;  // slot 0 is never used, so an empty id never resolves
    static std::vector<uint32_t> freeSlots;
    static size_t liveCount;
};
}  // namespace detail

// The live object with this id, or nullptr.
inline Object* FindObject(ObjectId id) { return detail::ObjectTable::Find(id); }

// A handle to an object of type T: empty when never set or once the target is destroyed.
// Hold Refs in fields; raw pointers only for the duration of a call.
template <class T>
class Ref {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* object) : id(object ? object->Id() : ObjectId{}) {}
    Ref(T& object) : id(object.Id()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : id(other.Id()) {}

    // A Ref to an object whose type the caller already checked.
    static Ref FromId(ObjectId id) {
        Ref r;
        r.id = id;
        return r;
    }

    T* Get() const { return static_cast<T*>(detail::ObjectTable::Find(id)); }
    T* operator->() const {
        T* p = Get();
        HG_ASSERT(p != nullptr);
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }

    ObjectId Id() const { return id; }
    void Reset() { id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id == b.id; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectId id;
};

}  // namespace hg
