#pragma once

#include <string>

namespace Tarn::Shared {

// Something with an identity text. Persisted records are small value types
// deriving from it; the protected copy operations let them copy as values
// while the interfaces themselves cannot be sliced.
class IIdentifiable {
public:
    virtual ~IIdentifiable() = default;

    // The record's identity; for singleton records the short name of the type.
    virtual std::string Id() const = 0;

protected:
    IIdentifiable() = default;
    IIdentifiable(const IIdentifiable&) = default;
    IIdentifiable& operator=(const IIdentifiable&) = default;
};

}  // namespace Tarn::Shared
