#pragma once

#include <cstdint>
#include <string>

// The figures of the level being played, as one line for a headless run:
// "level 4: complete in 21.3 s, crashes 0, top speed 24 km/h, average speed
// 11 km/h, distance 212, reverse changes 0, props knocked over 3, mayhem 150,
// cash 25, seed 7". The seed is the run's random seed: given again with
// --seed, it repeats the run.
struct LevelRunReport {
    int LevelNumber = 0;  // as the player counts
    bool Complete = false;
    double Seconds = 0;
    int Crashes = 0;
    int TopSpeedKmh = 0;
    int AverageSpeedKmh = 0;
    float Distance = 0;
    int ReverseChanges = 0;
    int PropsKnockedOver = 0;
    int Mayhem = 0;  // the level's mayhem score
    int Cash = 0;    // cash picked up in the level
    std::uint64_t Seed = 0;

    static LevelRunReport Read(int levelIndex);
    // Seconds since the current level's car was made (0 before there is one).
    static double LevelSeconds();
    std::string SummaryLine() const;
};
