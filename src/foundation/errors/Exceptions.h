#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Tarn::Shared {

// The system's error kinds. Each carries the message and, for the argument
// errors, the name of the parameter at fault.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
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
    explicit ArgumentNullException(std::string paramName,
                                   const std::string& message = "Value cannot be null.")
        : ArgumentException(message, std::move(paramName)) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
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

}  // namespace Tarn::Shared
