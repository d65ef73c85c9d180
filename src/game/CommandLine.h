#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the player or a script asked for on the command line.
struct CommandLine {
    struct Screenshot {
        std::string File;
        double AtSeconds = 0;       // seconds of play since the level started
        bool AtCompletion = false;  // when the level is complete instead
        std::uint64_t Frame = 0;    // at this frame of the run instead (1 is the first)
        std::string Spec;           // as given on the command line, for messages
    };

    bool ShowHelp = false;
    bool ShowVersion = false;
    bool Headless = false;
    // Windowed, but into an offscreen buffer (no X server needed).
    bool Offscreen = false;
    bool Autopilot = false;
    // Press the privacy panel's accept button when it shows.
    bool AcceptPrivacy = false;
    // Print a hash of every body's pose at every fixed step up to the level's
    // completion (a fingerprint of the simulation, for determinism checks).
    bool PoseHash = false;
    // Print the run's frame profile at its end.
    bool Profile = false;
    // No test ad ever fills (the ad placements still ask and log).
    bool NoAds = false;
    // 1-based level to start in, as the player counts.
    std::optional<int> Level;
    // 1-based levels to play in a row (--levels A-B), as the player counts.
    struct LevelRange {
        int First = 0;
        int Last = 0;
    };
    std::optional<LevelRange> Levels;
    std::string DataDir;
    // Input to play back (the scripted-input text form), and a file to
    // record the run's input into for a later replay.
    std::string InputScript;
    std::string RecordInput;
    // Quit after this many seconds of play (0: never); for scripted runs.
    double QuitAfterSeconds = 0;
    // Quit after this many frames (0: never).
    std::uint64_t Frames = 0;
    std::string ContentDir;
    std::vector<Screenshot> Screenshots;
    // Headless runs stop after this many seconds of unscaled time, boot and
    // screens included.
    double TimeLimitSeconds = 120;
    std::optional<unsigned long long> Seed;
    int Width = 1280;
    int Height = 720;

    // Reads the arguments (without the program name). Throws
    // std::invalid_argument with a message for the player on bad input.
    static CommandLine Parse(const std::vector<std::string>& args);
    static std::string Help();
};
