#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "analytics/services/IAnalyticsService.h"
#include "foundation/logging/ITarnLogger.h"
#include "sdk/analytics/IAnalyticsBackend.h"

namespace Tarn::Services {

// The analytics backend adapter: fits every event and user property to the
// backend's limits before handing it over. Over-long names, keys and text
// values are cut (each cut is reported as an error line), parameter values are
// converted to the backend's three kinds (text, 64-bit integer, 64-bit
// float), and an event holding a value it cannot convert is refused.
//
// Lengths are counted in UTF-16 code units, as the backend counts them. Texts
// are UTF-8 here; a cut keeps at most the first N units and never splits a
// character, so a cut text is always valid UTF-8 (a character made of two
// units that would be split goes as a whole).
class FirebaseAnalyticsService final : public IAnalyticsService {
public:
    static constexpr std::int32_t EventNameLimit = 40;
    static constexpr std::int32_t ParameterKeyLimit = 40;
    static constexpr std::int32_t ParameterValueLimit = 100;
    static constexpr std::int32_t UserPropertyKeyLimit = 24;
    static constexpr std::int32_t UserPropertyValueLimit = 36;

    FirebaseAnalyticsService(std::shared_ptr<Shared::ITarnLogger> logger,
                             std::shared_ptr<Sdk::IAnalyticsBackend> backend);

    // Runs the backend's dependency check; when it reports available, switches
    // on analytics collection, crash collection and fatal reporting of
    // uncaught exceptions. Completes with false (after an error line) when a
    // dependency is unavailable.
    Shared::Task<bool> Connect() override;
    using IAnalyticsService::SendEvent;
    bool SendEvent(std::string_view name, const ParameterMap& parameters,
                   std::string_view parametersJson) override;
    bool SetUserProperty(std::string_view key, const PlayerPropertyValue& value) override;

    // Numbers are always valid (zero too); a text is invalid only when unset.
    static bool IsInvalidUserPropertyValue(const PlayerPropertyValue& value);

    const std::shared_ptr<Shared::ITarnLogger>& Logger() const { return _logger; }

private:
    std::shared_ptr<Shared::ITarnLogger> _logger;
    std::shared_ptr<Sdk::IAnalyticsBackend> _backend;
};

}  // namespace Tarn::Services
