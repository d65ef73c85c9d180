#include "game/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "config/ConfigError.h"
#include "config/GameContent.h"
#include "engine/app/DataFolderLock.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/SdlAudioOutput.h"
#include "engine/backend/SdlBackend.h"
#include "engine/backend/SdlWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/HeadlessBackend.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/ui/InteractionSystems.h"
#include "engine/vehicle/DriveReplay.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/time/Clock.h"
#include "foundation/util/QuotedText.h"
#include "foundation/util/TextFile.h"
#include "game/AutoPresser.h"
#include "game/Autopilot.h"
#include "game/BootScreens.h"
#include "game/GameScenes.h"
#include "game/LevelRunReport.h"
#include "game/LevelRunWatch.h"
#include "game/PoseHash.h"
#include "game/LevelScreenNames.h"
#include "game/QuitSignals.h"
#include "game/ScreenshotPlan.h"
#include "game/ServicesConfig.h"
#include "level/GameManager.h"
#include "meta/review/ReviewPopupScreen.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdScreens.h"
#include "sdk/analytics/RecordingAnalyticsBackend.h"

using namespace Engine;

namespace {

// One error line for the player; control characters in it are escaped, so
// it stays one whole line.
void ErrorLine(const std::string& text) {
    std::fprintf(stderr, "curbside: %s\n", Tarn::Shared::Printable(text).c_str());
}

}  // namespace

int GameApp::Run() {
    // SIGINT and SIGTERM quit the run as the player would; installed before
    // the window so that video does not take them over.
    QuitSignals quitSignals;
    std::shared_ptr<const GameContent> content;
    std::shared_ptr<ServicesConfig> services;
    try {
        auto dir = _cl.ContentDir.empty() ? GameContent::DefaultContentDir()
                                          : std::filesystem::path(_cl.ContentDir);
        content = std::make_shared<GameContent>(GameContent::Load(dir));
        services = std::make_shared<ServicesConfig>(ServicesConfig::Load(dir));
    } catch (const ServicesConfigError& e) {
        std::fprintf(stderr, "curbside: %s\n", e.what());
        return 1;
    } catch (const ConfigError& e) {
        ErrorLine(e.what());
        return 1;
    } catch (const std::exception& e) {
        ErrorLine(std::string("cannot read the content: ") + e.what());
        return 1;
    }
    const int levelCount = static_cast<int>(content->Config.Levels.size());
    if (_cl.Level && *_cl.Level > levelCount) {
        std::fprintf(stderr, "curbside: --level %d: there are %d levels\n", *_cl.Level, levelCount);
        return 2;
    }
    if (_cl.Levels && _cl.Levels->Last > levelCount) {
        std::fprintf(stderr, "curbside: --levels %d-%d: there are %d levels\n", _cl.Levels->First,
                     _cl.Levels->Last, levelCount);
        return 2;
    }

    // Headless runs keep a manual clock that moves one fixed frame at a time,
    // so they are repeatable and run as fast as the machine allows.
    std::shared_ptr<Tarn::Shared::ManualClock> clock;
    std::optional<Tarn::Shared::ScopedClock> scopedClock;
    std::unique_ptr<IPlatformBackend> backend;
    std::unique_ptr<SdlWindow> pictureWindow;
    SdlWindow* window = nullptr;
    WindowOptions windowOptions;
    windowOptions.Width = _cl.Width;
    windowOptions.Height = _cl.Height;
    windowOptions.Offscreen = _cl.Offscreen;
    try {
        if (_cl.Headless) {
            clock = std::make_shared<Tarn::Shared::ManualClock>(Tarn::Shared::Clock::UtcNow());
            scopedClock.emplace(clock);
            backend = std::make_unique<HeadlessBackend>(clock, 1.0 / 60.0);
            if (!_cl.Screenshots.empty() || _cl.Offscreen) {
                // Pictures of a headless run come from an offscreen buffer;
                // with --offscreen every frame is drawn there (to measure it).
                windowOptions.Offscreen = true;
                pictureWindow = std::make_unique<SdlWindow>(windowOptions);
                window = pictureWindow.get();
            }
        } else {
            auto sdl = std::make_unique<SdlBackend>(windowOptions);
            window = &sdl->Window();
            backend = std::move(sdl);
        }
    } catch (const NoDisplayError& e) {
        ErrorLine(std::string(e.what()) + "; use --headless or --offscreen to run without one");
        return 1;
    } catch (const std::exception& e) {
        ErrorLine(std::string("cannot open a window: ") + e.what());
        return 1;
    }

    EngineOptions options;
    options.RandomSeed = _cl.Seed;     // none: a random one, told in the summary line
    options.DataFolder = _cl.DataDir;  // empty: $XDG_DATA_HOME/Curbside
    // A headless run keeps its settings in memory unless it was given a data
    // folder, so tests and benchmarks never touch the player's progress.
    options.PersistSettings = !_cl.Headless || !_cl.DataDir.empty();
    options.CreateDataFolder = options.PersistSettings;
    std::optional<Runtime> started;
    try {
        started.emplace(std::move(backend), options);
    } catch (const DataFolderInUseError& e) {
        std::fprintf(stderr, "%s\n", e.what());  // another game uses this data folder
        return 1;
    }
    Runtime& runtime = *started;
    InstallInteractionSystems(runtime);  // input, UI, tweens, audio state
    PhysicsSystem::Install(runtime);
    if (_cl.NoAds)
        services->Ads.SetFillRate(0);
    Sdk::Ads::AdNetwork::Install(runtime, services->Ads);
    auto& input = InputSystem::Current();
    if (!_cl.InputScript.empty()) {
        const std::string shown = Tarn::Shared::QuotedIfNeeded(_cl.InputScript);
        try {
            input.SetScript(ScriptedInput::Parse(Tarn::Shared::ReadTextFile(_cl.InputScript)));
        } catch (const Tarn::Shared::ArgumentException& e) {
            ErrorLine("--input " + shown + ": " + e.BareMessage());
            return 2;
        } catch (const std::exception& e) {
            ErrorLine("--input " + shown + ": " + e.what());
            return 2;
        }
    }
    if (!_cl.RecordInput.empty()) {
        input.StartRecording();
    }
    if (!_cl.Headless) {
        // Sound in a window; without a sound device the game goes on silent.
        if (auto output = SdlAudioOutput::Open()) {
            AudioSystem::Current().SetBackend(std::move(output));
        }
    }
    if (window) {
        RenderSystemOptions renderOptions;
        renderOptions.DrawEveryFrame = !_cl.Headless || _cl.Offscreen;
        RenderSystem::Install(runtime, *window, renderOptions);
    }

    // Every run boots: the services host decides between the privacy panel,
    // the menu and the first level. --level plays its level once booted.
    BootScene::Settings boot;
    boot.Services = services;
    // A headless run without a data folder keeps analytics in memory, as it
    // keeps its settings; otherwise they go to analytics.db in the data folder.
    if (!options.PersistSettings)
        boot.AnalyticsBackend = std::make_shared<Sdk::RecordingAnalyticsBackend>();
    const std::optional<int> firstLevel = _cl.Levels ? _cl.Levels->First : _cl.Level;
    // The run's last level (0-based) when it plays several.
    const std::optional<int> lastLevel =
        _cl.Levels ? std::optional<int>(_cl.Levels->Last - 1) : std::nullopt;
    if (firstLevel) {
        GameManager::DeveloperLevel = *firstLevel - 1;
        GameManager::DeveloperLastLevel = lastLevel;
        boot.StartSceneOverride = content->Config.Levels[*firstLevel - 1].SceneIndex;
    }
    GameScenes::Register(runtime, content, boot);
    runtime.LoadSceneNow(GameScenes::BootSceneIndex);

    GameObject& tools = GameObject::Create("RunTools");
    DontDestroyOnLoad(tools);
    if (_cl.Autopilot)
        tools.AddComponent<Autopilot>();
    // The autopilot gets past every screen that blocks a run, as a player
    // would: a test ad's close, the review prompt's "no" (and no feedback),
    // the story's start, the first level's tutorial, a tap inside the brake
    // tutorial's dismiss area; it declines the rewarded-ad offer and goes on
    // to the next level of a run of levels, once for each level.
    if (_cl.Autopilot) {
        auto& presser = tools.AddComponent<AutoPresser>(std::vector<std::string>{
            std::string(BootScreenNames::Accept), Sdk::Ads::AdWidgetNames::Close,
            std::string(Tarn::Services::ReviewPopupNames::LikeNo),
            std::string(Tarn::Services::ReviewPopupNames::FeedbackNo), LevelScreenNames::StoryStart,
            LevelScreenNames::TutorialDismiss});
        presser.AddTap(LevelScreenNames::BrakeTutorialDismissArea);
        if (lastLevel)
            presser.Add(LevelScreenNames::NextLevel,
                        [last = *lastLevel] {
                            return GameManager::IsLevelComplete && GameManager::CurrentLevel < last;
                        },
                        /*once=*/true);
    } else if (_cl.AcceptPrivacy)
        tools.AddComponent<AutoPresser>(
            std::vector<std::string>{std::string(BootScreenNames::Accept)});
    if (!_cl.Screenshots.empty())
        tools.AddComponent<ScreenshotPlan>(_cl.Screenshots);
    if (_cl.PoseHash)
        tools.AddComponent<PoseHash>();
    // Replays and recordings follow each player car's drive step by step
    // (the autopilot's too), whatever the frame rate.
    if (!_cl.InputScript.empty() || !_cl.RecordInput.empty())
        tools.AddComponent<DriveReplay>();

    auto finish = [&](int code) {
        if (!_cl.RecordInput.empty()) {
            if (auto recorded = input.StopRecording()) {
                if (recorded->Empty())
                    std::fprintf(stderr,
                                 "curbside: --record: the run had no input and no drive; '%s' "
                                 "is empty\n",
                                 _cl.RecordInput.c_str());
                std::ofstream out(_cl.RecordInput);
                out << recorded->ToText();
                out.close();
                // A recording that did not reach its file is lost: say so.
                if (!out) {
                    std::fprintf(stderr, "curbside: --record: cannot write '%s'\n",
                                 _cl.RecordInput.c_str());
                    return code == 0 ? 1 : code;
                }
            }
        }
        return code;
    };
    auto timeUp = [&] {
        return (_cl.QuitAfterSeconds > 0 &&
                Time::UnscaledTimeSinceStart() >= _cl.QuitAfterSeconds) ||
               (_cl.Frames > 0 && Time::FrameCount() >= _cl.Frames);
    };
    auto* plan = tools.GetComponent<ScreenshotPlan>();
    // The exit status: a run a signal ended says so; a picture asked for but
    // not written fails the run, one line for each.
    auto outcome = [&](int code) {
        if (int signal = QuitSignals::Received())
            code = QuitSignals::ExitCode(signal);
        if (plan) {
            auto problems = plan->Problems();
            for (const auto& problem : problems)
                ErrorLine(problem);
            if (!problems.empty() && code == 0)
                code = 1;
        }
        return finish(code);
    };
    auto summary = [&] {
        auto report = LevelRunReport::Read(GameManager::CurrentLevel);
        report.Seed = runtime.RandomSeed();
        return report;
    };
    LevelRunWatch levels(lastLevel, runtime.RandomSeed());
    auto printLine = [](const std::string& line) {
        std::puts(line.c_str());
        std::fflush(stdout);
    };
    if (!_cl.Headless) {
        // A window prints the summary line each time a level is complete.
        // The autopilot's run of levels ends after its last level, or with
        // a failing exit at a level that is lost.
        int code = 0;
        while (!runtime.HasQuit()) {
            runtime.Frame();
            if (auto line = levels.AfterFrame(Time::UnscaledTimeSinceStart()))
                printLine(*line);
            if (lastLevel && _cl.Autopilot && !runtime.IsQuitRequested()) {
                if (levels.Finished() && (!plan || plan->Done())) {
                    runtime.RequestQuit();
                } else if (levels.Failed()) {
                    if (auto line = levels.Unfinished())
                        printLine(*line);
                    code = 1;
                    runtime.RequestQuit();
                }
            }
            if (timeUp() || QuitSignals::Received())
                runtime.RequestQuit();
        }
        return outcome(code);
    }
    // Headless: run until the level is complete and the pictures are taken,
    // or until a limit (--time-limit, --frames, --quit-after) has passed: the
    // limits end the run even while pictures are still due. The time limit
    // counts the whole run in unscaled time, boot and screens included, so
    // no screen that stops game time holds a run for ever.
    auto played = [] { return Time::UnscaledTimeSinceStart(); };
    std::optional<LevelRunReport> completed;
    std::vector<double> frameMicros;
    auto runStart = std::chrono::steady_clock::now();
    while (!runtime.HasQuit()) {
        auto frameStart = std::chrono::steady_clock::now();
        runtime.Frame();
        frameMicros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - frameStart)
                .count());
        if (QuitSignals::Received() && !runtime.IsQuitRequested())
            runtime.RequestQuit();
        bool picturesDone = !plan || plan->Done();
        if (lastLevel) {
            // A run of levels: one line per level as it is complete, and
            // each level has the time limit to itself.
            if (auto line = levels.AfterFrame(played()))
                printLine(*line);
            if (levels.Finished() && picturesDone)
                break;
            if ((_cl.Autopilot && levels.Failed()) ||
                levels.LevelSeconds(played()) > _cl.TimeLimitSeconds || timeUp())
                break;
            continue;
        }
        // The level's figures as they were when it was completed: a run
        // that goes on for its pictures does not lengthen the level's time.
        if (GameManager::IsLevelComplete && !completed)
            completed = summary();
        if (GameManager::IsLevelComplete && picturesDone) {
            break;
        }
        // A lost level ends an autopilot run: it cannot be completed now.
        if (played() > _cl.TimeLimitSeconds || timeUp() ||
            (_cl.Autopilot && GameManager::isGameover)) {
            break;
        }
    }
    _profile.Frames = frameMicros.size();
    _profile.GameSeconds = Time::TimeSinceStart();
    _profile.WallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
    if (!frameMicros.empty()) {
        std::sort(frameMicros.begin(), frameMicros.end());
        auto at = [&](double q) {
            return frameMicros[std::min(
                frameMicros.size() - 1,
                static_cast<std::size_t>(q * static_cast<double>(frameMicros.size())))];
        };
        _profile.P50Micros = at(0.50);
        _profile.P99Micros = at(0.99);
        _profile.MaxMicros = frameMicros.back();
    }
    if (lastLevel) {
        if (auto line = levels.Unfinished())
            printLine(*line);
        return outcome(_cl.Autopilot && !levels.Finished() ? 1 : 0);
    }
    auto report = completed ? *completed : summary();
    std::puts(report.SummaryLine().c_str());
    // An autopilot run is a check that the level can be finished.
    return outcome(_cl.Autopilot && !report.Complete ? 1 : 0);
}
