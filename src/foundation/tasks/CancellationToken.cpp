/*
 * Turns a set token into an OperationCanceledException; a default token has no state and passes.
 */
#include "foundation/tasks/CancellationToken.h"

#include "foundation/errors/Exceptions.h"

namespace Tarn::Shared {

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested())
        throw OperationCanceledException();
}

}  // namespace Tarn::Shared
