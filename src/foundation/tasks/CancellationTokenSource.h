#pragma once

#include <memory>
#include <vector>

#include "foundation/tasks/CancellationToken.h"

namespace Tarn::Shared {

// Sets its tokens. Copies of a source are the same source.
class CancellationTokenSource {
public:
    CancellationTokenSource() : _state(std::make_shared<Detail::CancellationState>()) {}

    CancellationToken Token() const { return CancellationToken(_state); }
    bool IsCancellationRequested() const { return _state->IsSet(); }
    // Sets the source; setting it again has no further effect.
    void Cancel() { _state->Canceled = true; }

    // A new source that is set when any of `tokens` is set and can also be
    // set on its own.
    static CancellationTokenSource CreateLinkedTokenSource(
        const std::vector<CancellationToken>& tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const CancellationToken& first,
                                                           const CancellationToken& second) {
        return CreateLinkedTokenSource(std::vector<CancellationToken>{first, second});
    }

private:
    std::shared_ptr<Detail::CancellationState> _state;
};

}  // namespace Tarn::Shared
