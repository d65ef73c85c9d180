/*
 * Selects the options for an ad format and checks identifiers by their form alone.
 */
#include "sdk/ads/AdNetworkOptions.h"

#include <algorithm>
#include <cctype>

namespace Sdk::Ads {

// Rewarded is returned after the switch, so a value outside the listed formats also gets those
// options and every path returns.
AdFormatOptions& AdNetworkOptions::For(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return AppOpen;
        case AdFormat::Banner:
            return Banner;
        case AdFormat::Rewarded:
            break;
    }
    return Rewarded;
}

const AdFormatOptions& AdNetworkOptions::For(AdFormat format) const {
    return const_cast<AdNetworkOptions*>(this)->For(format);
}

void AdNetworkOptions::SetFillRate(double fillRate) {
    AppOpen.FillRate = Banner.FillRate = Rewarded.FillRate = fillRate;
}

namespace {

// "<publisher><separator><ten digits>", the publisher non-empty and free of
// separators and blanks.
bool HasIdForm(const std::string& id, char separator) {
    auto at = id.find(separator);
    // For "pub/1234567890" the separator is at 3 and the size is 14, so 14 - 3 - 1 = 10 passes. A
    // second separator fails the digit check below.
    if (at == std::string::npos || at == 0 || id.size() - at - 1 != 10)
        return false;
    // Taking unsigned char matters: passing a negative char to std::isalnum or std::isdigit is
    // undefined.
    auto isPublisherChar = [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    };
    if (!std::all_of(id.begin(), id.begin() + static_cast<std::ptrdiff_t>(at), isPublisherChar))
        return false;
    return std::all_of(id.begin() + static_cast<std::ptrdiff_t>(at) + 1, id.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

bool IsValidAdUnitId(const std::string& id) {
    return HasIdForm(id, '/');
}

bool IsValidAppId(const std::string& id) {
    return HasIdForm(id, '~');
}

}  // namespace Sdk::Ads
