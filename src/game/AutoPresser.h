#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

// Closes the screens that block a scripted run by pressing their buttons by
// name, through the same hit-tested press a player's click takes: whenever a
// button of one of the names is shown and can be pressed, it is pressed (the
// privacy panel's accept, a test ad's close).
class AutoPresser : public Engine::Component {
public:
    explicit AutoPresser(std::vector<std::string> buttonNames) : _names(std::move(buttonNames)) {}

    void Update() override;

    // How many presses reached their button.
    int Presses() const { return _presses; }

private:
    std::vector<std::string> _names;
    int _presses = 0;
};
