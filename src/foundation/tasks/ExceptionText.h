#pragma once

#include <exception>
#include <string>

namespace Tarn::Shared {

// The full text form of an error, for error lines: the error's type name,
// ": " and its message. An aggregate error adds each inner error as
// " ---> (Inner Exception #i) <text><---", all on one line.
std::string ExceptionText(const std::exception_ptr& error);
std::string ExceptionText(const std::exception& error);

}  // namespace Tarn::Shared
