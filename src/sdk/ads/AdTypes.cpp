/*
 * Gives ad formats and ad responses a readable text form.
 */
#include "sdk/ads/AdTypes.h"

namespace Sdk::Ads {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return "app open";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

std::string ResponseInfo::ToString() const {
    // Without a response id the text is empty, even when an ad unit is set.
    if (ResponseId.empty())
        return {};
    return "Response id " + ResponseId + ", network LocalTestAds, ad unit " + AdUnitId;
}

}  // namespace Sdk::Ads
