#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/ISettingsStore.h"
#include "engine/settings/SettingValue.h"

namespace Engine {

// The in-memory part every settings store shares: the current values, the
// changes since the last flush and the flush pacing. A subclass only decides
// how a batch of changes reaches storage (WriteChanges).
class SettingsStoreBase : public ISettingsStore {
public:
    using ValueMap = std::map<std::string, SettingValue, std::less<>>;

    // The changes since the last flush: when ClearAll is set every stored
    // value went first; then each key is set (a value) or deleted (empty).
    struct ChangeSet {
        bool ClearAll = false;
        std::map<std::string, std::optional<SettingValue>, std::less<>> Keys;
        bool Empty() const { return !ClearAll && Keys.empty(); }
    };

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    std::vector<std::string> KeysStartingWith(std::string_view prefix) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool HasUnsavedChanges() const override { return !_changes.Empty(); }
    bool Flush() override;
    bool FlushAtExit(double maxWaitSeconds) override;
    bool FlushIfDue(double nowSeconds) override;

    // Number of Flush calls (explicit or from FlushIfDue), whatever they wrote.
    int FlushRequests() const { return _flushRequests; }
    // Number of flushes that wrote a batch of changes successfully.
    int CompletedFlushes() const { return _completedFlushes; }
    const ValueMap& Values() const { return _values; }

protected:
    // Writes one batch to storage, waiting up to maxWaitSeconds for storage
    // that another process holds (0: not at all); false when it failed
    // (nothing is lost: the batch stays pending).
    virtual bool WriteChanges(const ChangeSet& changes, double maxWaitSeconds) = 0;
    // Replaces the values without marking anything as changed (loading).
    void LoadValues(ValueMap values) { _values = std::move(values); }
    const ChangeSet& PendingChanges() const { return _changes; }

private:
    void Set(std::string_view key, SettingValue value);
    const SettingValue* Find(std::string_view key) const;
    bool Write(double maxWaitSeconds);

    ValueMap _values;
    ChangeSet _changes;
    std::optional<double> _pendingSince;
    // The wait before FlushIfDue tries again; it grows while flushes fail.
    double _retryDelay = FlushDelaySeconds;
    int _flushRequests = 0;
    int _completedFlushes = 0;
};

}  // namespace Engine
