/*
 * Turns a player property into text by testing the variant's alternatives one after another and
 * formatting the one it holds.
 */
#include "analytics/services/PlayerPropertyValue.h"

#include <fmt/format.h>

namespace Tarn::Services {

std::string PlayerPropertyValueText(const PlayerPropertyValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
        return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value))
        return fmt::format("{}", *f);
    if (const auto* d = std::get_if<double>(&value))
        return fmt::format("{}", *d);
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    // The null alternative ends up here and gives an empty string.
    return {};
}

}  // namespace Tarn::Services
