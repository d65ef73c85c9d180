#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/option/Option.h"
#include "foundation/option/OptionExtensions.h"
#include "foundation/tasks/CancellationToken.h"
#include "foundation/tasks/Task.h"
#include "foundation/util/TypeName.h"
#include "persistence/json/JsonTypeRegistry.h"
#include "persistence/json/SerializationExtension.h"
#include "persistence/models/IModel.h"
#include "persistence/models/ISingletonModel.h"

namespace Tarn::Services {

// Keeps model records in the key-value settings store, one typed JSON text
// per record, with an index of the keys written so that every record can be
// read back without knowing its type.
//
// Every operation takes a cancellation token and none consults it. Every
// operation returns a task, complete when the call returns: the store is
// read and written synchronously.
//
// The typed operations (GetSavedData, GetSingletonSavedData, SaveData) are
// templates over the record type and build on the virtual operations below.
class ISavingService {
public:
    using ModelList = std::vector<std::shared_ptr<Shared::IModel>>;

    virtual ~ISavingService() = default;

    // The record stored under id, or empty. A record whose fields are all at
    // their defaults comes back empty too. A stored text that cannot be read
    // as T raises the reader's error at the call.
    template <class T>
    Shared::Task<Shared::Option<T>> GetSavedData(std::string_view id,
                                                 Shared::CancellationToken ct = {}) {
        static_assert(std::is_base_of_v<Shared::IModel, T>, "GetSavedData reads models");
        static_cast<void>(ct);
        const Shared::Option<std::string> json = GetSavedJson(id);
        std::string text;
        if (!json.TryGetValue(text)) {
            return Shared::FromResult(Shared::Option<T>());
        }
        return Shared::FromResult(Shared::ToOption(Shared::FromJsonWithType<T>(text)));
    }

    // GetSavedData with the short name of T (no namespace, no outer type) as
    // the id. A reader error is carried by the task.
    template <class T>
    Shared::Task<Shared::Option<T>> GetSingletonSavedData(Shared::CancellationToken ct = {}) {
        static_assert(std::is_base_of_v<Shared::ISingletonModel, T>,
                      "GetSingletonSavedData reads singleton models");
        co_return co_await GetSavedData<T>(Shared::ShortTypeName<T>(), ct);
    }

    // Writes the record under the product name, "-" and its Id, and adds the
    // key to the index when it is new. Flushes the store when forceWrite.
    template <class T>
    Shared::Task<> SaveData(const T& value, Shared::CancellationToken ct = {},
                            bool forceWrite = false) {
        static_assert(std::is_base_of_v<Shared::IModel, T>, "SaveData writes models");
        if constexpr (Shared::JsonRecord<T>) {
            static const bool registered = Shared::JsonTypeRegistry::Register<T>();
            static_cast<void>(registered);
        }
        return SaveModel(value, ct, forceWrite);
    }

    // SaveData of a record known through its interface; its dynamic type must
    // be registered (TARN_REGISTER_JSON_TYPE).
    virtual Shared::Task<> SaveModel(const Shared::IModel& value, Shared::CancellationToken ct,
                                     bool forceWrite) = 0;

    // Flushes the store to persistent storage.
    virtual Shared::Task<> ForceWriteDataToDisk(Shared::CancellationToken ct = {}) = 0;

    // Reloads the key index and all records. An unreadable index is carried
    // by the task.
    virtual Shared::Task<ModelList> ForceReadDataFromDisk(Shared::CancellationToken ct = {}) = 0;

    // Reloads the index, saves toBeAdded and deletes the records with the ids
    // in keysToBeRemoved (no flush each), flushes once and returns all
    // records. Errors are carried by the task.
    virtual Shared::Task<ModelList> ForceReadDataFromDisk(
        Shared::CancellationToken ct, std::vector<std::shared_ptr<const Shared::IModel>> toBeAdded,
        std::vector<std::string> keysToBeRemoved) = 0;

    // All records of the stored index. An unreadable index raises at the call.
    virtual Shared::Task<ModelList> GetAllData(Shared::CancellationToken ct = {}) = 0;

    // Removes the record with this id and, when it is listed, its key from
    // the index; flushes the store when forceWrite.
    virtual Shared::Task<> DeleteSavedData(std::string_view id, Shared::CancellationToken ct = {},
                                           bool forceWrite = true) = 0;

    // Removes every record whose key is known and the index; does not flush.
    virtual Shared::Task<> DeleteAllData(Shared::CancellationToken ct = {}) = 0;

    // The stored text of the record with this id, or empty when there is none.
    virtual Shared::Option<std::string> GetSavedJson(std::string_view id) = 0;

    // Recovery from a damaged store. A record text that cannot be read is
    // moved to its key + ".corrupt" (replacing an older copy there), so that
    // nothing is lost and the record reads as absent from then on; one error
    // line names the key and the reader's error. Tagged with `caller`.
    virtual void SetAsideUnreadableRecord(std::string_view id, std::string_view error,
                                          std::string_view caller) = 0;
    // The same for a key index that cannot be read; the index is then
    // rebuilt from the record keys present in the store, in text order.
    virtual void RebuildUnreadableIndex(std::string_view error, std::string_view caller) = 0;

    // The suffix of the key a damaged text is kept under.
    static constexpr std::string_view CorruptSuffix = ".corrupt";
};

}  // namespace Tarn::Services
