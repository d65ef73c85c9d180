#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Follows the levels of a run for its summary lines: one line for each level
// completed, and the line of a level left unfinished when the run stops.
// With a last level (--levels), the run is over once that level is
// complete; every level gets its own time from the moment the one before it
// was completed.
class LevelRunWatch {
public:
    // `lastLevel`: the 0-based index of the run's last level; none for a
    // run of one level (whichever it is).
    LevelRunWatch(std::optional<int> lastLevel, std::uint64_t seed)
        : _lastLevel(lastLevel), _seed(seed) {}

    // After each frame: the summary line of a level completed in it, if any.
    // `runSeconds` is the run's time so far (the level times count from it).
    std::optional<std::string> AfterFrame(double runSeconds);

    // Every level of the run is complete (a run of one level: the level
    // being played is).
    bool Finished() const;
    // The level being played was lost (its game-over).
    bool Failed() const;
    // Seconds the level being played has had.
    double LevelSeconds(double runSeconds) const { return runSeconds - _levelStartedAt; }
    // The line of the level being played when the run stops short; none
    // when it was complete and its line is out already.
    std::optional<std::string> Unfinished() const;
    int Completed() const { return _completed; }

private:
    std::optional<int> _lastLevel;
    std::uint64_t _seed;
    bool _reported = false;  // the level being played is complete and told
    int _completed = 0;
    double _levelStartedAt = 0;
};
