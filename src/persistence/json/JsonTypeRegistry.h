#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "persistence/json/DefaultSerializationBinder.h"
#include "persistence/json/JsonCodec.h"
#include "persistence/json/JsonMembers.h"
#include "persistence/json/JsonTypeIdentity.h"
#include "persistence/json/TypedObject.h"
#include "persistence/models/IIdentifiable.h"

namespace Tarn::Shared {

// The record types that typed JSON can name, so that a text can be read back
// without knowing its type in advance. Record headers register their type
// with TARN_REGISTER_JSON_TYPE (which registers the array of it as well);
// writing or reading a type through its own template operations registers it
// too.
class JsonTypeRegistry {
public:
    struct Entry {
        JsonTypeIdentity Identity;
        std::type_index Type;
        // Reads a document in the typed form as this type.
        TypedObject (*Read)(const JsonCodec::Json& json, const JsonSerializerSettings& settings);
        // Writes a value of this type (given as a pointer to it).
        JsonCodec::Json (*Write)(const void* value, const JsonSerializerSettings& settings);
    };

    static JsonTypeRegistry& Instance();

    template <class T>
    static bool Register() {
        Instance().Add(MakeEntry<T>());
        if constexpr (JsonRecord<T>) {
            Instance().Add(MakeEntry<std::vector<T>>());
        }
        return true;
    }

    // The registered type that a "$type" text names through the binder, or null.
    const Entry* Resolve(std::string_view typeNameText,
                         const DefaultSerializationBinder& binder) const;

    // The entry of a C++ type, or null when it is not registered.
    const Entry* Find(std::type_index type) const;

    std::size_t Count() const;

private:
    void Add(Entry entry);

    template <class T>
    static Entry MakeEntry() {
        return Entry{JsonTypeOf<T>::Identity(), typeid(T), &ReadAs<T>, &WriteAs<T>};
    }

    template <class T>
    static JsonCodec::Json WriteAs(const void* value, const JsonSerializerSettings& settings) {
        return JsonCodec::Write(*static_cast<const T*>(value), settings);
    }

    template <class T>
    static TypedObject ReadAs(const JsonCodec::Json& json, const JsonSerializerSettings& settings) {
        auto value = std::make_shared<T>();
        JsonCodec::Read(json, *value, settings);
        TypedObject::IdentifiableView view = nullptr;
        if constexpr (std::is_base_of_v<IIdentifiable, T>) {
            view = [](const std::shared_ptr<void>& v) -> std::shared_ptr<IIdentifiable> {
                return std::static_pointer_cast<T>(v);
            };
        }
        return TypedObject(std::move(value), typeid(T),
                           settings.Binder->TypeNameText(JsonTypeOf<T>::Identity()), view);
    }

    // A deque keeps entries in place as more are added, so Resolve's results
    // stay valid. Registration runs at start-up and on the main thread.
    std::deque<Entry> _entries;
};

}  // namespace Tarn::Shared

// Registers a record type (and the array of it) for reading by name when the
// program starts. Place it after the record's definition, at file scope.
namespace Tarn::Shared::Detail {
template <class T>
inline const bool RegisteredJsonType = JsonTypeRegistry::Register<T>();
}  // namespace Tarn::Shared::Detail
#define TARN_JSON_CONCAT_INNER(a, b) a##b
#define TARN_JSON_CONCAT(a, b) TARN_JSON_CONCAT_INNER(a, b)
#define TARN_REGISTER_JSON_TYPE(Type)                                                          \
    [[maybe_unused]] static const bool TARN_JSON_CONCAT(tarnJsonTypeRegistered, __COUNTER__) = \
        ::Tarn::Shared::Detail::RegisteredJsonType<Type>;
