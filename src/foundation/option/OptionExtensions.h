#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/logging/LoggerRef.h"
#include "foundation/logging/LoggingLevel.h"
#include "foundation/option/Option.h"
#include "foundation/util/TypeName.h"

// Turning plain values into options and taking values out with an error line.
// Callable as OptionExtensions::ToOption(x) or, in Tarn::Shared, ToOption(x).
namespace Tarn::Shared {
inline namespace OptionExtensions {

// Option(val), except that an empty or null text gives None.
template <class T>
Option<T> ToOption(T val) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        if (val.empty()) {
            return Option<T>();
        }
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        if (!val || val->empty()) {
            return Option<T>();
        }
    }
    return Option<T>(std::move(val));
}
inline Option<std::string> ToOption(const char* val) {
    return val == nullptr || *val == '\0' ? Option<std::string>() : Option<std::string>(val);
}

// The error line written when TryGetValue finds an empty option:
// "Caller " + caller + " tried to get value of type " + typeName
// + " from option but it was empty. " + ("Message: " + extraMessage, when given).
std::string EmptyOptionMessage(std::string_view caller, std::string_view typeName,
                               std::string_view extraMessage);

// True when the option has a value; otherwise writes EmptyOptionMessage at
// Error level, tagged [TryGetValue], and returns false. value receives the
// option's value in both cases.
template <class T>
bool TryGetValue(const Option<T>& option, LoggerRef logger, T& value,
                 std::string_view extraMessage = {}, std::string_view caller = {}) {
    if (option.TryGetValue(value)) {
        return true;
    }
    logger->Log(LoggingLevel::Error, EmptyOptionMessage(caller, ShortTypeName<T>(), extraMessage),
                "TryGetValue");
    return false;
}

}  // namespace OptionExtensions
}  // namespace Tarn::Shared
