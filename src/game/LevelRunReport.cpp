/*
 * Copies the level's static counters into a plain report and formats it as one line of text. Since
 * Read takes values, counters that change later do not alter a report already made.
 */
#include "game/LevelRunReport.h"

#include <fmt/format.h>

#include "level/GameManager.h"
#include "level/MainCar.h"

double LevelRunReport::LevelSeconds() {
    // Without a player car the time is 0, and the car's clock is not asked.
    if (!GameManager::MainPlayer) {
        return 0;
    }
    return std::chrono::duration<double>(MainCar::TimeElapsed()).count();
}

LevelRunReport LevelRunReport::Read(int levelIndex) {
    LevelRunReport r;
    // Indexes start at 0 and printed numbers at 1. Seed is not filled in here.
    r.LevelNumber = levelIndex + 1;
    r.Complete = GameManager::IsLevelComplete;
    r.Seconds = LevelSeconds();
    r.Crashes = MainCar::NumberOfCrashes;
    r.TopSpeedKmh = MainCar::TopSpeedKmh;
    r.AverageSpeedKmh = MainCar::AverageSpeedKmh;
    r.Distance = MainCar::TraveledMeters;
    r.ReverseChanges = MainCar::TimesChangedToReverse;
    r.PropsKnockedOver = MainCar::DestructiblesHit;
    r.Mayhem = MainCar::MayhemScore;
    r.Cash = MainCar::ExtraCash;
    return r;
}

std::string LevelRunReport::SummaryLine() const {
    return fmt::format(
        "level {}: {} in {:.1f} s, crashes {}, top speed {} km/h, average speed {} km/h, "
        "distance {:.0f}, reverse changes {}, props knocked over {}, mayhem {}, cash {}, seed {}",
        LevelNumber, Complete ? "complete" : "not complete", Seconds, Crashes, TopSpeedKmh,
        AverageSpeedKmh, Distance, ReverseChanges, PropsKnockedOver, Mayhem, Cash, Seed);
}
