#pragma once

#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string_view>

namespace Engine::Detail {

// Case-insensitive ASCII comparison for the names of enumerators (keys, axes, buttons, easing
// curves).
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The enumerator whose name (index in `names`, from `first` on) matches `name`
// ignoring case, or nothing.
template <class E, std::size_t N>
std::optional<E> FindNamed(const std::array<std::string_view, N>& names, std::string_view name,
                           std::size_t first) {
    for (std::size_t i = first; i < N; ++i) {
        if (EqualsIgnoreCase(names[i], name))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

}  // namespace Engine::Detail
