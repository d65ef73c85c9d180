#pragma once

#include "game/CommandLine.h"

// The game as a program: reads the content, starts the engine with a window
// (or headless), registers the scenes and runs until the player quits or,
// in a headless autopilot run, until the level is complete or time is up.
class GameApp {
public:
    explicit GameApp(CommandLine commandLine) : _cl(std::move(commandLine)) {}

    // The process exit code: 0 on success; 1 when the content is broken or
    // a headless run did not complete its level in time.
    int Run();

private:
    CommandLine _cl;
};
