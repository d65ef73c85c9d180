#pragma once

namespace Engine {

class Scene;

// An engine subsystem (input, UI, physics, tweens, audio, renderer) that
// takes part in every frame. Register it with Runtime::AddSystem; systems are
// called in ascending `order`, then registration order.
//
// One Frame(), in order:
//   1. platform events: the backend pumps events (focus, quit, raw input);
//      focus notices go out; then BeforeFrame() of every system (input
//      snapshot, UI pointer dispatch).
//   2. time: real delta from the backend's clock, clamped to MaximumDeltaTime;
//      game delta = real delta x time scale.
//   3. fixed steps at FixedDeltaTime (50 Hz) of game time, none while the
//      scale is 0; per step: FixedUpdate of components, then FixedStep(dt) of
//      every system (physics step, then its contact and trigger notices).
//   4. Start of components enabled since the last Start phase.
//   5. Update of components, then AfterUpdate() of every system.
//   6. routines, then one pass of the task scheduler.
//   7. LateUpdate of components, then LateFrame(dt) of every system (tweens;
//      dt is the game delta).
//   8. Render() of every system, then the backend presents.
//   9. end of frame: EndOfFrame() of every system, then destruction of the
//      objects queued by Destroy, the scene swap (LoadScene / a finished
//      LoadSceneAsync) or one build step of a background load, quit handling,
//      and the settings flush when due.
class IEngineSystem {
public:
    virtual ~IEngineSystem() = default;

    virtual void BeforeFrame() {}
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    virtual void AfterUpdate() {}
    virtual void LateFrame(float /*deltaTime*/) {}
    virtual void Render() {}
    virtual void EndOfFrame() {}

    // The application gained or lost focus (after components were told).
    virtual void OnFocusChanged(bool /*hasFocus*/) {}
    // The application is quitting (after components got OnApplicationQuit).
    virtual void OnQuit() {}
    // A scene is about to be unloaded (its objects are still alive).
    virtual void OnSceneUnloading(Scene&) {}
    // A scene has become the active scene (its objects have had Awake/OnEnable).
    virtual void OnSceneActivated(Scene&) {}
};

}  // namespace Engine
