#pragma once

#include <cstdint>

#include "game/CommandLine.h"

// The game as a program: reads the content, starts the engine with a window
// (or headless), registers the scenes and runs until the player quits or,
// in a headless autopilot run, until the level (the last level of --levels)
// is complete or time is up.
class GameApp {
public:
    explicit GameApp(CommandLine commandLine) : _cl(std::move(commandLine)) {}

    // The process exit code: 0 on success; 1 when the content is broken,
    // another game process uses the data folder, or an autopilot run did not
    // complete its level (each level of --levels) in time.
    int Run();

    // Frame costs of the last headless run (wall time of each Frame()).
    struct FrameProfile {
        std::uint64_t Frames = 0;
        double GameSeconds = 0;
        double WallSeconds = 0;
        double P50Micros = 0;
        double P99Micros = 0;
        double MaxMicros = 0;
        // Game seconds played per wall second.
        double RealTimeFactor() const { return WallSeconds > 0 ? GameSeconds / WallSeconds : 0; }
    };
    const FrameProfile& Profile() const { return _profile; }

private:
    CommandLine _cl;
    FrameProfile _profile;
};
