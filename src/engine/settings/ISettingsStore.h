#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The game's key-value settings store: 32-bit integers, 32-bit floats and
// texts under text keys. Reads and writes work on memory; Flush writes every
// change since the last flush to persistent storage at once.
//
// Every read names its default. Reading a key that is absent, or that holds
// another kind of value, gives that default.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;

    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;

    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    // Every key that begins with `prefix`, in text order (all keys for an
    // empty prefix).
    virtual std::vector<std::string> KeysStartingWith(std::string_view prefix) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // True while some change has not been flushed.
    virtual bool HasUnsavedChanges() const = 0;

    // Writes every change since the last flush to persistent storage. Returns
    // false when the write failed; the changes then stay pending and the next
    // flush tries again.
    virtual bool Flush() = 0;

    // The engine calls this once per frame with a monotonic time in seconds.
    // It flushes once changes have been pending for FlushDelaySeconds (the
    // pending time counts from the first call that sees them). Returns true
    // when it flushed.
    virtual bool FlushIfDue(double nowSeconds) = 0;

    static constexpr double FlushDelaySeconds = 1.0;
};

}  // namespace Engine
