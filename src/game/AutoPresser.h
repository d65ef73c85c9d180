#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

// Closes the screens that block a scripted run by pressing their buttons by
// name, through the same hit-tested press a player's click takes: whenever a
// button of one of the names is shown, can be pressed and is not covered, it
// is pressed (the privacy panel's accept, a test ad's close, the story's
// start). Names are tried in the order given, one press a frame. The press
// goes in as a scripted "press NAME" input for the next frame, so that a
// recording of the run holds it and its replay presses the same screens.
// A name is not pressed again within RepeatSeconds: a screen may take a
// frame to close after its button is pressed.
class AutoPresser : public Engine::Component {
public:
    // Whether a name's button may be pressed now.
    using Condition = std::function<bool()>;

    static constexpr double RepeatSeconds = 0.3;

    explicit AutoPresser(std::vector<std::string> buttonNames);

    // Presses the buttons of `name` too, while `when` holds (always without
    // it). With `once`, one press for each time `when` comes to hold.
    void Add(std::string name, Condition when = {}, bool once = false);
    // Taps the middle of the shown area `name` (any widget, not only a
    // button: an overlay that closes on a tap inside a part of it): pointer
    // down in one frame, up in the next.
    void AddTap(std::string name);

    void Update() override;

    // How many presses were made.
    int Presses() const { return _presses; }

private:
    struct Target {
        std::string Name;
        Condition When;
        double LastPress = -1;  // unscaled seconds; below 0: never pressed
        bool Tap = false;
        bool Once = false;
        bool Spent = false;  // pressed since `When` last came to hold
    };
    std::vector<Target> _targets;
    // A tap's pointer is still down: released in the next frame.
    std::optional<Engine::Vector2> _tapDown;
    int _presses = 0;
};
