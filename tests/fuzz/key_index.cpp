// Arbitrary bytes as the stored key index (up to the first NUL byte) and as
// the stored identity record (the rest): reading all records either gives
// the readable ones or raises the index reader's error, in the call or in
// the task, and nothing else.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "analytics/models/AnalyticsModel.h"
#include "analytics/services/AnalyticsAggregationService.h"
#include "engine/settings/InMemorySettingsStore.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/ITarnLogger.h"
#include "persistence/json/JsonSerializationException.h"
#include "persistence/saving/SavingService.h"

namespace {

class SilentLogger final : public Tarn::Shared::ITarnLogger {
public:
    void Log(Tarn::Shared::LoggingLevel, std::string_view, std::string_view) override {}
    void LogColor(Tarn::Shared::LoggingLevel, std::string_view, std::string_view,
                  std::string_view) override {}
    void LogObject(Tarn::Shared::LoggingLevel, const nlohmann::ordered_json&,
                   std::string_view) override {}
};

// True when the task failed with a reader error only.
template <class T>
bool FailedWithReaderError(const Tarn::Shared::Task<T>& task) {
    const auto error = task.Exception();
    if (!error || error->InnerExceptions().size() != 1) {
        return false;
    }
    try {
        std::rethrow_exception(error->InnerExceptions()[0]);
    } catch (const Tarn::Shared::JsonSerializationException&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view index = input.substr(0, split);
    const std::string_view record =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    auto store = std::make_shared<Engine::InMemorySettingsStore>();
    store->SetString("PSaveDataKeys", index);
    store->SetString("P-AnalyticsModel", record);
    store->SetString("P-MinutesPlayedModel", record);
    Tarn::Services::SavingService service(std::make_shared<SilentLogger>(), "P", store);

    bool indexReadable = true;
    try {
        const auto all = service.GetAllData().Result();
        for (const auto& model : all) {
            FUZZ_CHECK(model != nullptr);
        }
    } catch (const Tarn::Shared::JsonSerializationException&) {
        indexReadable = false;
    }

    const auto task = service.ForceReadDataFromDisk({}, {}, {});
    FUZZ_CHECK(task.IsCompleted());
    if (indexReadable) {
        FUZZ_CHECK(task.IsCompletedSuccessfully());
        // Writing the index back gives a text that reads as the same keys.
        service.SaveData(Tarn::Services::AnalyticsAggregationService::MinutesPlayedModel(1, 2))
            .Result();
        FUZZ_CHECK(service.GetAllData().Result().size() <= service.CurrentKeys().size());
    } else {
        FUZZ_CHECK(FailedWithReaderError(task));
    }
    return 0;
}
