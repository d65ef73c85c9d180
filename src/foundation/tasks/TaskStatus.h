#pragma once

namespace Tarn::Shared {

// How far a task has got. A task leaves Running exactly once.
enum class TaskStatus { Running, RanToCompletion, Faulted, Canceled };

}  // namespace Tarn::Shared
