#pragma once

#include "engine/loop/IEngineSystem.h"
#include "engine/tweens/TweenManager.h"

namespace Engine {

class Runtime;

// Runs the tweens of the running engine after LateUpdate, by the frame's game
// time (unscaled time for tweens set so).
class TweenSystem final : public IEngineSystem {
public:
    static constexpr int Order = 0;

    static TweenSystem& Install(Runtime& runtime);
    static TweenSystem& Current();
    static TweenSystem* TryCurrent();

    TweenManager& Manager() { return _manager; }

    void LateFrame(float deltaTime) override;
    void OnQuit() override { _manager.KillAll(); }

private:
    TweenManager _manager;
};

}  // namespace Engine
