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

    // Writes every change since the last flush to persistent storage. It never
    // waits: when the storage is busy (another process holds it) or cannot be
    // written it returns false at once; the changes then stay pending and a
    // later flush tries again. The store reports its own failures.
    virtual bool Flush() = 0;

    // The last flush before the process ends: like Flush, but while another
    // process holds the storage it keeps trying for up to maxWaitSeconds.
    // When it still fails, the store reports which changes are lost.
    virtual bool FlushAtExit(double maxWaitSeconds) {
        (void)maxWaitSeconds;
        return Flush();
    }

    // The engine calls this once per frame with a monotonic time in seconds.
    // It flushes once changes have been pending for FlushDelaySeconds (the
    // pending time counts from the first call that sees them). After a failed
    // flush the wait before the next try doubles, up to MaxRetryDelaySeconds,
    // and is back to FlushDelaySeconds once a flush succeeds. Returns true
    // when it flushed.
    virtual bool FlushIfDue(double nowSeconds) = 0;

    static constexpr double FlushDelaySeconds = 1.0;
    static constexpr double MaxRetryDelaySeconds = 16.0;
    // How long the engine's last flush before exit waits for a busy storage.
    static constexpr double ExitWaitSeconds = 1.5;
};

}  // namespace Engine
