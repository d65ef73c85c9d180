#pragma once

#include <cstddef>
#include <functional>
#include <variant>

namespace Engine {

// What a routine waits for after a co_yield.
//   co_yield nullptr;                      // the next frame
//   co_yield NextFrame{};                  // the same
//   co_yield WaitForSeconds{0.35f};        // game time: stops while time scale is 0
//   co_yield WaitForSecondsRealtime{1.0f}; // unscaled time
//   co_yield WaitUntil{[&] { return ready; }};
//   co_yield WaitWhile{[&] { return busy; }};
//   co_yield SomeOtherRoutine();           // runs it to its end first
struct NextFrame {};
struct WaitForSeconds {
    float Seconds = 0;
};
struct WaitForSecondsRealtime {
    float Seconds = 0;
};
struct WaitUntil {
    std::function<bool()> Condition;
};
struct WaitWhile {
    std::function<bool()> Condition;
};

using WaitInstruction =
    std::variant<NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil, WaitWhile>;

}  // namespace Engine
