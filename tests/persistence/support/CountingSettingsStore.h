/*
 * Wraps an in-memory settings store and counts string reads, string writes, deletes per key and
 * flushes, so that tests can check how often a service touches the store as well as what it leaves
 * there. Each call is passed on to the inner store, and the counted ones are tallied first.
 * Integer and float access, key checks, prefix listing, DeleteAll and FlushIfDue are passed on
 * uncounted.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/InMemorySettingsStore.h"

namespace PersistenceTests {

// An in-memory settings store that counts what is done to each key.
class CountingSettingsStore final : public Engine::ISettingsStore {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t d) const override {
        return _inner.GetInt(key, d);
    }
    void SetInt(std::string_view key, std::int32_t value) override { _inner.SetInt(key, value); }
    float GetFloat(std::string_view key, float d) const override { return _inner.GetFloat(key, d); }
    void SetFloat(std::string_view key, float value) override { _inner.SetFloat(key, value); }
    std::string GetString(std::string_view key, std::string_view d) const override {
        ++Reads[std::string(key)];
        return _inner.GetString(key, d);
    }
    void SetString(std::string_view key, std::string_view value) override {
        ++Writes[std::string(key)];
        _inner.SetString(key, value);
    }
    bool HasKey(std::string_view key) const override { return _inner.HasKey(key); }
    std::vector<std::string> KeysStartingWith(std::string_view prefix) const override {
        return _inner.KeysStartingWith(prefix);
    }
    void DeleteKey(std::string_view key) override {
        ++Deletes[std::string(key)];
        _inner.DeleteKey(key);
    }
    void DeleteAll() override { _inner.DeleteAll(); }
    bool HasUnsavedChanges() const override { return _inner.HasUnsavedChanges(); }
    bool Flush() override {
        // Counts the calls, whatever the inner store returns.
        ++Flushes;
        return _inner.Flush();
    }
    bool FlushIfDue(double now) override { return _inner.FlushIfDue(now); }

    int WritesOf(const std::string& key) const { return Count(Writes, key); }
    int ReadsOf(const std::string& key) const { return Count(Reads, key); }
    int DeletesOf(const std::string& key) const { return Count(Deletes, key); }
    // Clears the tallies only; stored values stay, so a test can prepare data first and then count
    // just the step it examines.
    void ResetCounts() {
        Writes.clear();
        Reads.clear();
        Deletes.clear();
        Flushes = 0;
    }

    // Mutable because GetString is const but still has to record the read.
    mutable std::map<std::string, int> Reads;
    std::map<std::string, int> Writes;
    std::map<std::string, int> Deletes;
    int Flushes = 0;

private:
    static int Count(const std::map<std::string, int>& counts, const std::string& key) {
        // Uses find because the map is const and operator[] would insert; a key never touched
        // counts as zero.
        const auto it = counts.find(key);
        return it == counts.end() ? 0 : it->second;
    }

    Engine::InMemorySettingsStore _inner;
};

}  // namespace PersistenceTests
