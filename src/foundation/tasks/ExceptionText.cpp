#include "foundation/tasks/ExceptionText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "foundation/errors/Exceptions.h"

namespace Tarn::Shared {
namespace {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string ExceptionText(const std::exception& error) {
    std::string text = TypeName(typeid(error)) + ": " + error.what();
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
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return ExceptionText(e);
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace Tarn::Shared
