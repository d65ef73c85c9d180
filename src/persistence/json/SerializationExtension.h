#pragma once

#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/errors/Exceptions.h"
#include "foundation/logging/ITarnLogger.h"
#include "foundation/logging/LoggerRef.h"
#include "foundation/logging/LoggingLevel.h"
#include "foundation/option/Option.h"
#include "foundation/tasks/ExceptionText.h"
#include "foundation/util/TypeName.h"
#include "persistence/json/JsonCodec.h"
#include "persistence/json/JsonSerializationException.h"
#include "persistence/json/JsonSerializerSettings.h"
#include "persistence/json/JsonTypeRegistry.h"
#include "persistence/json/ObjectText.h"
#include "persistence/json/TypedObject.h"

// The one doorway to JSON. Two forms:
//   - plain: compact, no type names; for log lines and the saved-key index;
//   - typed (JsonSettingWithTypes): "$type" in every record and array,
//     arrays as {"$type", "$values"}, indented by two blanks; every persisted
//     record is written and read in this form.
// Callable as SerializationExtension::ToJson(x) or, in Tarn::Shared, ToJson(x).
namespace Tarn::Shared {
inline namespace SerializationExtension {

// The settings of the typed form, created once and shared.
const JsonSerializerSettings& JsonSettingWithTypes();
// The plain form's settings (the defaults).
const JsonSerializerSettings& PlainJsonSettings();

// Plain JSON of obj; a null pointer or unset optional gives the text null.
// Serializer errors reach the caller.
template <class T>
std::string ToJson(const T& obj) {
    return JsonCodec::Dump(JsonCodec::Write(obj, PlainJsonSettings()), PlainJsonSettings());
}

namespace SerializationDetail {
// Typed JSON of a record known only through an interface, by its dynamic type.
std::string ToJsonWithTypeOfDynamicType(const void* object, const std::type_info& type);
}  // namespace SerializationDetail

// Typed JSON of obj. A record passed through an interface (const IModel&)
// is written as its dynamic type, which must be registered.
template <class T>
std::string ToJsonWithType(const T& obj) {
    if constexpr (JsonRecord<T>) {
        static const bool registered = JsonTypeRegistry::Register<T>();
        static_cast<void>(registered);
    }
    if constexpr (std::is_polymorphic_v<T> && !JsonRecord<T>) {
        return SerializationDetail::ToJsonWithTypeOfDynamicType(dynamic_cast<const void*>(&obj),
                                                                typeid(obj));
    } else {
        return JsonCodec::Dump(JsonCodec::Write(obj, JsonSettingWithTypes()),
                               JsonSettingWithTypes());
    }
}

// A T read from plain JSON; reader errors (JsonSerializationException) reach
// the caller. Reading null needs a T that can be null (std::optional).
template <class T>
T FromJson(std::string_view json) {
    T value{};
    JsonCodec::Read(JsonCodec::Parse(json), value, PlainJsonSettings());
    return value;
}

// A T read from typed JSON; a "$type" that does not name T is a reader error.
template <class T>
T FromJsonWithType(std::string_view json) {
    if constexpr (JsonRecord<T>) {
        static const bool registered = JsonTypeRegistry::Register<T>();
        static_cast<void>(registered);
    }
    T value{};
    JsonCodec::Read(JsonCodec::Parse(json), value, JsonSettingWithTypes());
    return value;
}

// The value a typed text holds, of whatever registered type its "$type"
// names; the text null gives the null object. A text without "$type", or one
// naming no registered type, is a reader error.
TypedObject FromJsonWithType(std::string_view json);

// FromJsonWithType(json) converted to T. For an interface T (IModel and the
// like) the result is a shared_ptr<T>: null for the text null, an
// InvalidCastException when the object is not a T. For a concrete T the
// result is a T, and both null and an object of another type are an
// InvalidCastException.
template <class T>
auto FromJsonWithTypeCastTo(std::string_view json) {
    const TypedObject object = FromJsonWithType(json);
    if constexpr (std::is_abstract_v<T>) {
        if (object.IsNull()) {
            return std::shared_ptr<T>();
        }
        auto cast = std::dynamic_pointer_cast<T>(object.AsIdentifiable());
        if (!cast) {
            throw InvalidCastException("Unable to cast object of type '" + object.TypeName() +
                                       "' to type '" + ShortTypeName<T>() + "'.");
        }
        return cast;
    } else {
        if (object.IsNull()) {
            throw InvalidCastException("Null cannot be converted to the value type '" +
                                       ShortTypeName<T>() + "'.");
        }
        auto value = object.As<T>();
        if (!value) {
            throw InvalidCastException("Unable to cast object of type '" + object.TypeName() +
                                       "' to type '" + ShortTypeName<T>() + "'.");
        }
        return T(*value);
    }
}

namespace SerializationDetail {
void LogSerializeError(LoggerRef logger, const std::string& objectText,
                       const std::exception_ptr& error);
void LogDeserializeError(LoggerRef logger, std::string_view json, const std::exception_ptr& error);
void LogSelectError(ITarnLogger& logger, const std::string& elementText,
                    const std::exception_ptr& error);
std::string LimitText(std::string text, std::int32_t characterLimit);
}  // namespace SerializationDetail

// ToJson(obj), or null (an empty optional) after writing
// "Unable to serialize object \"<obj>\" to json. Exception: <error>" at Error
// level, tagged [ToJsonOrDefault].
template <class T>
std::optional<std::string> ToJsonOrDefault(const T& obj, LoggerRef logger) {
    try {
        return ToJson(obj);
    } catch (...) {
        SerializationDetail::LogSerializeError(logger, ObjectText(obj), std::current_exception());
        return std::nullopt;
    }
}

// FromJson<T>(json), or the default of T after writing
// "Unable to deserialize object \"<json>\" from json. Exception: <message>"
// at Error level, tagged [FromJsonOrDefault].
template <class T>
T FromJsonOrDefault(std::string_view json, LoggerRef logger) {
    try {
        return FromJson<T>(json);
    } catch (...) {
        SerializationDetail::LogDeserializeError(logger, json, std::current_exception());
        return T{};
    }
}

// True when both values have the same typed JSON text.
template <class A, class B>
bool JsonEquals(const A& obj, const B& other) {
    return ToJsonWithType(obj) == ToJsonWithType(other);
}

// The lazily evaluated sequence of TrySelect: the selector's results for the
// elements of a source range, without failures and without null or default
// results (as Option<TResult>::HasValue decides). Each result is computed when
// the iteration reaches it. The sequence owns its source range.
template <class Range, class Selector>
class TrySelectSequence {
    using SourceIterator = decltype(std::begin(std::declval<const Range&>()));
    using Element = std::remove_cvref_t<decltype(*std::declval<SourceIterator&>())>;

public:
    using Result = std::remove_cvref_t<std::invoke_result_t<Selector&, const Element&>>;

    TrySelectSequence(Range source, Selector selector, Option<ITarnLogger*> logger)
        : _source(std::move(source)), _selector(std::move(selector)), _logger(logger) {}

    class Iterator {
    public:
        using value_type = Result;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag;

        Iterator() = default;
        Iterator(TrySelectSequence* owner, SourceIterator at) : _owner(owner), _at(at) { Settle(); }

        const Result& operator*() const { return *_current; }
        const Result* operator->() const { return &*_current; }
        Iterator& operator++() {
            ++_at;
            Settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a._at == b._at; }

    private:
        // Moves on to the next element that gives a kept result.
        void Settle() {
            _current.reset();
            for (; _at != std::end(_owner->_source); ++_at) {
                Result result = _owner->Select(*_at);
                if (Option<Result>(result).HasValue()) {
                    _current.emplace(std::move(result));
                    return;
                }
            }
        }

        TrySelectSequence* _owner = nullptr;
        SourceIterator _at{};
        std::optional<Result> _current;
    };

    Iterator begin() { return Iterator(this, std::begin(_source)); }
    Iterator end() { return Iterator(this, std::end(_source)); }

    // Runs the whole sequence.
    std::vector<Result> ToVector() {
        std::vector<Result> results;
        for (auto it = begin(); it != end(); ++it) {
            results.push_back(*it);
        }
        return results;
    }

private:
    Result Select(const Element& element) {
        try {
            return std::invoke(_selector, element);
        } catch (...) {
            ITarnLogger* logger = nullptr;
            if (_logger.TryGetValue(logger)) {
                SerializationDetail::LogSelectError(*logger, ObjectText(element),
                                                    std::current_exception());
            }
            return Result{};
        }
    }

    Range _source;
    Selector _selector;
    Option<ITarnLogger*> _logger;
};

// selector applied to each element, lazily; an element whose selector raises
// gives the default result (after "Failed to select element <element>,
// Exception: <error>" at Error level, tagged [TrySelect], when a logger is
// given), and null or default results are dropped.
template <class Range, class Selector>
TrySelectSequence<std::remove_cvref_t<Range>, Selector> TrySelect(
    Range&& enumerable, Selector selector, Option<ITarnLogger*> logger = {}) {
    return {std::forward<Range>(enumerable), std::move(selector), logger};
}

// ToJson(obj), or obj's text form when that raises; longer than
// characterLimit characters (UTF-16 units), it is cut there and "...\n" is
// added. A negative limit is an ArgumentOutOfRangeException.
template <class T>
std::string TryToJsonOrToStringWithCharacterLimit(const T& obj,
                                                  std::int32_t characterLimit = 1000) {
    std::string text;
    try {
        text = ToJson(obj);
    } catch (...) {
        text = ObjectText(obj);
    }
    return SerializationDetail::LimitText(std::move(text), characterLimit);
}

}  // namespace SerializationExtension
}  // namespace Tarn::Shared
