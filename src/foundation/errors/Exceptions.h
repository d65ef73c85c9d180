/*
 * Builds a family of error types on std::runtime_error, so a handler can catch one kind, a group
 * such as ArgumentException, or everything as std::exception. Constructors compose the full text
 * once for what(), and some types also keep its parts for separate access. AggregateException
 * holds several errors as exception_ptr and rethrows each one inside a try block to learn its type
 * or text.
 */
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Tarn::Shared {

// The system's error kinds. Each carries the message and, for the argument
// errors, the name of the parameter at fault.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    // Returns a copy, which stays valid after the exception is gone.
    const std::string Message() const { return what(); }
};

class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
};

class NotSupportedException : public Exception {
public:
    explicit NotSupportedException(
        const std::string& message = "Specified method is not supported.")
        : Exception(message) {}
};

class InvalidCastException : public Exception {
public:
    explicit InvalidCastException(const std::string& message = "Specified cast is not valid.")
        : Exception(message) {}
};

class ArgumentException : public Exception {
public:
    // The base text is composed before paramName is moved into its member. "Bad value" with
    // "speed" gives "Bad value (Parameter 'speed')"; an empty name adds no suffix.
    ArgumentException(const std::string& message, std::string paramName)
        : Exception(paramName.empty() ? message : message + " (Parameter '" + paramName + "')"),
          _message(message),
          _paramName(std::move(paramName)) {}
    const std::string& ParamName() const { return _paramName; }
    // The message without the parameter suffix.
    const std::string& BareMessage() const { return _message; }

private:
    std::string _message;
    std::string _paramName;
};

class ArgumentNullException : public ArgumentException {
public:
    // The name comes first here, the reverse of ArgumentException; both are strings, so swapped
    // arguments still compile.
    explicit ArgumentNullException(std::string paramName,
                                   const std::string& message = "Value cannot be null.")
        : ArgumentException(message, std::move(paramName)) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    // The actual value joins the message before the base adds its suffix, so BareMessage includes
    // it: "Too big." with "7" gives "Too big. Actual value was 7."
    ArgumentOutOfRangeException(
        std::string paramName, const std::string& actualValue,
        const std::string& message = "Specified argument was out of the range of valid values.")
        : ArgumentException(message + " Actual value was " + actualValue + ".",
                            std::move(paramName)),
          _actualValue(actualValue) {}
    const std::string& ActualValue() const { return _actualValue; }

private:
    std::string _actualValue;
};

// Raised when an operation notices that its cancellation token was set.
class OperationCanceledException : public Exception {
public:
    explicit OperationCanceledException(const std::string& message = "The operation was canceled.")
        : Exception(message) {}
};

// Raised when awaiting a task that was cancelled without an error of its own.
class TaskCanceledException : public OperationCanceledException {
public:
    // A handler for OperationCanceledException catches this too, so a more specific handler must
    // stand before it.
    explicit TaskCanceledException(const std::string& message = "A task was canceled.")
        : OperationCanceledException(message) {}
};

// The error of a failed task: the list of the errors that ended it.
class AggregateException : public Exception {
public:
    // The base is initialised before _inner, so ComposeMessage reads the list before the move
    // empties it.
    explicit AggregateException(std::vector<std::exception_ptr> innerExceptions)
        : Exception(ComposeMessage(innerExceptions)), _inner(std::move(innerExceptions)) {}

    const std::vector<std::exception_ptr>& InnerExceptions() const { return _inner; }

    // Replaces every inner aggregate by its own inner errors, at every depth.
    AggregateException Flatten() const {
        std::vector<std::exception_ptr> flat;
        AppendFlat(_inner, flat);
        // The new object composes its message afresh from the flat list; this one is unchanged.
        return AggregateException(std::move(flat));
    }

private:
    static void AppendFlat(const std::vector<std::exception_ptr>& from,
                           std::vector<std::exception_ptr>& to) {
        for (const auto& e : from) {
            // Rethrowing a null exception_ptr is undefined, so null entries are dropped.
            if (!e)
                continue;
            try {
                std::rethrow_exception(e);
            } catch (const AggregateException& aggregate) {
                // Recursing in place keeps the order: [A, [B, [C]]] becomes [A, B, C], and an
                // empty aggregate adds nothing.
                AppendFlat(aggregate._inner, to);
            } catch (...) {
                // Keeps the original pointer, so the error's exact type survives.
                to.push_back(e);
            }
        }
    }

    // Errors "a" and "b" give "One or more errors occurred. (a) (b)". A nested aggregate
    // contributes its whole composed text.
    static std::string ComposeMessage(const std::vector<std::exception_ptr>& inner) {
        std::string message = "One or more errors occurred.";
        for (const auto& e : inner) {
            if (!e)
                continue;
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                message += std::string(" (") + ex.what() + ")";
            } catch (...) {
                // Reached by thrown objects that do not derive from std::exception and so have no
                // what().
                message += " (Unknown error.)";
            }
        }
        return message;
    }

    std::vector<std::exception_ptr> _inner;
};

}  // namespace Tarn::Shared
