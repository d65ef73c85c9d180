#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

// Easing curves: each maps the elapsed fraction t in [0, 1] to a progress
// value that starts at 0 and ends at 1 (Back and Elastic overshoot in
// between). OutQuad is the default of every tween.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

inline constexpr Ease DefaultEase = Ease::OutQuad;

// The eased progress at t (t is clamped to [0, 1]).
float Evaluate(Ease ease, float t);

// "OutQuad", ...; TryParseEase is case-insensitive.
std::string_view EaseName(Ease ease);
std::optional<Ease> TryParseEase(std::string_view name);

}  // namespace Engine
