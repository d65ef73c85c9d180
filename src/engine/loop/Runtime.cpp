#include "engine/loop/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>
#include <utility>

#include "engine/app/DataFolderLock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"
#include "engine/settings/InMemorySettingsStore.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/errors/Guarded.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/tasks/MainLoopScheduler.h"

namespace Engine {

using Tarn::Shared::ArgumentException;
using Tarn::Shared::ArgumentOutOfRangeException;
using Tarn::Shared::Guarded;
using Tarn::Shared::InvalidOperationException;
using Tarn::Shared::LogSeverity;
using Tarn::Shared::PlatformLog;

namespace {

// The platform log sink of the engine: every line goes on to the sink that was
// installed before (standard error by default) and, when asked, to
// <data folder>/Player.log.
class EngineLogSink final : public Tarn::Shared::ILogSink {
public:
    // `standardError` is the process's built-in sink (it lives as long as the
    // process); it is used when no other sink was installed before.
    EngineLogSink(std::shared_ptr<Tarn::Shared::ILogSink> next,
                  Tarn::Shared::ILogSink& standardError, const std::filesystem::path& file)
        : _next(std::move(next)), _standardError(standardError) {
        if (!file.empty())
            _file.open(file, std::ios::out | std::ios::trunc);
    }

    void Write(LogSeverity severity, std::string_view line) override {
        if (_next)
            _next->Write(severity, line);
        else
            _standardError.Write(severity, line);
        if (_file.is_open()) {
            const char* tag = severity == LogSeverity::Error     ? "[Error] "
                              : severity == LogSeverity::Warning ? "[Warning] "
                                                                 : "[Info] ";
            _file << tag << line << '\n';
            _file.flush();
        }
    }

private:
    std::shared_ptr<Tarn::Shared::ILogSink> _next;
    Tarn::Shared::ILogSink& _standardError;
    std::ofstream _file;
};

std::filesystem::path ResolveDataPath(const EngineOptions& options) {
    if (!options.DataFolder.empty())
        return options.DataFolder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / options.ProductName;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "share" / options.ProductName;
    return std::filesystem::current_path() / options.ProductName;
}

bool IsFinitePositive(float v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

Runtime::Runtime(std::unique_ptr<IPlatformBackend> backend, EngineOptions options)
    : _options(std::move(options)),
      _backend(std::move(backend)),
      _routines([this](ObjectId owner) {
          Object* o = _registry.Find(owner);
          auto* c = o ? static_cast<Component*>(o) : nullptr;
          return c ? c->TypeName() + " on '" + c->Name() + "'"
                   : std::string("a destroyed component");
      }) {
    if (_current)
        throw InvalidOperationException(
            "An engine instance is already running; only one runs at a time");
    if (!_backend)
        throw Tarn::Shared::ArgumentNullException("backend");
    if (!IsFinitePositive(_options.FixedDeltaTime))
        throw ArgumentOutOfRangeException("FixedDeltaTime", std::to_string(_options.FixedDeltaTime),
                                          "The fixed step must be a positive number of seconds.");
    if (!IsFinitePositive(_options.MaximumDeltaTime) ||
        _options.MaximumDeltaTime < _options.FixedDeltaTime)
        throw ArgumentOutOfRangeException(
            "MaximumDeltaTime", std::to_string(_options.MaximumDeltaTime),
            "The maximum frame time must be positive and at least the fixed step.");
    if (_options.ProductName.empty())
        throw ArgumentException("The product name cannot be empty.", "ProductName");

    _dataPath = ResolveDataPath(_options);
    if (_options.CreateDataFolder) {
        std::error_code ec;
        bool created = std::filesystem::create_directories(_dataPath, ec);
        if (ec)
            PlatformLog::Error("Could not create the data folder '" + _dataPath.string() +
                               "': " + ec.message());
        else if (created)
            // It holds the player's progress and analytics: for this user only.
            std::filesystem::permissions(_dataPath, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
    }
    // A process that keeps its settings in the data folder has it to itself.
    // This comes before anything is written there (the log file, the
    // settings) and before the instance becomes current, so a refused start
    // leaves nothing behind.
    if (_options.PersistSettings)
        _folderLock = std::make_unique<DataFolderLock>(_dataPath, _options.ProductName);

    _current = this;
    ObjectRegistry::_current = &_registry;

    _time.FixedDeltaTime = _options.FixedDeltaTime;
    _time.MaximumDeltaTime = _options.MaximumDeltaTime;
    // Without a seed, one from the system's entropy source (not the clock: a
    // run on a manual clock would draw the same one every time). 32 bits keep
    // it short to type back in.
    if (_options.RandomSeed) {
        _randomSeed = *_options.RandomSeed;
    } else {
        std::random_device entropy;
        _randomSeed = entropy();
    }
    _random.Seed(_randomSeed);

    if (_options.InstallLogSink)
        InstallLogSink();

    _device = DeviceInfo::Read(_options.DeviceSources, _options.DeviceIdSalt);
    if (_options.Settings)
        _settings = _options.Settings;
    else if (_options.PersistSettings)
        _settings = std::make_shared<SqliteSettingsStore>(_dataPath);
    else
        _settings = std::make_shared<InMemorySettingsStore>();

    _scheduler = std::make_unique<Tarn::Shared::MainLoopScheduler>();
    _previousScheduler = Tarn::Shared::MainLoopScheduler::SetCurrent(_scheduler.get());

    _persistentScene = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
    _persistentScene->_loaded = true;
    _activeScene = std::make_unique<Scene>(-1, "Empty");
    _activeScene->_loaded = true;

    _lastNow = _backend->NowSeconds();
}

Runtime::~Runtime() {
    Guarded("Engine shutdown failed", [this] { Shutdown(); });
    _pendingLoad.reset();
    _activeScene.reset();
    _persistentScene.reset();
    _routines.Clear();
    _systems.clear();
    _pendingSystems.clear();
    Tarn::Shared::MainLoopScheduler::SetCurrent(_previousScheduler);
    _scheduler.reset();
    if (_sinkInstalled)
        PlatformLog::SetSink(std::move(_previousSink));
    ObjectRegistry::_current = nullptr;
    _current = nullptr;
}

Runtime& Runtime::Current() {
    if (!_current)
        throw InvalidOperationException(
            "No engine instance is running: create an Engine::Runtime first (tests: "
            "TestSupport::TestWorld)");
    return *_current;
}

void Runtime::InstallLogSink() {
    std::filesystem::path file;
    if (_options.WriteLogFile)
        file = _dataPath / "Player.log";
    // The sink forwards to whatever was installed before it (with nothing
    // installed, PlatformLog::Sink() is the built-in standard-error sink).
    auto previous = PlatformLog::SetSink(nullptr);
    auto sink = std::make_shared<EngineLogSink>(previous, PlatformLog::Sink(), file);
    PlatformLog::SetSink(sink);
    _previousSink = std::move(previous);
    _sinkInstalled = true;
}

// ---------------------------------------------------------------------------
// Systems

void Runtime::AddSystemImpl(std::unique_ptr<IEngineSystem> system, int order) {
    if (!system)
        throw Tarn::Shared::ArgumentNullException("system");
    SystemEntry entry{std::move(system), order, ++_systemSequence};
    if (InFrame()) {
        // The frame is walking the list: the system joins at the end of the frame.
        _pendingSystems.push_back(std::move(entry));
        return;
    }
    _systems.push_back(std::move(entry));
    std::stable_sort(_systems.begin(), _systems.end(), [](const auto& a, const auto& b) {
        return a.Order != b.Order ? a.Order < b.Order : a.Sequence < b.Sequence;
    });
}

void Runtime::RemoveSystem(IEngineSystem& system) {
    if (InFrame())
        throw InvalidOperationException(
            "Engine systems cannot be removed while a frame runs (the frame is walking them); "
            "remove it between frames");
    std::erase_if(_systems, [&](const SystemEntry& e) { return e.System.get() == &system; });
    std::erase_if(_pendingSystems, [&](const SystemEntry& e) { return e.System.get() == &system; });
}

template <class F>
void Runtime::ForEachSystem(F&& f) {
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        Guarded(
            [this] { return "Exception in engine system during " + std::string(ToString(_phase)); },
            [&] { f(*_systems[i].System); });
    }
}

// ---------------------------------------------------------------------------
// Platform notices

void Runtime::NotifyFocus(bool hasFocus) {
    _focusNotices.push_back(hasFocus);
}

void Runtime::NotifyInitialFocus(bool hasFocus) {
    _initialFocusNotice = _focusNotices.size();
    _focusNotices.push_back(hasFocus);
}

void Runtime::RequestQuit() {
    _quitRequested = true;
}

// ---------------------------------------------------------------------------
// The frame

void Runtime::Frame() {
    if (InFrame())
        throw InvalidOperationException("Frame() cannot run inside a frame");
    if (_shutDown)
        throw InvalidOperationException("The engine instance has shut down");
    struct PhaseReset {
        Runtime* self;
        ~PhaseReset() { self->_phase = FramePhase::Idle; }
    } reset{this};

    _phase = FramePhase::PlatformEvents;
    PlatformEventsPhase();

    AdvanceTime();

    _phase = FramePhase::FixedSteps;
    FixedStepsPhase();

    _phase = FramePhase::Start;
    StartPhase();

    _phase = FramePhase::Update;
    UpdatePhase(_updateList, &Component::Update, "Update");
    ForEachSystem([](IEngineSystem& s) { s.AfterUpdate(); });

    _phase = FramePhase::Routines;
    _routines.Advance(_time, [this](ObjectId owner) { return _registry.Find(owner) != nullptr; });
    Guarded("Exception in a task resumed by the main loop", [this] { _scheduler->RunPass(); });

    _phase = FramePhase::LateUpdate;
    UpdatePhase(_lateUpdateList, &Component::LateUpdate, "LateUpdate");
    float dt = _time.DeltaTime;
    ForEachSystem([dt](IEngineSystem& s) { s.LateFrame(dt); });

    _phase = FramePhase::Render;
    ForEachSystem([](IEngineSystem& s) { s.Render(); });
    Guarded("Exception while presenting the frame", [this] { _backend->Present(*this); });

    _phase = FramePhase::EndOfFrame;
    EndOfFramePhase();
}

std::uint64_t Runtime::Run(std::uint64_t maxFrames) {
    std::uint64_t frames = 0;
    while (!_hasQuit && (maxFrames == 0 || frames < maxFrames)) {
        Frame();
        ++frames;
    }
    return frames;
}

void Runtime::PlatformEventsPhase() {
    Guarded("Exception while pumping platform events", [this] { _backend->BeginFrame(*this); });
    std::vector<bool> notices;
    notices.swap(_focusNotices);
    std::optional<std::size_t> initial = std::exchange(_initialFocusNotice, std::nullopt);
    for (std::size_t i = 0; i < notices.size(); ++i) {
        const bool focus = notices[i];
        if (focus == _hasFocus && initial != i)
            continue;
        _hasFocus = focus;
        NotifyEnabledComponents("OnApplicationFocus",
                                [focus](Component& c) { c.OnApplicationFocus(focus); });
        Guarded("Exception in a focus listener", [&] { _focusChanged.Invoke(focus); });
        ForEachSystem([focus](IEngineSystem& s) { s.OnFocusChanged(focus); });
        if (!focus)
            FlushSettings("focus lost");
    }
    ForEachSystem([](IEngineSystem& s) { s.BeforeFrame(); });
}

void Runtime::AdvanceTime() {
    double now = _backend->NowSeconds();
    double real = now - _lastNow;
    _lastNow = now;
    if (!(real > 0))
        real = 0;
    double clamped = std::min(real, static_cast<double>(_time.MaximumDeltaTime));
    _time.UnscaledDeltaTime = static_cast<float>(real);
    _time.UnscaledTime += real;
    double game = clamped * _time.TimeScale;
    _time.DeltaTime = static_cast<float>(game);
    _time.GameTime += game;
    _time.FixedAccumulator += game;
    ++_time.FrameCount;
}

void Runtime::FixedStepsPhase() {
    const double step = _time.FixedDeltaTime;
    // A small tolerance keeps rounding from dropping a step when the frame
    // time is a whole multiple of the fixed step.
    while (_time.FixedAccumulator + 1e-9 >= step) {
        _time.FixedAccumulator -= step;
        _time.FixedTime += step;
        _time.InFixedStep = true;
        UpdatePhase(_fixedUpdateList, &Component::FixedUpdate, "FixedUpdate");
        float dt = _time.FixedDeltaTime;
        ForEachSystem([dt](IEngineSystem& s) { s.FixedStep(dt); });
        _time.InFixedStep = false;
    }
    if (_time.FixedAccumulator < 0)
        _time.FixedAccumulator = 0;
}

void Runtime::StartPhase() {
    // Entries queued while this runs (a Start that creates objects) get their
    // Start in the same phase.
    std::vector<HookEntry> waiting;
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        HookEntry entry = _startQueue[i];
        Object* o = _registry.Find(entry.Id);
        if (!o)
            continue;
        auto& c = *static_cast<Component*>(o);
        if (c._started || IsBeingDestroyed(c))
            continue;  // a component destroyed before its first frame never starts
        if (!c._enableNotified) {
            waiting.push_back(entry);  // disabled before its Start: waits to be enabled
            continue;
        }
        c._started = true;
        c._startQueued = false;
        Guard(c, "Start", [&] { c.Start(); });
    }
    _startQueue.swap(waiting);
}

bool Runtime::IsBeingDestroyed(const Component& c) {
    if (c._destroyQueued)
        return true;
    for (const GameObject* o = c._gameObject; o; o = o->_parent)
        if (o->_destroyQueued)
            return true;
    return false;
}

void Runtime::UpdatePhase(std::vector<HookEntry>& list, void (Component::*hook)(),
                          const char* name) {
    // Components added while the list is walked join at its end and are first
    // called in the next frame.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object* o = _registry.Find(list[i].Id);
        if (!o) {
            _listsDirty = true;
            continue;
        }
        auto& c = *static_cast<Component*>(o);
        if (!c._enableNotified || !c._started)
            continue;
        Guard(c, name, [&] { (c.*hook)(); });
    }
}

void Runtime::EndOfFramePhase() {
    ForEachSystem([](IEngineSystem& s) { s.EndOfFrame(); });
    FlushDestroyed();
    ProcessSceneLoad();
    FlushDestroyed();
    if (_listsDirty) {
        auto dead = [this](const HookEntry& e) { return _registry.Find(e.Id) == nullptr; };
        std::erase_if(_updateList, dead);
        std::erase_if(_fixedUpdateList, dead);
        std::erase_if(_lateUpdateList, dead);
        _listsDirty = false;
    }
    if (!_pendingSystems.empty()) {
        auto pending = std::move(_pendingSystems);
        _pendingSystems.clear();
        _phase = FramePhase::Idle;
        for (auto& entry : pending)
            AddSystemImpl(std::move(entry.System), entry.Order);
        _phase = FramePhase::EndOfFrame;
    }
    if (_quitRequested && !_hasQuit)
        HandleQuit();
    // A failed write keeps its changes pending; the store reports it.
    Guarded("Settings flush failed", [this] { _settings->FlushIfDue(_backend->NowSeconds()); });
}

void Runtime::HandleQuit() {
    _hasQuit = true;
    NotifyEnabledComponents("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
    Guarded("Exception in a quit listener", [this] { _quitting.Invoke(); });
    ForEachSystem([](IEngineSystem& s) { s.OnQuit(); });
    FlushSettings("quit");
}

void Runtime::Shutdown() {
    if (_shutDown)
        return;
    if (InFrame())
        throw InvalidOperationException(
            "The engine cannot shut down inside a frame; call Application::Quit, which quits at "
            "the end of the frame");
    if (!_hasQuit)
        HandleQuit();
    _shutDown = true;
    _pendingLoad.reset();
    UnloadScene(*_activeScene);
    UnloadScene(*_persistentScene);
    _destroyQueue.clear();
    _startQueue.clear();
    _awakeQueue.clear();
    // The last chance to save: this one waits, briefly, for a busy database.
    FlushSettings("shutdown", ISettingsStore::ExitWaitSeconds);
}

void Runtime::FlushSettings(const char* why, double maxWaitSeconds) {
    if (!_settings || !_settings->HasUnsavedChanges())
        return;
    // A failed flush keeps its changes pending; the store reports it (once).
    Guarded([why] { return std::string("Settings flush (") + why + ") failed"; },
            [&] {
                if (maxWaitSeconds > 0)
                    _settings->FlushAtExit(maxWaitSeconds);
                else
                    _settings->Flush();
            });
}

void Runtime::NotifyEnabledComponents(const char* hook,
                                      const std::function<void(Component&)>& notice) {
    for (const ObjectId& id : CollectLiveComponents()) {
        Object* o = _registry.Find(id);
        if (!o)
            continue;
        auto& component = *static_cast<Component*>(o);
        if (component._enableNotified)
            Guard(component, hook, [&] { notice(component); });
    }
}

std::vector<ObjectId> Runtime::CollectLiveComponents() const {
    std::vector<ObjectId> out;
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (!o._activeInHierarchy)
            return;
        for (std::size_t i = 1; i < o._components.size(); ++i)
            out.push_back(o._components[i]->Id());
        for (const auto& child : o._children)
            walk(*child);
    };
    for (const Scene* scene : {_persistentScene.get(), _activeScene.get()})
        for (const auto& root : scene->_roots)
            walk(*root);
    return out;
}

std::string Runtime::HookErrorContext(const Component& component, const char* hook) {
    std::string object = component._gameObject ? component._gameObject->Name() : std::string();
    return "Exception in " + component.TypeName() + "." + hook + " on '" + object + "'";
}

// ---------------------------------------------------------------------------
// Lifecycle

void Runtime::OnComponentAttached(Component& component, HookMask hooks) {
    HookEntry entry{component.Id()};
    if (Has(hooks, HookMask::Update))
        _updateList.push_back(entry);
    if (Has(hooks, HookMask::FixedUpdate))
        _fixedUpdateList.push_back(entry);
    if (Has(hooks, HookMask::LateUpdate))
        _lateUpdateList.push_back(entry);
    if (component._gameObject->_activeInHierarchy)
        ActivateComponent(component);
}

void Runtime::ActivateComponent(Component& c) {
    if (InConstruction()) {
        if (!c._awakePending) {
            c._awakePending = true;
            _awakeQueue.push_back(c.Id());
        }
        return;
    }
    Ref<Component> self = &c;
    if (!c._awoken) {
        c._awoken = true;
        Guard(c, "Awake", [&] { c.Awake(); });
        if (!self || !c._gameObject->_activeInHierarchy)
            return;
    }
    if (c._enabled && !c._enableNotified) {
        c._enableNotified = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
        if (!self)
            return;
        if (!c._started && !c._startQueued) {
            c._startQueued = true;
            _startQueue.push_back(HookEntry{c.Id()});
        }
    }
}

void Runtime::DeactivateComponent(Component& c) {
    if (!c._enableNotified)
        return;
    c._enableNotified = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Runtime::MarkHierarchy(GameObject& root, bool active, std::vector<Ref<GameObject>>& out) {
    root._activeInHierarchy = active;
    out.emplace_back(&root);
    for (const auto& child : root._children)
        if (child->_activeSelf)
            MarkHierarchy(*child, active, out);
}

void Runtime::ActivateHierarchy(GameObject& root) {
    ActivateHierarchies({&root});
}

void Runtime::ActivateHierarchies(const std::vector<GameObject*>& roots) {
    std::vector<Ref<GameObject>> objects;
    for (GameObject* root : roots)
        MarkHierarchy(*root, true, objects);
    for (const Ref<GameObject>& ref : objects) {
        GameObject* o = ref.Get();
        if (!o)
            continue;
        // Components added by a hook during the walk activate themselves.
        const std::size_t count = o->_components.size();
        for (std::size_t i = 1; i < count && i < o->_components.size(); ++i) {
            if (!ref || !o->_activeInHierarchy)
                break;
            ActivateComponent(*o->_components[i]);
        }
    }
}

void Runtime::DeactivateHierarchy(GameObject& root) {
    std::vector<Ref<GameObject>> objects;
    MarkHierarchy(root, false, objects);
    for (const Ref<GameObject>& ref : objects) {
        GameObject* o = ref.Get();
        if (!o)
            continue;
        const std::size_t count = o->_components.size();
        for (std::size_t i = 1; i < count && i < o->_components.size(); ++i) {
            if (!ref || o->_activeInHierarchy)
                break;
            Component& c = *o->_components[i];
            _routines.StopAll(c.Id());
            DeactivateComponent(c);
        }
    }
}

void Runtime::BeginConstruction() {
    ++_constructionDepth;
}

void Runtime::EndConstruction() {
    if (--_constructionDepth > 0)
        return;
    RunPendingAwake();
}

void Runtime::RunPendingAwake() {
    std::vector<ObjectId> queue;
    queue.swap(_awakeQueue);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        Object* o = _registry.Find(queue[i]);
        if (!o)
            continue;
        auto& c = *static_cast<Component*>(o);
        c._awakePending = false;
        if (c._gameObject->_activeInHierarchy)
            ActivateComponent(c);
    }
    if (!_awakeQueue.empty() && _constructionDepth == 0)
        RunPendingAwake();
}

GameObject& Runtime::InstantiateTemplate(std::string_view templateName, Vector3 position,
                                         Quaternion rotation, Transform* parent) {
    // Copy: the builder may register templates while it runs.
    TemplateBuilder builder = _templates.Get(templateName);
    BeginConstruction();
    GameObject* root = nullptr;
    try {
        root = &GameObject::Create(std::string(templateName), parent);
        root->GetTransform().SetPositionAndRotation(position, rotation);
        builder(*root);
    } catch (...) {
        // No notice has run yet (Awake waits for the build), so the partial
        // tree can go at once.
        if (root)
            FreeNow(*root);
        --_constructionDepth;
        if (_constructionDepth == 0)
            RunPendingAwake();
        throw;
    }
    Ref<GameObject> result = root;
    EndConstruction();
    if (!result)
        throw InvalidOperationException("Template '" + std::string(templateName) +
                                        "' destroyed its own root while being built");
    return *result;
}

void Runtime::FreeNow(GameObject& object) {
    auto& list = Transform::OwnerList(object._parent, *object._scene);
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    if (it != list.end()) {
        std::unique_ptr<GameObject> owned = std::move(*it);
        list.erase(it);
    }
}

void Runtime::QueueDestroy(Object& object) {
    if (object._destroyQueued)
        return;
    object._destroyQueued = true;
    _destroyQueue.push_back(object.Id());
}

void Runtime::MakePersistent(GameObject& object) {
    GameObject* root = &object;
    if (object._parent) {
        while (root->_parent)
            root = root->_parent;
        PlatformLog::Warning("DontDestroyOnLoad: '" + object.Name() +
                             "' is not a root object; its root '" + root->Name() +
                             "' is kept instead");
    }
    Scene& from = *root->_scene;
    if (&from == _persistentScene.get())
        return;
    auto it = std::find_if(from._roots.begin(), from._roots.end(),
                           [&](const auto& p) { return p.get() == root; });
    if (it == from._roots.end())
        return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from._roots.erase(it);
    std::function<void(GameObject&)> setScene = [&](GameObject& o) {
        o._scene = _persistentScene.get();
        for (auto& child : o._children)
            setScene(*child);
    };
    setScene(*root);
    _persistentScene->_roots.push_back(std::move(owned));
    if (root->_activeSelf && !root->_activeInHierarchy)
        ActivateHierarchy(*root);
}

void Runtime::NotifyDestroyComponent(Component& c) {
    _routines.StopAll(c.Id());
    if (c._enableNotified)
        DeactivateComponent(c);
    if (c._awoken) {
        c._awoken = false;  // OnDestroy once
        Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
}

void Runtime::NotifyDestroyHierarchy(GameObject& object) {
    Ref<GameObject> self = &object;
    object._destroyQueued = true;
    const std::size_t count = object._components.size();
    for (std::size_t i = 1; i < count && i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        c._destroyQueued = true;
        NotifyDestroyComponent(c);
        if (!self)
            return;
    }
    object._activeInHierarchy = false;
    for (const Ref<Transform>& child : object.GetTransform().Children())
        if (Transform* t = child.Get())
            NotifyDestroyHierarchy(t->GetGameObject());
}

void Runtime::DestroyNow(GameObject& object) {
    Ref<GameObject> self = &object;
    NotifyDestroyHierarchy(object);
    if (GameObject* o = self.Get())
        FreeNow(*o);
}

void Runtime::FlushDestroyed() {
    // OnDestroy may destroy more; those go in the same flush (bounded, in
    // case a hook keeps making and destroying objects).
    for (int round = 0; round < 64 && !_destroyQueue.empty(); ++round) {
        std::vector<ObjectId> queue;
        queue.swap(_destroyQueue);
        for (const ObjectId& id : queue) {
            Object* o = _registry.Find(id);
            if (!o)
                continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyNow(*go);
            } else {
                auto& c = *static_cast<Component*>(o);
                Ref<Component> ref = &c;
                NotifyDestroyComponent(c);
                if (!ref)
                    continue;
                auto& list = c._gameObject->_components;
                auto it = std::find_if(list.begin(), list.end(),
                                       [&](const auto& p) { return p.get() == &c; });
                if (it != list.end()) {
                    std::unique_ptr<Component> owned = std::move(*it);
                    list.erase(it);
                }
            }
        }
        _listsDirty = true;
    }
    if (!_destroyQueue.empty()) {
        PlatformLog::Error(
            "Destroy: objects kept queuing more destruction; the rest waits for "
            "the next frame");
    }
}

// ---------------------------------------------------------------------------
// Scenes

void Runtime::RegisterScene(int buildIndex, std::string name, std::vector<SceneBuilder> steps) {
    if (buildIndex < 0)
        throw ArgumentOutOfRangeException("buildIndex", std::to_string(buildIndex),
                                          "A build index is 0 or more.");
    if (steps.empty() || std::any_of(steps.begin(), steps.end(), [](const auto& s) { return !s; }))
        throw ArgumentException("Scene " + std::to_string(buildIndex) +
                                    " needs at least one build step, and no empty ones.",
                                "steps");
    if (name.empty())
        name = "Scene " + std::to_string(buildIndex);
    _sceneDefinitions[buildIndex] = SceneDefinition{std::move(name), std::move(steps)};
}

bool Runtime::IsSceneRegistered(int buildIndex) const {
    return _sceneDefinitions.count(buildIndex) != 0;
}

namespace {
[[noreturn]] void ThrowUnknownScene(int buildIndex) {
    throw ArgumentOutOfRangeException("buildIndex", std::to_string(buildIndex),
                                      "No scene is registered with this build index.");
}
}  // namespace

void Runtime::SupersedePendingLoad(int byIndex) {
    if (!_pendingLoad)
        return;
    if (_pendingLoad->Operation) {
        _pendingLoad->Operation->_cancelled = true;
        PlatformLog::Warning("The background load of scene " +
                             std::to_string(_pendingLoad->BuildIndex) +
                             " was replaced by a load of scene " + std::to_string(byIndex));
    }
    _pendingLoad.reset();
}

void Runtime::LoadScene(int buildIndex) {
    if (!IsSceneRegistered(buildIndex))
        ThrowUnknownScene(buildIndex);
    SupersedePendingLoad(buildIndex);
    _pendingLoad = std::make_unique<PendingLoad>();
    _pendingLoad->BuildIndex = buildIndex;
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int buildIndex) {
    if (!IsSceneRegistered(buildIndex))
        ThrowUnknownScene(buildIndex);
    SupersedePendingLoad(buildIndex);
    _pendingLoad = std::make_unique<PendingLoad>();
    _pendingLoad->BuildIndex = buildIndex;
    _pendingLoad->Operation = std::make_shared<AsyncOperation>(buildIndex);
    _pendingLoad->Building =
        std::make_unique<Scene>(buildIndex, _sceneDefinitions.at(buildIndex).Name);
    return _pendingLoad->Operation;
}

void Runtime::LoadSceneNow(int buildIndex) {
    if (InFrame())
        throw InvalidOperationException(
            "LoadSceneNow cannot run inside a frame (the frame is walking the scene); use "
            "SceneManager::LoadScene, which replaces the scene at the end of the frame");
    if (!IsSceneRegistered(buildIndex))
        ThrowUnknownScene(buildIndex);
    SupersedePendingLoad(buildIndex);
    Activate(BuildScene(buildIndex));
    FlushDestroyed();
}

void Runtime::RunBuildStep(Scene& scene, const SceneBuilder& step, std::size_t index) {
    Scene* previous = _buildTarget;
    _buildTarget = &scene;
    BeginConstruction();
    Guarded(
        [&] {
            return "Building scene '" + scene.Name() + "' (build index " +
                   std::to_string(scene.BuildIndex()) + ") failed in step " +
                   std::to_string(index + 1);
        },
        [&] { step(scene); });
    _buildTarget = previous;
    EndConstruction();
}

std::unique_ptr<Scene> Runtime::BuildScene(int buildIndex) {
    // Copy: a step may register scenes.
    SceneDefinition definition = _sceneDefinitions.at(buildIndex);
    auto scene = std::make_unique<Scene>(buildIndex, definition.Name);
    for (std::size_t i = 0; i < definition.Steps.size(); ++i)
        RunBuildStep(*scene, definition.Steps[i], i);
    return scene;
}

void Runtime::UnloadScene(Scene& scene) {
    ForEachSystem([&scene](IEngineSystem& s) { s.OnSceneUnloading(scene); });
    // Objects made by the OnDestroy of the unloading objects land in an
    // unloaded scene: they never wake up and go with it.
    scene._loaded = false;
    for (const Ref<GameObject>& root : scene.GetRootGameObjects())
        if (GameObject* o = root.Get())
            NotifyDestroyHierarchy(*o);
    while (!scene._roots.empty())
        scene._roots.pop_back();
}

void Runtime::Activate(std::unique_ptr<Scene> scene) {
    UnloadScene(*_activeScene);
    _activeScene = std::move(scene);
    _activeScene->_loaded = true;
    std::vector<GameObject*> roots;
    for (const Ref<GameObject>& root : _activeScene->GetRootGameObjects())
        if (GameObject* o = root.Get(); o && o->_activeSelf && !o->_activeInHierarchy)
            roots.push_back(o);
    ActivateHierarchies(roots);
    Scene& active = *_activeScene;
    Guarded("Exception in a scene listener", [&] { _sceneActivated.Invoke(active); });
    ForEachSystem([&active](IEngineSystem& s) { s.OnSceneActivated(active); });
}

void Runtime::ProcessSceneLoad() {
    if (!_pendingLoad)
        return;
    std::unique_ptr<PendingLoad> load = std::move(_pendingLoad);
    if (!load->Operation) {
        Activate(BuildScene(load->BuildIndex));
        return;
    }
    const SceneDefinition& definition = _sceneDefinitions.at(load->BuildIndex);
    const std::size_t total = definition.Steps.size();
    if (load->StepsDone < total) {
        SceneBuilder step = definition.Steps[load->StepsDone];
        RunBuildStep(*load->Building, step, load->StepsDone);
        ++load->StepsDone;
        load->Operation->_progress =
            0.9f * static_cast<float>(load->StepsDone) / static_cast<float>(total);
        if (_pendingLoad) {
            // A step asked for another load: that one wins.
            load->Operation->_cancelled = true;
            return;
        }
        _pendingLoad = std::move(load);
        return;
    }
    if (!load->Operation->AllowSceneActivation) {
        _pendingLoad = std::move(load);
        return;
    }
    std::shared_ptr<AsyncOperation> operation = load->Operation;
    Activate(std::move(load->Building));
    operation->_progress = 1.0f;
    operation->_done = true;
    if (operation->Completed) {
        Guarded("Exception in a scene load's completion callback",
                [&] { operation->Completed(); });
    }
}

}  // namespace Engine
