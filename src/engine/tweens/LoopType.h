#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

// How a looping tween starts its next loop: from the start again, or back
// the way it came.
enum class LoopType : std::uint8_t { Restart, Yoyo };

inline std::string_view LoopTypeName(LoopType type) {
    return type == LoopType::Yoyo ? "Yoyo" : "Restart";
}
inline std::optional<LoopType> TryParseLoopType(std::string_view name) {
    if (name == "Restart" || name == "restart")
        return LoopType::Restart;
    if (name == "Yoyo" || name == "yoyo")
        return LoopType::Yoyo;
    return std::nullopt;
}

}  // namespace Engine
