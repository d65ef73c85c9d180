#pragma once

#include <string>
#include <vector>

namespace Engine {
class UiRenderer;
}

// The in-level screen's own pictures, drawn procedurally: the story pictures
// shown before a level, the tutorial's pointing hand, the steering wheel and
// the car seen from above behind the wheel lamps.
namespace LevelSprites {

inline constexpr const char* PointingHand = "PointingHand";
inline constexpr const char* SteeringWheel = "SteeringWheel";
inline constexpr const char* CarFromAbove = "CarFromAbove";

// The story picture sprites, one of which the story screen draws.
const std::vector<std::string>& StoryPictures();

// Registers every picture above with the renderer (again is harmless).
void Register(Engine::UiRenderer& renderer);

}  // namespace LevelSprites
