/*
 * Keeps settings as typed values in a sorted map and records each change in a batch that a
 * subclass writes to storage. Reads use the map alone; setters and deletes update the map and the
 * batch together, so the two must change in step. Flush, FlushAtExit and FlushIfDue all end in
 * Write, which empties the batch only after WriteChanges succeeds.
 */
#include "engine/settings/SettingsStoreBase.h"

#include <algorithm>
#include <utility>

namespace Engine {

const SettingValue* SettingsStoreBase::Find(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

void SettingsStoreBase::Set(std::string_view key, SettingValue value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        // Copies the value, because the batch below still needs it and takes it by move.
        it = _values.emplace(std::string(key), value).first;
    } else {
        it->second = value;
    }
    auto change = _changes.Keys.find(key);
    if (change == _changes.Keys.end()) {
        _changes.Keys.emplace(std::string(key), std::move(value));
    } else {
        // The batch keeps one entry per key: setting 1, then 2, before a flush writes only 2.
        change->second = std::move(value);
    }
}

std::int32_t SettingsStoreBase::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = Find(key);
    // A value of another kind counts as missing and is not converted: a stored float 2.0 gives
    // defaultValue here.
    const auto* i = value ? std::get_if<std::int32_t>(value) : nullptr;
    return i ? *i : defaultValue;
}

void SettingsStoreBase::SetInt(std::string_view key, std::int32_t value) {
    Set(key, SettingValue(value));
}

float SettingsStoreBase::GetFloat(std::string_view key, float defaultValue) const {
    const auto* value = Find(key);
    const auto* f = value ? std::get_if<float>(value) : nullptr;
    return f ? *f : defaultValue;
}

void SettingsStoreBase::SetFloat(std::string_view key, float value) {
    Set(key, SettingValue(value));
}

std::string SettingsStoreBase::GetString(std::string_view key,
                                         std::string_view defaultValue) const {
    const auto* value = Find(key);
    const auto* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? *s : std::string(defaultValue);
}

void SettingsStoreBase::SetString(std::string_view key, std::string_view value) {
    Set(key, SettingValue(std::string(value)));
}

bool SettingsStoreBase::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

std::vector<std::string> SettingsStoreBase::KeysStartingWith(std::string_view prefix) const {
    std::vector<std::string> keys;
    // Keys are sorted, so matches are adjacent: for "a." among "a.x", "a.y" and "b" the loop
    // starts at "a.x" and stops at "b". An empty prefix returns every key.
    for (auto it = _values.lower_bound(prefix);
         it != _values.end() && std::string_view(it->first).substr(0, prefix.size()) == prefix;
         ++it)
        keys.push_back(it->first);
    return keys;
}

void SettingsStoreBase::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        // Storage holds nothing that memory does not: there is nothing to delete.
        return;
    }
    _values.erase(it);
    auto change = _changes.Keys.find(key);
    if (change == _changes.Keys.end()) {
        // The empty entry tells WriteChanges to delete the key, which an earlier flush may have
        // stored.
        _changes.Keys.emplace(std::string(key), std::nullopt);
    } else {
        change->second.reset();
    }
}

void SettingsStoreBase::DeleteAll() {
    _values.clear();
    // Earlier changes are dropped since the clear covers them; keys set afterwards join the batch
    // and are applied after it.
    _changes.Keys.clear();
    _changes.ClearAll = true;
}

bool SettingsStoreBase::Flush() {
    return Write(0.0);
}

bool SettingsStoreBase::FlushAtExit(double maxWaitSeconds) {
    return Write(maxWaitSeconds);
}

bool SettingsStoreBase::Write(double maxWaitSeconds) {
    ++_flushRequests;
    if (_changes.Empty()) {
        _pendingSince.reset();
        return true;
    }
    if (!WriteChanges(_changes, maxWaitSeconds)) {
        // The batch and the retry timing stay as they were, so a later flush writes the same
        // changes plus newer ones.
        return false;
    }
    _changes = ChangeSet{};
    _pendingSince.reset();
    _retryDelay = FlushDelaySeconds;
    ++_completedFlushes;
    return true;
}

bool SettingsStoreBase::FlushIfDue(double nowSeconds) {
    if (_changes.Empty()) {
        _pendingSince.reset();
        return false;
    }
    if (!_pendingSince) {
        // The wait starts at the first call that sees changes, and later changes do not restart
        // it, so constant edits cannot postpone the flush.
        _pendingSince = nowSeconds;
    }
    if (nowSeconds - *_pendingSince < _retryDelay) {
        return false;
    }
    if (Flush()) {
        return true;
    }
    // While the storage refuses writes each try waits twice as long as the
    // one before, so a lasting fault costs little.
    _pendingSince = nowSeconds;
    // With a delay of 2 and a cap of 5, the waits run 2, 4, 5, 5 until a successful Write restores
    // the first delay.
    _retryDelay = std::min(_retryDelay * 2, MaxRetryDelaySeconds);
    return false;
}

}  // namespace Engine
