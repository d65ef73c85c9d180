#pragma once

#include <string>
#include <vector>

namespace Engine {
class UiRenderer;
}

// The drivers' faces and flags, drawn from simple shapes: a few happy faces,
// one angry face and two dozen flags of stripes, crosses, discs, triangles
// and stars. Badges and the level-end flag rows show them by sprite name;
// Register makes a renderer able to draw them.
class DriverSprites {
public:
    static const std::vector<std::string>& HappyFaces();
    static const std::string& AngryFace();
    static const std::vector<std::string>& Flags();

    // Every face and flag above, with its painter.
    static void Register(Engine::UiRenderer& ui);
};
