#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/app/DeviceInfo.h"
#include "engine/app/Event.h"
#include "engine/app/RandomStream.h"
#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/TemplateRegistry.h"
#include "engine/loop/EngineOptions.h"
#include "engine/loop/FramePhase.h"
#include "engine/loop/IEngineSystem.h"
#include "engine/loop/IPlatformBackend.h"
#include "engine/loop/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneLoader.h"
#include "foundation/errors/Guarded.h"

namespace Tarn::Shared {
class MainLoopScheduler;
class ILogSink;
}  // namespace Tarn::Shared

namespace Engine {

class Component;
class GameObject;
class ISettingsStore;
class DataFolderLock;
class Scene;
class Transform;

// The engine instance: it owns the object registry, the lifecycle (the
// loaded scenes, and through them every object, with the Awake/Start/destroy
// queues and the per-frame hook lists), the scene loader (the registered
// scenes and the pending load), time, routines, the task scheduler pass, the
// engine systems, the settings store and the platform backend, and runs the
// main loop one Frame() at a time (phase order in IEngineSystem.h).
//
// One instance runs at a time; it is reachable as Runtime::Current() for the
// static facades (Time, SceneManager, Application, Random, SystemInfo).
class Runtime {
public:
    // Throws DataFolderInUseError when the options persist the settings and
    // another process holds the data folder.
    explicit Runtime(std::unique_ptr<IPlatformBackend> backend, EngineOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The running instance (InvalidOperationException when none runs).
    static Runtime& Current();
    static Runtime* TryCurrent() { return _current; }

    // Runs one frame. Not re-entrant (InvalidOperationException).
    void Frame();
    // Runs frames until the application has quit or `maxFrames` frames ran
    // (0: no limit); returns the number of frames run.
    std::uint64_t Run(std::uint64_t maxFrames = 0);
    bool InFrame() const { return _phase != FramePhase::Idle; }
    FramePhase Phase() const { return _phase; }

    // Engine systems (see IEngineSystem.h). Adding or removing one while a
    // frame runs is refused (InvalidOperationException); do it between frames.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system, int order = 0) {
        static_assert(std::is_base_of_v<IEngineSystem, T>);
        T& ref = *system;
        AddSystemImpl(std::move(system), order);
        return ref;
    }
    // The first system of type T (or derived), or nullptr.
    template <class T>
    T* GetSystem() const {
        for (const auto& s : _systems)
            if (auto* t = dynamic_cast<T*>(s.System.get()))
                return t;
        return nullptr;
    }
    void RemoveSystem(IEngineSystem& system);

    // Platform notices (the backend, or tests). Focus notices go out at the
    // platform-events phase of the next frame (or of this one, when called
    // from the backend); a quit request is handled at the end of the frame.
    void NotifyFocus(bool hasFocus);
    // The focus the application starts with: delivered once like a change,
    // even when it equals the current state, so code that restores itself
    // on gaining focus also runs at start (the windowed backend sends it).
    void NotifyInitialFocus(bool hasFocus);
    void RequestQuit();
    bool IsQuitRequested() const { return _quitRequested; }
    bool HasQuit() const { return _hasQuit; }
    bool HasFocus() const { return _hasFocus; }

    // Unloads every scene (OnDisable/OnDestroy of all objects) and flushes the
    // settings. Runs at most once; the destructor calls it.
    void Shutdown();

    // Scenes (kept by the scene loader; see SceneLoader.h).
    void RegisterScene(int buildIndex, std::string name, std::vector<SceneBuilder> steps) {
        _scenes->Register(buildIndex, std::move(name), std::move(steps));
    }
    bool IsSceneRegistered(int buildIndex) const { return _scenes->IsRegistered(buildIndex); }
    int SceneCount() const { return _scenes->Count(); }
    void LoadScene(int buildIndex) { _scenes->Load(buildIndex); }
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
        return _scenes->LoadAsync(buildIndex);
    }
    // Builds and activates a scene at once, replacing the active one. Only
    // between frames (tests, start-up); during a frame use LoadScene, which
    // swaps at the end of the frame.
    void LoadSceneNow(int buildIndex);
    Scene& ActiveScene() const { return _lifecycle->ActiveScene(); }
    Scene& PersistentScene() const { return _lifecycle->PersistentScene(); }

    // Parts of the instance.
    ObjectRegistry& Registry() { return _registry; }
    Lifecycle& GetLifecycle() { return *_lifecycle; }
    SceneLoader& Scenes() { return *_scenes; }
    TemplateRegistry& Templates() { return _templates; }
    TimeState& GetTime() { return _time; }
    const TimeState& GetTime() const { return _time; }
    RandomStream& GetRandom() { return _random; }
    // The seed the shared random stream started from (the given one, or the
    // one drawn when none was given).
    std::uint64_t RandomSeed() const { return _randomSeed; }
    ISettingsStore& Settings() const { return *_settings; }
    const std::shared_ptr<ISettingsStore>& SettingsPtr() const { return _settings; }
    Tarn::Shared::MainLoopScheduler& Scheduler() const { return *_scheduler; }
    IPlatformBackend& Backend() const { return *_backend; }
    const EngineOptions& Options() const { return _options; }
    const std::filesystem::path& DataPath() const { return _dataPath; }
    // The data folder a runtime started with `options` uses (before one runs).
    static std::filesystem::path DataPathFor(const EngineOptions& options);
    const DeviceInfo& Device() const { return _device; }
    RoutineRunner& Routines() { return _routines; }
    Event<bool>& FocusChanged() { return _focusChanged; }
    Event<>& Quitting() { return _quitting; }
    Event<Scene&>& SceneActivated() { return _sceneActivated; }
    // Live engine objects (game objects and components).
    std::size_t ObjectCount() const { return _registry.LiveCount(); }
    // Objects and components queued by Destroy for this frame's end.
    std::size_t PendingDestroyCount() const { return _lifecycle->PendingDestroyCount(); }

private:
    struct SystemEntry {
        std::unique_ptr<IEngineSystem> System;
        int Order;
        std::uint64_t Sequence;
    };

    void AddSystemImpl(std::unique_ptr<IEngineSystem> system, int order);
    template <class F>
    void ForEachSystem(F&& f);

    // Frame phases.
    void PlatformEventsPhase();
    void AdvanceTime();
    void FixedStepsPhase();
    void EndOfFramePhase();
    void HandleQuit();

    // Flushes the settings; maxWaitSeconds > 0 only for the last flush at exit.
    void FlushSettings(const char* why, double maxWaitSeconds = 0);
    void InstallLogSink();

    static inline Runtime* _current = nullptr;

    EngineOptions _options;
    std::unique_ptr<IPlatformBackend> _backend;
    ObjectRegistry _registry;
    TemplateRegistry _templates;
    TimeState _time;
    RandomStream _random;
    std::uint64_t _randomSeed = 0;
    DeviceInfo _device;
    std::filesystem::path _dataPath;
    // Held while the settings are persisted there; declared before the store,
    // so it is released after the store's last write.
    std::unique_ptr<DataFolderLock> _folderLock;
    std::shared_ptr<ISettingsStore> _settings;
    std::unique_ptr<Tarn::Shared::MainLoopScheduler> _scheduler;
    Tarn::Shared::MainLoopScheduler* _previousScheduler = nullptr;
    std::shared_ptr<Tarn::Shared::ILogSink> _previousSink;
    bool _sinkInstalled = false;
    RoutineRunner _routines;
    // The loaded scenes and the lifecycle queues; after the parts it refers to.
    std::unique_ptr<Lifecycle> _lifecycle;
    // The registered scenes and the pending load; after the lifecycle.
    std::unique_ptr<SceneLoader> _scenes;

    std::vector<SystemEntry> _systems;
    std::vector<SystemEntry> _pendingSystems;  // added during a frame
    std::uint64_t _systemSequence = 0;

    FramePhase _phase = FramePhase::Idle;
    double _lastNow = 0;
    bool _hasFocus = true;
    // Index in _focusNotices of the initial notice, delivered even if unchanged.
    std::optional<std::size_t> _initialFocusNotice;
    std::vector<bool> _focusNotices;
    bool _quitRequested = false;
    bool _hasQuit = false;
    bool _shutDown = false;

    Event<bool> _focusChanged;
    Event<> _quitting;
    Event<Scene&> _sceneActivated;
};

}  // namespace Engine
