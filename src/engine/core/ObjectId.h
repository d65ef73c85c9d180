#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Engine {

// Identity of a live engine object: a slot in the engine's object registry,
// the generation of that slot (bumped whenever the slot is freed) and the
// serial of the engine instance that made it. A zero generation means "no
// object".
struct ObjectId {
    std::uint32_t Slot = 0;
    std::uint32_t Generation = 0;
    std::uint32_t Registry = 0;

    constexpr bool IsNull() const { return Generation == 0; }
    friend constexpr bool operator==(ObjectId a, ObjectId b) {
        return a.Slot == b.Slot && a.Generation == b.Generation && a.Registry == b.Registry;
    }
    friend constexpr bool operator!=(ObjectId a, ObjectId b) { return !(a == b); }
};

}  // namespace Engine

template <>
struct std::hash<Engine::ObjectId> {
    std::size_t operator()(Engine::ObjectId id) const noexcept {
        std::uint64_t v =
            (std::uint64_t{id.Slot} << 32) ^ id.Generation ^ (std::uint64_t{id.Registry} << 20);
        return std::hash<std::uint64_t>{}(v);
    }
};
