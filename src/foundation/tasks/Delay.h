#pragma once

#include "foundation/tasks/CancellationToken.h"
#include "foundation/tasks/Task.h"

namespace Tarn::Shared {

// A wait of `milliseconds` on the current Clock: each pass of the main loop
// checks `ct` (raising a cancellation error when it is set), then whether the
// time has come. No timer is used; a zero wait finishes at once. A negative
// wait raises ArgumentOutOfRangeException at the call.
Task<> Delay(int milliseconds, CancellationToken ct = {});

}  // namespace Tarn::Shared
