#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/ObjectId.h"
#include "engine/core/ObjectRegistry.h"

namespace Engine {

// Throws the error for using a Ref whose object is gone (out of line to keep
// Ref small).
[[noreturn]] void ThrowMissingReference(const char* typeName);

// A handle to an engine object (a GameObject or a component) that is safe to
// keep across frames: it tests false once the object has been destroyed (at
// the end-of-frame flush) and never dangles. Resolving it is a slot lookup.
//
// Ref<T> is made from a T* or T& (null pointer -> empty Ref) and converts to a
// Ref of any base. Use RefCast<Derived>(ref) to go the other way.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target)
            _id = static_cast<const Object*>(target)->Id();
    }
    Ref(T& target) : _id(static_cast<const Object&>(target).Id()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : _id(other.Id()) {}

    // The object, or nullptr once it has been destroyed.
    T* Get() const {
        Object* o = ObjectRegistry::Resolve(_id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

    // Access that throws InvalidOperationException when the object is gone.
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        T* p = Get();
        if (!p)
            ThrowMissingReference(typeid(T).name());
        return *p;
    }

    void Reset() { _id = {}; }
    ObjectId Id() const { return _id; }
    // Made from a real object (it may be gone by now).
    bool IsSet() const { return !_id.IsNull(); }

    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        return a.Id() == b.Id();
    }
    template <class U>
    friend bool operator!=(const Ref& a, const Ref<U>& b) {
        return !(a.Id() == b.Id());
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
    friend bool operator!=(const Ref& a, std::nullptr_t) { return static_cast<bool>(a); }

private:
    template <class U>
    friend class Ref;
    template <class To, class From>
    friend Ref<To> RefCast(const Ref<From>& from);
    ObjectId _id;
};

// Ref to a derived type; empty when the object is gone or is not a To.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    Ref<To> out;
    if (From* p = from.Get()) {
        if (dynamic_cast<To*>(p))
            out._id = from.Id();
    }
    return out;
}

}  // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
    std::size_t operator()(const Engine::Ref<T>& r) const noexcept {
        return std::hash<Engine::ObjectId>{}(r.Id());
    }
};
