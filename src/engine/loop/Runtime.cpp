/*
 * Starts, runs and tears down one engine instance. The constructor checks the options, takes the
 * data folder, publishes the instance through static pointers and then builds the remaining parts;
 * the destructor takes them down again. Frame() walks the phases in a fixed order, and _phase also
 * serves as the guard against calls that must not happen mid-frame. Focus notices, quit requests
 * and systems added during a frame are stored and handled at set points. Engine systems are called
 * through Guarded, so an exception in one does not keep the next from running.
 */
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
#include "engine/core/NoEngineRunning.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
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
        // An empty path means no log file. Truncating keeps only the current run's lines. If
        // opening fails, the stream stays closed and Write() skips it.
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
            // Flushing per line keeps the lines written so far if the process dies abruptly.
            _file.flush();
        }
    }

private:
    std::shared_ptr<Tarn::Shared::ILogSink> _next;
    Tarn::Shared::ILogSink& _standardError;
    std::ofstream _file;
};

// Both tests are needed: infinity passes v > 0, and a negative number passes isfinite. NaN fails
// either one.
bool IsFinitePositive(float v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

// Picks the first usable base: the explicit folder, taken as is without the product name, then
// XDG_DATA_HOME, then HOME, then the working directory. With HOME=/home/user and the product name
// "Game", the result is /home/user/.local/share/Game. It only computes the path and creates
// nothing.
std::filesystem::path Runtime::DataPathFor(const EngineOptions& options) {
    if (!options.DataFolder.empty())
        return options.DataFolder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty or relative value is skipped, as the XDG base directory rules ask, and HOME is
    // tried next.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / options.ProductName;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "share" / options.ProductName;
    return std::filesystem::current_path() / options.ProductName;
}

Runtime::Runtime(std::unique_ptr<IPlatformBackend> backend, EngineOptions options)
    : _options(std::move(options)), _backend(std::move(backend)), _routines([this](ObjectId owner) {
          // The cast is unchecked, so owners handed to the routine runner must be components. An
          // id that is no longer registered gives the fallback text.
          Object* o = _registry.Find(owner);
          auto* c = o ? static_cast<Component*>(o) : nullptr;
          return c ? c->TypeName() + " on '" + c->Name() + "'"
                   : std::string("a destroyed component");
      }) {
    // The argument checks come before the folder, the log and the static pointers are touched, so
    // bad options change nothing outside this object.
    if (_current)
        throw InvalidOperationException(
            "An engine instance is already running; only one runs at a time");
    if (!_backend)
        throw Tarn::Shared::ArgumentNullException("backend");
    if (!IsFinitePositive(_options.FixedDeltaTime))
        throw ArgumentOutOfRangeException("FixedDeltaTime", std::to_string(_options.FixedDeltaTime),
                                          "The fixed step must be a positive number of seconds.");
    // Equal values pass; a fixed step of 0.02 with a maximum of 0.01 is refused, though both are
    // positive.
    if (!IsFinitePositive(_options.MaximumDeltaTime) ||
        _options.MaximumDeltaTime < _options.FixedDeltaTime)
        throw ArgumentOutOfRangeException(
            "MaximumDeltaTime", std::to_string(_options.MaximumDeltaTime),
            "The maximum frame time must be positive and at least the fixed step.");
    if (_options.ProductName.empty())
        throw ArgumentException("The product name cannot be empty.", "ProductName");

    _dataPath = DataPathFor(_options);
    if (_options.CreateDataFolder) {
        std::error_code ec;
        // True only when this call made the folder, so an existing one keeps its permissions.
        // Errors come back in ec: a failure is logged and start-up goes on.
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
    ObjectRegistry::SetCurrent(&_registry);
    _lifecycle = std::make_unique<Lifecycle>(_registry, _templates, _routines, _time);
    Lifecycle::SetCurrent(_lifecycle.get());
    // The systems see a scene before it goes and once it is active; the
    // scene listeners after it became active.
    SceneLoader::Notices notices;
    // Both callbacks capture this; the loader that holds them is a member, so it does not outlive
    // the runtime.
    notices.Unloading = [this](Scene& scene) {
        ForEachSystem([&scene](IEngineSystem& s) { s.OnSceneUnloading(scene); });
    };
    notices.Activated = [this](Scene& active) {
        Guarded("Exception in a scene listener", [&] { _sceneActivated.Invoke(active); });
        ForEachSystem([&active](IEngineSystem& s) { s.OnSceneActivated(active); });
    };
    _scenes = std::make_unique<SceneLoader>(*_lifecycle, std::move(notices));
    SceneLoader::SetCurrent(_scenes.get());

    _time.FixedDeltaTime = _options.FixedDeltaTime;
    _time.MaximumDeltaTime = _options.MaximumDeltaTime;
    // Without a seed, one from the system's entropy source (not the clock: a
    // run on a manual clock would draw the same one every time). 32 bits keep
    // it short to type back in.
    if (_options.RandomSeed) {
        // The test is whether a seed was given, not its value, so an explicit 0 is used as it
        // stands.
        _randomSeed = *_options.RandomSeed;
    } else {
        std::random_device entropy;
        _randomSeed = entropy();
    }
    _random.Seed(_randomSeed);

    // Comes after the folder is created and locked, because the log file goes there, and before
    // the device and settings are read, so lines they log reach the new sink.
    if (_options.InstallLogSink)
        InstallLogSink();

    _device = DeviceInfo::Read(_options.DeviceSources, _options.DeviceIdSalt);
    // A store passed in wins over PersistSettings, which then still decides whether the folder is
    // locked.
    if (_options.Settings)
        _settings = _options.Settings;
    else if (_options.PersistSettings)
        _settings = std::make_shared<SqliteSettingsStore>(_dataPath);
    else
        _settings = std::make_shared<InMemorySettingsStore>();

    _scheduler = std::make_unique<Tarn::Shared::MainLoopScheduler>();
    _previousScheduler = Tarn::Shared::MainLoopScheduler::SetCurrent(_scheduler.get());

    // Baseline for the first delta, so time spent in this constructor is not counted as frame
    // time.
    _lastNow = _backend->NowSeconds();
}

// Shutdown() does the orderly part and does nothing if it already ran. The static pointers are
// cleared last, so code run while the scenes, routines and systems are destroyed can still reach
// Runtime::Current().
Runtime::~Runtime() {
    Guarded("Engine shutdown failed", [this] { Shutdown(); });
    _scenes->DropPendingLoad();
    _lifecycle.reset();
    _routines.Clear();
    _systems.clear();
    _pendingSystems.clear();
    // The previous scheduler is put back before ours is destroyed, so the current-scheduler
    // pointer never refers to a dead one.
    Tarn::Shared::MainLoopScheduler::SetCurrent(_previousScheduler);
    _scheduler.reset();
    if (_sinkInstalled)
        PlatformLog::SetSink(std::move(_previousSink));
    SceneLoader::SetCurrent(nullptr);
    Lifecycle::SetCurrent(nullptr);
    ObjectRegistry::SetCurrent(nullptr);
    _current = nullptr;
}

Runtime& Runtime::Current() {
    if (!_current)
        ThrowNoEngineRunning();
    return *_current;
}

void Runtime::InstallLogSink() {
    std::filesystem::path file;
    if (_options.WriteLogFile)
        file = _dataPath / "Player.log";
    // The sink forwards to whatever was installed before it (with nothing
    // installed, PlatformLog::Sink() is the built-in standard-error sink).
    auto previous = PlatformLog::SetSink(nullptr);
    // The previous sink has just been taken out, so PlatformLog::Sink() yields the built-in one
    // here and not the sink being forwarded to.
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
    // The sequence number breaks ties between equal orders. Systems added with orders 10, 0, 10
    // are called second, first, third.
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
    // Entries own their systems, so erasing one destroys it and the caller's reference is dead
    // afterwards.
    std::erase_if(_systems, [&](const SystemEntry& e) { return e.System.get() == &system; });
    std::erase_if(_pendingSystems, [&](const SystemEntry& e) { return e.System.get() == &system; });
}

// Each call is guarded on its own, so a throwing system does not cost the later ones their turn.
// The message is built by a callable that names the current phase; outside a frame, as in
// Shutdown(), that is "Idle".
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
    // Taken before the push, so it is the index the new notice will get. A second call before
    // delivery moves the mark to the later notice.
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
    // Resets the phase even when a step throws. Otherwise InFrame() would stay true, and later
    // calls to Frame(), RemoveSystem() and Shutdown() would be refused.
    struct PhaseReset {
        Runtime* self;
        ~PhaseReset() { self->_phase = FramePhase::Idle; }
    } reset{this};

    _phase = FramePhase::PlatformEvents;
    PlatformEventsPhase();

    // Must follow the platform events: a headless backend moves its clock in BeginFrame, so
    // reading the time earlier would give a delta one frame late.
    AdvanceTime();

    _phase = FramePhase::FixedSteps;
    FixedStepsPhase();

    _phase = FramePhase::Start;
    _lifecycle->RunStart();

    _phase = FramePhase::Update;
    _lifecycle->RunUpdate();
    ForEachSystem([](IEngineSystem& s) { s.AfterUpdate(); });

    _phase = FramePhase::Routines;
    _routines.Advance(_time, [this](ObjectId owner) { return _registry.Find(owner) != nullptr; });
    Guarded("Exception in a task resumed by the main loop", [this] { _scheduler->RunPass(); });

    _phase = FramePhase::LateUpdate;
    _lifecycle->RunLateUpdate();
    // Read once, so each system gets the same delta even if one of them changes the time state.
    float dt = _time.DeltaTime;
    ForEachSystem([dt](IEngineSystem& s) { s.LateFrame(dt); });

    _phase = FramePhase::Render;
    ForEachSystem([](IEngineSystem& s) { s.Render(); });
    Guarded("Exception while presenting the frame", [this] { _backend->Present(*this); });

    _phase = FramePhase::EndOfFrame;
    EndOfFramePhase();
}

// The frame that handles the quit still counts: a quit requested during the third frame makes this
// return 3. After a quit it returns 0 without running a frame.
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
    // Taking the whole queue first means a notice posted by a handler below waits for the next
    // frame and does not change the list being walked.
    notices.swap(_focusNotices);
    std::optional<std::size_t> initial = std::exchange(_initialFocusNotice, std::nullopt);
    for (std::size_t i = 0; i < notices.size(); ++i) {
        const bool focus = notices[i];
        // Repeats of the current state are dropped, except the initial notice. _hasFocus starts as
        // true, so an initial true would otherwise never be delivered. With no initial notice the
        // optional is empty and differs from any index.
        if (focus == _hasFocus && initial != i)
            continue;
        _hasFocus = focus;
        _lifecycle->NotifyEnabledComponents("OnApplicationFocus",
                                            [focus](Component& c) { c.OnApplicationFocus(focus); });
        Guarded("Exception in a focus listener", [&] { _focusChanged.Invoke(focus); });
        ForEachSystem([focus](IEngineSystem& s) { s.OnFocusChanged(focus); });
        // Runs after the handlers, so settings they change on losing focus are part of this flush.
        if (!focus)
            FlushSettings("focus lost");
    }
    ForEachSystem([](IEngineSystem& s) { s.BeforeFrame(); });
}

// Turns the backend clock into this frame's deltas. Only game time is clamped and scaled: after a
// 2 s stall with a maximum of 0.1 and a scale of 0.5, UnscaledDeltaTime is 2 and DeltaTime is
// 0.05.
void Runtime::AdvanceTime() {
    double now = _backend->NowSeconds();
    double real = now - _lastNow;
    _lastNow = now;
    // Written as a negation so that NaN, as well as a clock that stood still or went back, gives
    // 0.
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

// Spends the accumulated game time in whole steps and carries the rest over. With a step of 0.02,
// an accumulator of 0.05 runs two steps and leaves 0.01 for the next frame. A frame may run no
// step at all.
void Runtime::FixedStepsPhase() {
    const double step = _time.FixedDeltaTime;
    // A small tolerance keeps rounding from dropping a step when the frame
    // time is a whole multiple of the fixed step.
    while (_time.FixedAccumulator + 1e-9 >= step) {
        _time.FixedAccumulator -= step;
        _time.FixedTime += step;
        _time.InFixedStep = true;
        _lifecycle->RunFixedUpdate();
        float dt = _time.FixedDeltaTime;
        ForEachSystem([dt](IEngineSystem& s) { s.FixedStep(dt); });
        _time.InFixedStep = false;
    }
    // A step taken within the tolerance can leave a tiny negative remainder, which is dropped
    // here.
    if (_time.FixedAccumulator < 0)
        _time.FixedAccumulator = 0;
}

void Runtime::EndOfFramePhase() {
    ForEachSystem([](IEngineSystem& s) { s.EndOfFrame(); });
    _lifecycle->FlushDestroyed();
    _scenes->ProcessPendingLoad();
    // A second pass, for objects queued for destruction while the pending load was processed.
    _lifecycle->FlushDestroyed();
    _lifecycle->PruneHookLists();
    if (!_pendingSystems.empty()) {
        auto pending = std::move(_pendingSystems);
        _pendingSystems.clear();
        // AddSystemImpl() would queue the systems again while InFrame() is true, so the phase is
        // Idle for this loop. Each entry gets a new sequence number, in the order the systems were
        // added.
        _phase = FramePhase::Idle;
        for (auto& entry : pending)
            AddSystemImpl(std::move(entry.System), entry.Order);
        _phase = FramePhase::EndOfFrame;
    }
    // Handled after the scene swap, so the quit notices go to the components loaded by then.
    if (_quitRequested && !_hasQuit)
        HandleQuit();
    // A failed write keeps its changes pending; the store reports it.
    Guarded("Settings flush failed", [this] { _settings->FlushIfDue(_backend->NowSeconds()); });
}

void Runtime::HandleQuit() {
    // Set before the notices, so a later Shutdown() does not send them again and Run() stops after
    // this frame.
    _hasQuit = true;
    _lifecycle->NotifyEnabledComponents("OnApplicationQuit",
                                        [](Component& c) { c.OnApplicationQuit(); });
    Guarded("Exception in a quit listener", [this] { _quitting.Invoke(); });
    ForEachSystem([](IEngineSystem& s) { s.OnQuit(); });
    FlushSettings("quit");
}

// Sends the quit notices if no frame did, then unloads the active scene before the persistent one.
// A call inside a frame throws before anything changes, so it can be repeated between frames.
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
    // Dropped first, so a load still under way is not left behind once the scenes are gone.
    _scenes->DropPendingLoad();
    _scenes->Unload(_lifecycle->ActiveScene());
    _scenes->Unload(_lifecycle->PersistentScene());
    _lifecycle->ClearQueues();
    // The last chance to save: this one waits, briefly, for a busy database.
    FlushSettings("shutdown", ISettingsStore::ExitWaitSeconds);
}

void Runtime::FlushSettings(const char* why, double maxWaitSeconds) {
    if (!_settings || !_settings->HasUnsavedChanges())
        return;
    // A failed flush keeps its changes pending; the store reports it (once).
    Guarded([why] { return std::string("Settings flush (") + why + ") failed"; },
            [&] {
                // A positive wait selects the exit flush with its time limit; the default of 0,
                // used on focus loss and quit, takes the ordinary flush.
                if (maxWaitSeconds > 0)
                    _settings->FlushAtExit(maxWaitSeconds);
                else
                    _settings->Flush();
            });
}

// ---------------------------------------------------------------------------
// Scenes

void Runtime::LoadSceneNow(int buildIndex) {
    // Checked before the loader is called, so a refused call leaves the active scene and any
    // pending load as they were.
    if (InFrame())
        throw InvalidOperationException(
            "LoadSceneNow cannot run inside a frame (the frame is walking the scene); use "
            "SceneManager::LoadScene, which replaces the scene at the end of the frame");
    _scenes->LoadNow(buildIndex);
}

}  // namespace Engine
