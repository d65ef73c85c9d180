/*
 * Converts between JSON text and objects whose type is known only at run time, and holds the
 * shared settings and log lines that the header's templates use. Reading picks a registry entry by
 * the "$type" text, writing picks one by std::type_info, and both pass the same typed settings. A
 * type must therefore be registered before either direction can handle it.
 */
#include "persistence/json/SerializationExtension.h"

#include "foundation/util/Utf16.h"
#include "persistence/json/TarnSerializationBinder.h"

namespace Tarn::Shared {
inline namespace SerializationExtension {

// The function-local static is built on the first call, and later calls return the same object, so
// callers may keep the reference.
const JsonSerializerSettings& JsonSettingWithTypes() {
    static const JsonSerializerSettings settings{TypeNameHandling::All, Formatting::Indented,
                                                 std::make_shared<const TarnSerializationBinder>()};
    return settings;
}

const JsonSerializerSettings& PlainJsonSettings() {
    static const JsonSerializerSettings settings{};
    return settings;
}

TypedObject FromJsonWithType(std::string_view json) {
    const JsonCodec::Json document = JsonCodec::Parse(json);
    // This test comes before the "$type" search because a JSON null has no members and would
    // otherwise end in the missing-"$type" error.
    if (document.is_null()) {
        return TypedObject();
    }
    const JsonSerializerSettings& settings = JsonSettingWithTypes();
    // Points into document, which must outlive it. It stays null for an array or scalar at the top
    // level, and for a "$type" that is not a string.
    const JsonCodec::Json* typeName = nullptr;
    if (document.is_object()) {
        const auto it = document.find("$type");
        if (it != document.end() && it->is_string()) {
            typeName = &*it;
        }
    }
    if (typeName == nullptr) {
        throw JsonSerializationException(
            "The JSON text has no \"$type\" member naming the type to read");
    }
    const auto& text = typeName->get_ref<const std::string&>();
    const auto* entry = JsonTypeRegistry::Instance().Resolve(text, *settings.Binder);
    if (entry == nullptr) {
        throw JsonSerializationException("Could not resolve type '" + text + "'");
    }
    return entry->Read(document, settings);
}

namespace SerializationDetail {

// The entry receives an untyped pointer, so object must be the address of the complete object that
// type describes, not of a base part. ToJsonWithType gets it with dynamic_cast to const void*.
std::string ToJsonWithTypeOfDynamicType(const void* object, const std::type_info& type) {
    const auto* entry = JsonTypeRegistry::Instance().Find(type);
    if (entry == nullptr) {
        throw JsonSerializationException("The type " + ShortTypeName(type) +
                                         " has no registered JSON form");
    }
    return JsonCodec::Dump(entry->Write(object, JsonSettingWithTypes()), JsonSettingWithTypes());
}

void LogSerializeError(LoggerRef logger, const std::string& objectText,
                       const std::exception_ptr& error) {
    logger->Log(LoggingLevel::Error,
                "Unable to serialize object \"" + objectText +
                    "\" to json. Exception: " + ExceptionText(error),
                "ToJsonOrDefault");
}

void LogDeserializeError(LoggerRef logger, std::string_view json, const std::exception_ptr& error) {
    std::string message;
    // Rethrowing is the way to reach the exception's what() through an exception_ptr; the last
    // handler covers thrown values not derived from std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown exception";
    }
    logger->Log(LoggingLevel::Error,
                "Unable to deserialize object \"" + std::string(json) +
                    "\" from json. Exception: " + message,
                "FromJsonOrDefault");
}

void LogSelectError(ITarnLogger& logger, const std::string& elementText,
                    const std::exception_ptr& error) {
    logger.Log(LoggingLevel::Error,
               "Failed to select element " + elementText + ", Exception: " + ExceptionText(error),
               "TrySelect");
}

std::string LimitText(std::string text, std::int32_t characterLimit) {
    // Must precede the cast below, which would turn -1 into a huge limit that cuts nothing.
    if (characterLimit < 0) {
        throw ArgumentOutOfRangeException("characterLimit", std::to_string(characterLimit),
                                          "Length cannot be less than zero.");
    }
    const auto limit = static_cast<std::size_t>(characterLimit);
    if (Utf16Length(text) <= limit) {
        return text;
    }
    // The marker comes on top of the limit: "abcdef" with limit 3 gives "abc...\n", seven
    // characters.
    std::string cut(Utf16Truncate(text, limit));
    cut += "...\n";
    return cut;
}

}  // namespace SerializationDetail

}  // namespace SerializationExtension
}  // namespace Tarn::Shared
