/*
 * Builds the error line for an empty option in one string; the fixed part ends in a space, which
 * stays at the end when extraMessage is empty.
 */
#include "foundation/option/OptionExtensions.h"

namespace Tarn::Shared {
inline namespace OptionExtensions {

std::string EmptyOptionMessage(std::string_view caller, std::string_view typeName,
                               std::string_view extraMessage) {
    std::string text = "Caller ";
    text += caller;
    text += " tried to get value of type ";
    text += typeName;
    text += " from option but it was empty. ";
    if (!extraMessage.empty()) {
        text += "Message: ";
        text += extraMessage;
    }
    return text;
}

}  // namespace OptionExtensions
}  // namespace Tarn::Shared
