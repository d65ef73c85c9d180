#pragma once

#include <memory>
#include <vector>

namespace Tarn::Shared {

namespace Detail {
// Shared by a source and its tokens. A linked source is set when it is set
// itself or when any of the sources it is linked to is set; the link is read
// when asked, so parents hold no references to their linked children.
struct CancellationState {
    bool Canceled = false;
    std::vector<std::shared_ptr<const CancellationState>> Parents;

    bool IsSet() const {
        if (Canceled)
            return true;
        for (const auto& parent : Parents) {
            if (parent->IsSet())
                return true;
        }
        return false;
    }
};
}  // namespace Detail

// Read side of a cancellation source. A default token can never be set.
class CancellationToken {
public:
    CancellationToken() = default;

    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return _state && _state->IsSet(); }
    bool CanBeCanceled() const { return _state != nullptr; }
    // Raises OperationCanceledException when the token is set.
    void ThrowIfCancellationRequested() const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<const Detail::CancellationState> state)
        : _state(std::move(state)) {}

    std::shared_ptr<const Detail::CancellationState> _state;
};

}  // namespace Tarn::Shared
