#pragma once

#include <memory>
#include <type_traits>

#include "foundation/errors/Exceptions.h"
#include "foundation/logging/ITarnLogger.h"

namespace Tarn::Shared {

// The logger argument of the logging and option operations. Callers pass
// whatever they hold: a logger reference, a pointer or a shared pointer to
// any logger type. A null pointer is refused with an argument-null error
// naming "logger". A logger given as a shared pointer is kept alive for as
// long as the reference lives, so a task coroutine that holds one in its
// frame can still log after the caller dropped its own pointer; a plain
// reference or raw pointer must outlive the LoggerRef.
class LoggerRef {
public:
    LoggerRef(ITarnLogger& logger) : _logger(&logger) {}  // NOLINT(google-explicit-constructor)
    LoggerRef(ITarnLogger* logger) : _logger(Checked(logger)) {}  // NOLINT
    template <class L, class = std::enable_if_t<std::is_convertible_v<L*, ITarnLogger*>>>
    LoggerRef(const std::shared_ptr<L>& logger)  // NOLINT
        : _logger(Checked(logger.get())), _owner(logger) {}

    ITarnLogger& operator*() const { return *_logger; }
    ITarnLogger* operator->() const { return _logger; }

private:
    static ITarnLogger* Checked(ITarnLogger* logger) {
        if (logger == nullptr) {
            throw ArgumentNullException("logger");
        }
        return logger;
    }

    ITarnLogger* _logger;
    std::shared_ptr<ITarnLogger> _owner;
};

}  // namespace Tarn::Shared
