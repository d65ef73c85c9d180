#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ObjectId.h"

namespace Engine {

class Object;

// Slot table of every live engine object of one engine instance. It does not
// own the objects (scenes own game objects, game objects own components); it
// answers "is this id still alive, and where is it" in constant time.
class ObjectRegistry {
public:
    ObjectRegistry();
    ~ObjectRegistry();
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    ObjectId Add(Object* object);
    void Remove(ObjectId id);

    Object* Find(ObjectId id) const {
        if (id.Registry != _serial || id.Slot >= _slots.size())
            return nullptr;
        const Slot& s = _slots[id.Slot];
        return s.Generation == id.Generation ? s.Target : nullptr;
    }

    std::size_t LiveCount() const { return _live; }
    std::uint32_t Serial() const { return _serial; }

    // The registry of the running engine instance (nullptr when none runs).
    static ObjectRegistry* Current() { return _current; }
    // Makes `registry` the current one (nullptr: none); returns the previous.
    static ObjectRegistry* SetCurrent(ObjectRegistry* registry) {
        ObjectRegistry* previous = _current;
        _current = registry;
        return previous;
    }
    // Resolves an id against the running engine instance.
    static Object* Resolve(ObjectId id) { return _current ? _current->Find(id) : nullptr; }

private:
    struct Slot {
        Object* Target = nullptr;
        std::uint32_t Generation = 1;
    };
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::size_t _live = 0;
    std::uint32_t _serial;

    static inline ObjectRegistry* _current = nullptr;
};

}  // namespace Engine
