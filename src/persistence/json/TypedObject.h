#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "persistence/models/IIdentifiable.h"

namespace Tarn::Shared {

// A value read from typed JSON whose type was chosen by its "$type" member:
// null, or a record (or array) of one of the registered types.
class TypedObject {
public:
    using IdentifiableView = std::shared_ptr<IIdentifiable> (*)(const std::shared_ptr<void>&);

    // The null object.
    TypedObject() = default;
    TypedObject(std::shared_ptr<void> value, const std::type_info& type, std::string typeName,
                IdentifiableView asIdentifiable)
        : _value(std::move(value)),
          _type(type),
          _typeName(std::move(typeName)),
          _asIdentifiable(asIdentifiable) {}

    bool IsNull() const { return _value == nullptr; }
    // The C++ type of the value (void for null).
    std::type_index Type() const { return _type; }
    // The "$type" name the value was read under (empty for null).
    const std::string& TypeName() const { return _typeName; }

    // The value when it is exactly a T, else null.
    template <class T>
    std::shared_ptr<T> As() const {
        return _type == typeid(T) ? std::static_pointer_cast<T>(_value) : nullptr;
    }

    // The value as an identifiable record, or null when it is not one.
    std::shared_ptr<IIdentifiable> AsIdentifiable() const {
        return _asIdentifiable && _value ? _asIdentifiable(_value) : nullptr;
    }

private:
    std::shared_ptr<void> _value;
    std::type_index _type = typeid(void);
    std::string _typeName;
    IdentifiableView _asIdentifiable = nullptr;
};

}  // namespace Tarn::Shared
