#pragma once

#include <chrono>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/CommandLine.h"
#include "game/RunProfile.h"
#include "game/LevelRunReport.h"

// The game as a program: reads the content, starts the engine with a window
// (or headless), registers the scenes and runs until the player quits or,
// in a headless autopilot run, until the level (the last level of --levels)
// is complete or time is up.
class GameApp {
public:
    explicit GameApp(CommandLine commandLine);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // The process exit code: 0 on success; 1 when the content is broken,
    // another game process uses the data folder, or an autopilot run did not
    // complete its level (each level of --levels) in time.
    int Run();

    // Frame costs of the last run, headless or in a window (wall time of each
    // Frame(), drawing and presenting included); `--profile` prints its line.
    const RunProfile& Profile() const { return _profile; }

private:
    struct Session;

    // The stages of a run, in order; a stage that fails returns the exit code.
    std::optional<int> LoadContent(Session& run) const;
    void ChooseOptions(Session& run) const;
    // Starts making the UI's glyph atlas on a helper thread (a run that draws).
    void PrepareFonts(Session& run) const;
    std::optional<int> CreateBackend(Session& run) const;
    std::optional<int> ConfigureRuntime(Session& run) const;
    std::optional<int> LoadInput(Session& run) const;
    void StartOutput(Session& run) const;
    // Opens the sound output of a window (after its first frame).
    static void StartSound();
    void BootGame(Session& run) const;
    void AddRunTools(Session& run) const;
    int RunWindowed(Session& run);
    int RunHeadless(Session& run);

    bool TimeUp() const;
    static LevelRunReport Summary(Session& run);
    static void PrintLine(const std::string& line);
    // Runs one frame of the engine and adds its cost to the profile.
    void TimedFrame(Session& run);
    void FinishProfile(std::chrono::steady_clock::time_point runStart);
    int Outcome(Session& run, int code) const;
    int SaveRecording(Session& run, int code) const;

    CommandLine _cl;
    RunProfile _profile;
};
