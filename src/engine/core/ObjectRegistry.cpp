#include "engine/core/ObjectRegistry.h"

#include <atomic>
#include <cassert>

namespace Engine {
namespace {
// Serials tell the registries of successive engine instances apart, so a Ref
// kept from an earlier instance never resolves in a later one.
std::atomic<std::uint32_t> nextSerial{1};
}  // namespace

ObjectRegistry::ObjectRegistry() : _serial(nextSerial.fetch_add(1)) {}

ObjectRegistry::~ObjectRegistry() = default;

ObjectId ObjectRegistry::Add(Object* object) {
    std::uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    _slots[slot].Target = object;
    ++_live;
    return ObjectId{slot, _slots[slot].Generation, _serial};
}

void ObjectRegistry::Remove(ObjectId id) {
    if (id.Registry != _serial || id.Slot >= _slots.size())
        return;
    Slot& s = _slots[id.Slot];
    if (s.Generation != id.Generation || !s.Target)
        return;
    s.Target = nullptr;
    if (++s.Generation == 0)  // zero means "no object"
        s.Generation = 1;
    _free.push_back(id.Slot);
    --_live;
}

}  // namespace Engine
