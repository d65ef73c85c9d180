/*
 * Formats errors as one line of text, recursing through aggregates, so an aggregate inside another
 * is written out with its own inner errors between the arrows. The exception_ptr overload unwraps
 * the pointer and hands over to the reference overload.
 */
#include "foundation/tasks/ExceptionText.h"

#include <typeinfo>

#include "foundation/errors/Exceptions.h"
#include "foundation/util/TypeName.h"

namespace Tarn::Shared {

std::string ExceptionText(const std::exception& error) {
    std::string text = DemangledTypeName(typeid(error)) + ": " + error.what();
    if (const auto* aggregate = dynamic_cast<const AggregateException*>(&error)) {
        const auto& inner = aggregate->InnerExceptions();
        for (std::size_t i = 0; i < inner.size(); ++i) {
            text += " ---> (Inner Exception #" + std::to_string(i) + ") " +
                    ExceptionText(inner[i]) + "<---";
        }
    }
    return text;
}

std::string ExceptionText(const std::exception_ptr& error) {
    if (!error)
        return "(no error)";
    try {
        // Rethrowing is the standard way to reach the object behind an exception_ptr; a thrown
        // value not derived from std::exception has no message to read.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return ExceptionText(e);
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace Tarn::Shared
