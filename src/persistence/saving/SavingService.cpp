/*
 * Stores each record as typed JSON under its own key and keeps a plain JSON list of those keys
 * under a separate index key. _currentKeys is the in-memory copy of that list, and _indexRead
 * tells whether the stored list has been taken into it. Saving or deleting touches the record
 * first and rewrites the index only when the key list changes. Reading everything goes the other
 * way, from index to keys to texts to models. Changes are flushed only on request.
 */
#include "persistence/saving/SavingService.h"

#include <algorithm>
#include <utility>

#include "foundation/errors/Exceptions.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "foundation/util/TypeName.h"
#include "persistence/json/SerializationExtension.h"

namespace Tarn::Services {

using Shared::IModel;
using Shared::Option;
using Shared::Task;

// _keyListStoreKey is built from the member _projectName, since the parameter has been moved from
// by then; the member must stay declared before it.
SavingService::SavingService(Shared::LoggerPtr logger, std::string projectName,
                             std::shared_ptr<Engine::ISettingsStore> store)
    : _logger(std::move(logger)),
      _projectName(std::move(projectName)),
      _keyListStoreKey(_projectName + "SaveDataKeys"),
      _store(std::move(store)) {
    if (!_logger) {
        throw Shared::ArgumentNullException("logger");
    }
    if (!_store) {
        throw Shared::ArgumentNullException("store");
    }
}

// For project "Demo" and id "a" the key is "Demo-a". An empty id gives the prefix "Demo-", which
// the index rebuild searches with.
std::string SavingService::CreateKey(std::string_view id) const {
    std::string key = _projectName;
    key += '-';
    key += id;
    return key;
}

// A key that is absent and a key holding an empty text give the same empty option.
Option<std::string> SavingService::GetJsonFromStore(std::string_view key) const {
    std::string text = _store->GetString(key, "");
    return text.empty() ? Option<std::string>() : Option<std::string>(std::move(text));
}

Option<std::string> SavingService::GetModelByKeyFromStore(std::string_view key) const {
    return GetJsonFromStore(key);
}

Option<std::string> SavingService::GetSavedJson(std::string_view id) {
    return GetJsonFromStore(CreateKey(id));
}

void SavingService::SetAside(const std::string& key, std::string_view error,
                             std::string_view caller) {
    const std::string backup = key + std::string(CorruptSuffix);
    // The copy must be made before the delete, or the damaged text would be lost.
    _store->SetString(backup, _store->GetString(key, ""));
    _store->DeleteKey(key);
    LogError(_logger,
             "Stored data under " + key + " cannot be read (" + std::string(error) +
                 "); kept it under " + backup + " and going on without it",
             caller);
}

void SavingService::SetAsideUnreadableRecord(std::string_view id, std::string_view error,
                                             std::string_view caller) {
    SetAside(CreateKey(id), error, caller);
}

void SavingService::RebuildUnreadableIndex(std::string_view error, std::string_view caller) {
    SetAside(_keyListStoreKey, error, caller);
    // Every record key present, set-aside copies left out.
    std::vector<std::string> keys;
    // The "-" in the prefix keeps the index key and its copy out: "DemoSaveDataKeys" does not
    // start with "Demo-".
    for (auto& key : _store->KeysStartingWith(CreateKey(""))) {
        // The size test guards the unsigned subtraction. "Demo-a.corrupt" has 14 characters and is
        // compared from position 6; "Demo-a" is shorter than the suffix and is kept without
        // comparing.
        const bool setAside = key.size() >= CorruptSuffix.size() &&
                              key.compare(key.size() - CorruptSuffix.size(), CorruptSuffix.size(),
                                          CorruptSuffix) == 0;
        if (!setAside)
            keys.push_back(std::move(key));
    }
    _currentKeys = std::move(keys);
    _indexRead = true;
    WriteIndex();
}

Option<std::vector<std::string>> SavingService::GetKeysFromDisk() const {
    std::string text;
    if (!GetJsonFromStore(_keyListStoreKey).TryGetValue(text)) {
        return {};
    }
    // The outer optional accepts the text null and the inner one accepts null entries. Other
    // malformed text raises the reader's error, which each caller handles in its own way.
    const auto stored =
        Shared::FromJson<std::optional<std::vector<std::optional<std::string>>>>(text);
    if (!stored) {
        return {};
    }
    // A null entry names no record; it is left out.
    std::vector<std::string> keys;
    keys.reserve(stored->size());
    for (const auto& key : *stored) {
        if (key) {
            keys.push_back(*key);
        }
    }
    return Option<std::vector<std::string>>(std::move(keys));
}

ISavingService::ModelList SavingService::GetAllDataFromDisk(
    const std::vector<std::string>& keys) const {
    std::vector<std::string> texts;
    for (const auto& key : keys) {
        std::string text;
        if (!key.empty() && GetModelByKeyFromStore(key).TryGetValue(text)) {
            texts.push_back(std::move(text));
        }
    }
    // No logger is passed, so a text that fails to read is dropped without a log line, and so is
    // the null pointer that the text null gives. The models keep the order of keys, but the result
    // can be shorter.
    return Shared::TrySelect(
               std::move(texts),
               [](const std::string& text) { return Shared::FromJsonWithTypeCastTo<IModel>(text); })
        .ToVector();
}

void SavingService::WriteIndex() {
    _store->SetString(_keyListStoreKey, Shared::ToJson(_currentKeys));
}

// Merges the stored index into the keys gathered in memory, once, so that the next WriteIndex does
// not drop keys saved earlier. Stored keys come first: stored "Demo-a", "Demo-b" and current
// "Demo-b", "Demo-c" become "Demo-a", "Demo-b", "Demo-c".
void SavingService::TakeInStoredKeys() {
    if (_indexRead) {
        return;
    }
    _indexRead = true;
    std::vector<std::string> stored;
    try {
        stored = GetKeysFromDisk().Or({});
    } catch (const Shared::JsonSerializationException&) {
        // An unreadable index lists nothing that could be kept.
    }
    for (auto& key : _currentKeys) {
        if (std::find(stored.begin(), stored.end(), key) == stored.end()) {
            stored.push_back(std::move(key));
        }
    }
    _currentKeys = std::move(stored);
}

Task<> SavingService::SaveModel(const IModel& value, Shared::CancellationToken, bool forceWrite) {
    const std::string key = CreateKey(value.Id());
    // Serialized before the store is touched, so an error here leaves both record and index as
    // they were.
    const std::string text = Shared::ToJsonWithType(value);
    if (text.empty()) {
        LogError(_logger,
                 "Unable to save data " + Shared::ShortTypeName(typeid(value)) +
                     ", json is null or empty",
                 "SaveData");
        return Shared::CompletedTask();
    }
    _store->SetString(key, text);
    // A key already in memory needs no index write, so saving the same record again costs one
    // store write. The second search is needed because the merge may have brought the key in from
    // the stored index.
    if (std::find(_currentKeys.begin(), _currentKeys.end(), key) == _currentKeys.end()) {
        TakeInStoredKeys();
        if (std::find(_currentKeys.begin(), _currentKeys.end(), key) == _currentKeys.end()) {
            _currentKeys.push_back(key);
        }
        WriteIndex();
    }
    if (forceWrite) {
        _store->Flush();
    }
    return Shared::CompletedTask();
}

Task<> SavingService::DeleteSavedData(std::string_view id, Shared::CancellationToken,
                                      bool forceWrite) {
    const std::string key = CreateKey(id);
    _store->DeleteKey(key);
    if (std::find(_currentKeys.begin(), _currentKeys.end(), key) != _currentKeys.end()) {
        TakeInStoredKeys();
        // The search must be repeated because the merge can replace the vector and invalidate
        // iterators. It finds the key, since the merge keeps every key that was in memory.
        _currentKeys.erase(std::find(_currentKeys.begin(), _currentKeys.end(), key));
        WriteIndex();
    }
    if (forceWrite) {
        _store->Flush();
    }
    return Shared::CompletedTask();
}

Task<> SavingService::DeleteAllData(Shared::CancellationToken) {
    for (const auto& key : _currentKeys) {
        _store->DeleteKey(key);
    }
    _store->DeleteKey(_keyListStoreKey);
    _currentKeys.clear();
    return Shared::CompletedTask();
}

Task<> SavingService::ForceWriteDataToDisk(Shared::CancellationToken) {
    _store->Flush();
    return Shared::CompletedTask();
}

Task<ISavingService::ModelList> SavingService::GetAllData(Shared::CancellationToken) {
    // Not a coroutine, so a reader error leaves the call directly, before _indexRead and
    // _currentKeys change.
    auto keys = GetKeysFromDisk();
    _indexRead = true;
    std::vector<std::string> stored;
    if (!keys.TryGetValue(stored)) {
        return Shared::FromResult(ModelList());
    }
    _currentKeys = std::move(stored);
    return Shared::FromResult(GetAllDataFromDisk(_currentKeys));
}

Task<ISavingService::ModelList> SavingService::ForceReadDataFromDisk(Shared::CancellationToken ct) {
    // Awaiting inside a coroutine is what moves an error raised by GetAllData into the returned
    // task.
    co_return co_await GetAllData(ct);
}

Task<ISavingService::ModelList> SavingService::ForceReadDataFromDisk(
    Shared::CancellationToken ct, std::vector<std::shared_ptr<const IModel>> toBeAdded,
    std::vector<std::string> keysToBeRemoved) {
    // Loading the index first lets the saves and deletes below work on the full stored list;
    // replacing the list also drops keys known only in memory.
    _currentKeys = GetKeysFromDisk().Or({});
    _indexRead = true;
    for (const auto& model : toBeAdded) {
        if (model) {
            co_await SaveModel(*model, ct, false);
        }
    }
    // Deletes run after the saves, so a record whose id is in both lists ends up deleted. Passing
    // false leaves the flushing to the single call at the end.
    for (const auto& id : keysToBeRemoved) {
        co_await DeleteSavedData(id, ct, false);
    }
    co_await ForceWriteDataToDisk(ct);
    co_return GetAllDataFromDisk(_currentKeys);
}

}  // namespace Tarn::Services
