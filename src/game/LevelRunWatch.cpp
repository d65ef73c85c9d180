/*
 * Polls GameManager's flags once a frame and gives each completed level one summary line; the flag
 * must be seen to drop before the next level can be told.
 */
#include "game/LevelRunWatch.h"

#include "game/LevelRunReport.h"
#include "level/GameManager.h"

std::optional<std::string> LevelRunWatch::AfterFrame(double runSeconds) {
    if (!GameManager::IsLevelComplete) {
        _reported = false;
        return std::nullopt;
    }
    if (_reported)
        return std::nullopt;
    _reported = true;
    ++_completed;
    // The next level's time starts here, so time on the end screen counts towards it.
    _levelStartedAt = runSeconds;
    auto report = LevelRunReport::Read(GameManager::CurrentLevel);
    report.Seed = _seed;
    return report.SummaryLine();
}

bool LevelRunWatch::Finished() const {
    if (!GameManager::IsLevelComplete)
        return false;
    return !_lastLevel || GameManager::CurrentLevel >= *_lastLevel;
}

bool LevelRunWatch::Failed() const {
    return GameManager::isGameover && !GameManager::IsLevelComplete;
}

std::optional<std::string> LevelRunWatch::Unfinished() const {
    if (Finished())
        return std::nullopt;
    LevelRunReport report;
    // With index 3 complete, the line names level 5 with its figures at zero.
    if (GameManager::IsLevelComplete) {
        // Stopped between two levels of the run: the next one never started.
        report.LevelNumber = GameManager::CurrentLevel + 2;
    } else {
        report = LevelRunReport::Read(GameManager::CurrentLevel);
    }
    report.Seed = _seed;
    return report.SummaryLine();
}
