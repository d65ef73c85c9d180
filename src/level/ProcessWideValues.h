#pragma once

// The game keeps some values for the whole process (the level being played,
// whether it is complete or lost, the developer's level choice, the managers'
// handles, a pending menu reward, the ad-load throttles). A process that runs
// the game more than once (the level benchmarks, tests) clears them before
// each run, so that a run never takes the previous one's completed level or
// handles for its own.
namespace ProcessWideValues {
void Clear();
}  // namespace ProcessWideValues
