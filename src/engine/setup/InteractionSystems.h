#pragma once

namespace Engine {

class Runtime;

// Installs the input, UI, tween and audio systems on a runtime (between
// frames); ones already installed are kept.
void InstallInteractionSystems(Runtime& runtime);

}  // namespace Engine
