/*
 * Links a new source to existing tokens by storing their states as parents, which IsSet reads on
 * demand.
 */
#include "foundation/tasks/CancellationTokenSource.h"

namespace Tarn::Shared {

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(
    const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource source;
    for (const auto& token : tokens) {
        // A default token has no state, and IsSet would dereference the null parent.
        if (token._state)
            source._state->Parents.push_back(token._state);
    }
    return source;
}

}  // namespace Tarn::Shared
