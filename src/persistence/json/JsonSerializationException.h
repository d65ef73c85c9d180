#pragma once

#include <string>

#include "foundation/errors/Exceptions.h"

namespace Tarn::Shared {

// Raised when a value cannot be written as JSON or a text cannot be read as
// the requested type: malformed JSON, a member of the wrong kind, a "$type"
// that names no known type or one that does not fit.
class JsonSerializationException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace Tarn::Shared
