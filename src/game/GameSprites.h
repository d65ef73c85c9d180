#pragma once

#include <string>
#include <vector>

namespace Engine {
class UiRenderer;
}

// The game's small pictures shared by its screens, drawn from simple shapes:
// a coin, a happy and a sad face, a chequered flag, a lock and a lightning
// bolt. The renderer itself only knows plain shapes; Register adds these.
namespace GameSprites {

inline constexpr const char* Coin = "Coin";
inline constexpr const char* Face = "Face";
inline constexpr const char* SadFace = "SadFace";
inline constexpr const char* Flag = "Flag";
inline constexpr const char* Lock = "Lock";
inline constexpr const char* Bolt = "Bolt";

// Every sprite name above.
const std::vector<std::string>& Names();

// Registers every sprite above with the renderer (again is harmless).
void Register(Engine::UiRenderer& renderer);

}  // namespace GameSprites
