#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/CommandLine.h"

// Takes the pictures asked for on the command line: each a given number of
// seconds (real play time, so the story screen does not hold them up) after
// the level's first car appeared, at the moment the level is complete, or at
// a given frame of the run.
class ScreenshotPlan : public Engine::Component {
public:
    explicit ScreenshotPlan(std::vector<CommandLine::Screenshot> shots)
        : _asked(shots), _shots(std::move(shots)) {}

    void Awake() override;
    void Update() override;
    bool Done() const;

    // One line for each picture asked for that is not on disk: not taken
    // before the run ended (and why), or not written. Empty when every
    // picture was written.
    std::vector<std::string> Problems() const;

private:
    bool Taken(const CommandLine::Screenshot& shot) const;

    std::vector<CommandLine::Screenshot> _asked;  // every picture, as asked for
    std::vector<CommandLine::Screenshot> _shots;  // the timed and completion ones
    std::size_t _next = 0;                        // first timed picture not taken yet
    bool _completionTaken = false;
    double _levelTime = 0;
    bool _sawCar = false;
};
