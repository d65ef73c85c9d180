#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/ISettingsStore.h"
#include "foundation/logging/ITarnLogger.h"
#include "foundation/option/Option.h"
#include "persistence/saving/ISavingService.h"

namespace Tarn::Services {

// The saving service over the key-value settings store. Stored layout:
//   ProjectName + "-" + Id     one record in the typed JSON form
//   ProjectName + "SaveDataKeys"   the key index, CurrentKeys as a plain JSON
//                                  array of texts
//
// CurrentKeys is the only state. It is filled from the store by GetAllData
// and ForceReadDataFromDisk; SaveData and DeleteSavedData update it and the
// stored index together. Before its first rewrite of the stored index, a
// service that has not read the index yet takes in the keys stored there, so
// that saving early never drops the keys of records saved in earlier runs.
class SavingService final : public ISavingService {
public:
    // Raises ArgumentNullException for a null logger or store.
    SavingService(Shared::LoggerPtr logger, std::string projectName,
                  std::shared_ptr<Engine::ISettingsStore> store);

    const std::string& KeyListStoreKey() const { return _keyListStoreKey; }
    const Shared::LoggerPtr& Logger() const { return _logger; }
    const std::string& ProjectName() const { return _projectName; }
    const std::vector<std::string>& CurrentKeys() const { return _currentKeys; }

    Shared::Task<> SaveModel(const Shared::IModel& value, Shared::CancellationToken ct,
                             bool forceWrite) override;
    Shared::Task<> ForceWriteDataToDisk(Shared::CancellationToken ct = {}) override;
    Shared::Task<ModelList> ForceReadDataFromDisk(Shared::CancellationToken ct = {}) override;
    Shared::Task<ModelList> ForceReadDataFromDisk(
        Shared::CancellationToken ct, std::vector<std::shared_ptr<const Shared::IModel>> toBeAdded,
        std::vector<std::string> keysToBeRemoved) override;
    Shared::Task<ModelList> GetAllData(Shared::CancellationToken ct = {}) override;
    Shared::Task<> DeleteSavedData(std::string_view id, Shared::CancellationToken ct = {},
                                   bool forceWrite = true) override;
    Shared::Task<> DeleteAllData(Shared::CancellationToken ct = {}) override;
    Shared::Option<std::string> GetSavedJson(std::string_view id) override;
    void SetAsideUnreadableRecord(std::string_view id, std::string_view error,
                                  std::string_view caller) override;
    void RebuildUnreadableIndex(std::string_view error, std::string_view caller) override;

    // ProjectName + "-" + id.
    std::string CreateKey(std::string_view id) const;
    // The stored text under key; empty when there is none or it is empty.
    Shared::Option<std::string> GetJsonFromStore(std::string_view key) const;
    // The same as GetJsonFromStore: the stored text, not a decoded record.
    Shared::Option<std::string> GetModelByKeyFromStore(std::string_view key) const;
    // The stored key index; empty when there is none or it is the text null.
    // A text that is not a list of texts raises JsonSerializationException.
    Shared::Option<std::vector<std::string>> GetKeysFromDisk() const;
    // The records of the given keys, in key order: empty keys, missing texts
    // and texts that do not read as a model are skipped without a log line.
    ModelList GetAllDataFromDisk(const std::vector<std::string>& keys) const;

private:
    // CurrentKeys as the stored index.
    void WriteIndex();
    // Moves the text under key to key + CorruptSuffix and logs it.
    void SetAside(const std::string& key, std::string_view error, std::string_view caller);
    // Before the first index rewrite of a service that has not read the
    // index: puts the stored keys first, then the ones known only in memory.
    void TakeInStoredKeys();

    Shared::LoggerPtr _logger;
    std::string _projectName;
    std::string _keyListStoreKey;
    std::shared_ptr<Engine::ISettingsStore> _store;
    std::vector<std::string> _currentKeys;
    bool _indexRead = false;
};

}  // namespace Tarn::Services
