// Arbitrary bytes through the typed-form readers: reading as a given record,
// reading by "$type" and casting to IModel either succeed or raise the
// reader's (or the cast's) error; a record that was read writes back and
// reads again as the same record.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "analytics/models/AnalyticsModel.h"
#include "analytics/services/AnalyticsAggregationService.h"
#include "foundation/errors/Exceptions.h"
#include "persistence/json/SerializationExtension.h"
#include "persistence/models/IModel.h"

namespace {

using namespace Tarn::Shared;
using MinutesPlayedModel = Tarn::Services::AnalyticsAggregationService::MinutesPlayedModel;

template <class T>
void RoundTrip(std::string_view text) {
    T value;
    try {
        value = FromJsonWithType<T>(text);
    } catch (const JsonSerializationException&) {
        return;
    }
    FUZZ_CHECK(FromJsonWithType<T>(ToJsonWithType(value)) == value);
}

void ByTypeName(std::string_view text) {
    try {
        const TypedObject object = FromJsonWithType(text);
        if (const auto identity = object.As<Tarn::Models::AnalyticsModel>()) {
            FUZZ_CHECK(FromJsonWithType<Tarn::Models::AnalyticsModel>(ToJsonWithType(*identity)) ==
                       *identity);
        }
    } catch (const JsonSerializationException&) {
    }
    try {
        const std::shared_ptr<IModel> model = FromJsonWithTypeCastTo<IModel>(text);
        if (model) {
            FUZZ_CHECK(!model->Id().empty());
        }
    } catch (const JsonSerializationException&) {
    } catch (const InvalidCastException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<Tarn::Models::AnalyticsModel>(text);
    RoundTrip<MinutesPlayedModel>(text);
    RoundTrip<Tarn::Models::AcquisitionSourceModel>(text);
    ByTypeName(text);
    return 0;
}
