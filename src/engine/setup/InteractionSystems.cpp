/*
 * Forwards the runtime to each system's own Install in a fixed order: input first, then UI, tweens
 * and audio.
 */
#include "engine/setup/InteractionSystems.h"

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/tweens/TweenSystem.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

void InstallInteractionSystems(Runtime& runtime) {
    InputSystem::Install(runtime);
    UI::UiSystem::Install(runtime);
    TweenSystem::Install(runtime);
    AudioSystem::Install(runtime);
}

}  // namespace Engine
