#include "game/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "config/ConfigError.h"
#include "config/GameContent.h"
#include "engine/app/DataFolderLock.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/GlDriverPreload.h"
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
#include "engine/render/UiFontAtlas.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/setup/InteractionSystems.h"
#include "engine/vehicle/DriveReplay.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/time/BootStages.h"
#include "foundation/time/Clock.h"
#include "foundation/util/QuotedText.h"
#include "foundation/util/TextFile.h"
#include "game/AutoPresser.h"
#include "game/Autopilot.h"
#include "game/BootScreens.h"
#include "game/GameScenes.h"
#include "game/LevelRunReport.h"
#include "game/LevelRunWatch.h"
#include "game/LevelScreenNames.h"
#include "game/PoseHash.h"
#include "game/QuitSignals.h"
#include "game/ScreenshotPlan.h"
#include "game/ServicesConfig.h"
#include "level/GameManager.h"
#include "level/ProcessWideValues.h"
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

// What one run holds, in the order it is made (and unmade in reverse): the
// content, the clock of a headless run, the platform and picture window, and
// the engine running on them.
struct GameApp::Session {
    std::shared_ptr<const GameContent> Content;
    std::shared_ptr<ServicesConfig> Services;
    // Headless runs keep a manual clock that moves one fixed frame at a time,
    // so they are repeatable and run as fast as the machine allows.
    std::shared_ptr<Tarn::Shared::ManualClock> Clock;
    std::optional<Tarn::Shared::ScopedClock> ScopedClock;
    std::unique_ptr<IPlatformBackend> Backend;
    std::unique_ptr<SdlWindow> PictureWindow;
    SdlWindow* Window = nullptr;
    EngineOptions Options;
    std::optional<Runtime> Engine;
    // The UI's glyph atlas, made on a helper thread while the window opens.
    std::shared_ptr<std::future<std::unique_ptr<UiFontAtlas>>> Fonts;
    // The run's last level (0-based) when it plays several.
    std::optional<int> LastLevel;
    ScreenshotPlan* Plan = nullptr;
    InputSystem* Input = nullptr;
};

GameApp::GameApp(CommandLine commandLine) : _cl(std::move(commandLine)) {}
GameApp::~GameApp() = default;

int GameApp::Run() {
    // SIGINT and SIGTERM quit the run as the player would; installed before
    // the window so that video does not take them over.
    QuitSignals quitSignals;
    // The game's process-wide values start clean for each run, and are left
    // clean after it, so a second run in one process plays its own level.
    struct CleanValues {
        CleanValues() { ProcessWideValues::Clear(); }
        ~CleanValues() { ProcessWideValues::Clear(); }
    } cleanValues;
    using Tarn::Shared::BootStages;
    BootStages::Mark("run");
    // A window's GL driver loads on a helper thread from here on, beside the
    // content's loading and video's start; the window waits for it.
    struct DriverPreload {
        explicit DriverPreload(bool windowed) {
            if (windowed)
                GlDriverPreload::Start();
        }
        ~DriverPreload() { GlDriverPreload::Finish(); }
    } driverPreload(!_cl.Headless && !_cl.Offscreen);  // an offscreen window goes through EGL
    Session run;
    if (auto failed = LoadContent(run))
        return *failed;
    BootStages::Mark("content");
    ChooseOptions(run);
    PrepareFonts(run);
    if (auto failed = CreateBackend(run))
        return *failed;
    BootStages::Mark("window");
    if (auto failed = ConfigureRuntime(run))
        return *failed;
    BootStages::Mark("engine");
    if (auto failed = LoadInput(run))
        return *failed;
    StartOutput(run);
    BootStages::Mark("renderer");
    BootGame(run);
    BootStages::Mark("boot scene");
    AddRunTools(run);
    return _cl.Headless ? RunHeadless(run) : RunWindowed(run);
}

std::optional<int> GameApp::LoadContent(Session& run) const {
    try {
        auto dir = _cl.ContentDir.empty() ? GameContent::DefaultContentDir()
                                          : std::filesystem::path(_cl.ContentDir);
        run.Content = std::make_shared<GameContent>(GameContent::Load(dir));
        run.Services = std::make_shared<ServicesConfig>(ServicesConfig::Load(dir));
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
    const int levelCount = static_cast<int>(run.Content->Config.Levels.size());
    if (_cl.Level && *_cl.Level > levelCount) {
        std::fprintf(stderr, "curbside: --level %d: there are %d levels\n", *_cl.Level, levelCount);
        return 2;
    }
    if (_cl.Levels && _cl.Levels->Last > levelCount) {
        std::fprintf(stderr, "curbside: --levels %d-%d: there are %d levels\n", _cl.Levels->First,
                     _cl.Levels->Last, levelCount);
        return 2;
    }
    return std::nullopt;
}

std::optional<int> GameApp::CreateBackend(Session& run) const {
    WindowOptions windowOptions;
    windowOptions.Width = _cl.Width;
    windowOptions.Height = _cl.Height;
    windowOptions.Offscreen = _cl.Offscreen;
    try {
        if (_cl.Headless) {
            run.Clock = std::make_shared<Tarn::Shared::ManualClock>(Tarn::Shared::Clock::UtcNow());
            run.ScopedClock.emplace(run.Clock);
            run.Backend = std::make_unique<HeadlessBackend>(run.Clock, 1.0 / 60.0);
            if (!_cl.Screenshots.empty() || _cl.Offscreen) {
                // Pictures of a headless run come from an offscreen buffer;
                // with --offscreen every frame is drawn there (to measure it).
                windowOptions.Offscreen = true;
                run.PictureWindow = std::make_unique<SdlWindow>(windowOptions);
                run.Window = run.PictureWindow.get();
            }
        } else {
            auto sdl = std::make_unique<SdlBackend>(windowOptions);
            run.Window = &sdl->Window();
            run.Backend = std::move(sdl);
        }
    } catch (const NoDisplayError& e) {
        ErrorLine(std::string(e.what()) + "; use --headless or --offscreen to run without one");
        return 1;
    } catch (const std::exception& e) {
        ErrorLine(std::string("cannot open a window: ") + e.what());
        return 1;
    }
    return std::nullopt;
}

void GameApp::ChooseOptions(Session& run) const {
    EngineOptions& options = run.Options;
    options.RandomSeed = _cl.Seed;     // none: a random one, told in the summary line
    options.DataFolder = _cl.DataDir;  // empty: $XDG_DATA_HOME/Curbside
    // A headless run keeps its settings in memory unless it was given a data
    // folder, so tests and benchmarks never touch the player's progress.
    options.PersistSettings = !_cl.Headless || !_cl.DataDir.empty();
    options.CreateDataFolder = options.PersistSettings;
}

void GameApp::PrepareFonts(Session& run) const {
    // Only a run that draws needs the glyph atlas; making it (reading a cached
    // one, or rasterising the fonts on a first run) needs no window, so it
    // goes on beside the window's opening instead of after it.
    const bool draws = !_cl.Headless || !_cl.Screenshots.empty() || _cl.Offscreen;
    if (!draws)
        return;
    std::filesystem::path cache;
    // The glyph atlas is kept in the data folder when the run has one.
    if (run.Options.PersistSettings)
        cache = Runtime::DataPathFor(run.Options) / "glyph-atlas.bin";
    run.Fonts = std::make_shared<std::future<std::unique_ptr<UiFontAtlas>>>(
        UiFontAtlas::PrepareInBackground(RenderSystemOptions{}.FontFolder, std::move(cache)));
}

std::optional<int> GameApp::ConfigureRuntime(Session& run) const {
    EngineOptions& options = run.Options;
    try {
        run.Engine.emplace(std::move(run.Backend), options);
    } catch (const DataFolderInUseError& e) {
        std::fprintf(stderr, "%s\n", e.what());  // another game uses this data folder
        return 1;
    }
    Runtime& runtime = *run.Engine;
    InstallInteractionSystems(runtime);  // input, UI, tweens, audio state
    PhysicsSystem::Install(runtime);
    if (_cl.NoAds)
        run.Services->Ads.SetFillRate(0);
    Sdk::Ads::AdNetwork::Install(runtime, run.Services->Ads);
    return std::nullopt;
}

std::optional<int> GameApp::LoadInput(Session& run) const {
    auto& input = InputSystem::Current();
    run.Input = &input;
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
    return std::nullopt;
}

void GameApp::StartOutput(Session& run) const {
    // Sound in a window starts after the first frame (StartSound): opening
    // the device can take a tenth of a second, and the loading screen needs
    // none.
    if (run.Window) {
        RenderSystemOptions renderOptions;
        renderOptions.DrawEveryFrame = !_cl.Headless || _cl.Offscreen;
        if (run.Fonts)
            renderOptions.Fonts = [fonts = std::move(run.Fonts)] { return fonts->get(); };
        // The driver's linked shaders are kept in the data folder, as the
        // glyph atlas is: a later run loads them instead of compiling.
        if (run.Options.PersistSettings)
            renderOptions.ProgramCache = Runtime::DataPathFor(run.Options) / "gl-programs";
        RenderSystem::Install(*run.Engine, *run.Window, renderOptions);
    }
}

void GameApp::StartSound() {
    // Without a sound device the game goes on silent. Sounds started before
    // the output is there start on it where they are.
    if (auto output = SdlAudioOutput::Open())
        AudioSystem::Current().SetBackend(std::move(output));
}

void GameApp::BootGame(Session& run) const {
    // Every run boots: the services host decides between the privacy panel,
    // the menu and the first level. --level plays its level once booted.
    BootScene::Settings boot;
    boot.Services = run.Services;
    // A headless run without a data folder keeps analytics in memory, as it
    // keeps its settings; otherwise they go to analytics.db in the data folder.
    if (!run.Options.PersistSettings)
        boot.AnalyticsBackend = std::make_shared<Sdk::RecordingAnalyticsBackend>();
    const std::optional<int> firstLevel = _cl.Levels ? _cl.Levels->First : _cl.Level;
    run.LastLevel = _cl.Levels ? std::optional<int>(_cl.Levels->Last - 1) : std::nullopt;
    if (firstLevel) {
        GameManager::DeveloperLevel = *firstLevel - 1;
        GameManager::DeveloperLastLevel = run.LastLevel;
        boot.StartSceneOverride = run.Content->Config.Levels[*firstLevel - 1].SceneIndex;
    }
    GameScenes::Register(*run.Engine, run.Content, boot);
    run.Engine->LoadSceneNow(GameScenes::BootSceneIndex);
}

void GameApp::AddRunTools(Session& run) const {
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
        if (run.LastLevel)
            presser.Add(
                LevelScreenNames::NextLevel,
                [last = *run.LastLevel] {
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
    run.Plan = tools.GetComponent<ScreenshotPlan>();
}

int GameApp::RunWindowed(Session& run) {
    // A window prints the summary line each time a level is complete.
    // The autopilot's run of levels ends after its last level, or with
    // a failing exit at a level that is lost.
    Runtime& runtime = *run.Engine;
    LevelRunWatch levels(run.LastLevel, runtime.RandomSeed());
    int code = 0;
    auto runStart = std::chrono::steady_clock::now();
    bool soundStarted = false;
    while (!runtime.HasQuit()) {
        TimedFrame(run);
        if (!soundStarted) {
            StartSound();
            soundStarted = true;
        }
        if (auto line = levels.AfterFrame(Time::UnscaledTimeSinceStart()))
            PrintLine(*line);
        if (run.LastLevel && _cl.Autopilot && !runtime.IsQuitRequested()) {
            if (levels.Finished() && (!run.Plan || run.Plan->Done())) {
                runtime.RequestQuit();
            } else if (levels.Failed()) {
                if (auto line = levels.Unfinished())
                    PrintLine(*line);
                code = 1;
                runtime.RequestQuit();
            }
        }
        if (TimeUp() || QuitSignals::Received())
            runtime.RequestQuit();
    }
    FinishProfile(runStart);
    return Outcome(run, code);
}

int GameApp::RunHeadless(Session& run) {
    // Run until the level is complete and the pictures are taken, or until a
    // limit (--time-limit, --frames, --quit-after) has passed: the limits end
    // the run even while pictures are still due. The time limit counts the
    // whole run in unscaled time, boot and screens included, so no screen
    // that stops game time holds a run for ever.
    Runtime& runtime = *run.Engine;
    LevelRunWatch levels(run.LastLevel, runtime.RandomSeed());
    auto played = [] { return Time::UnscaledTimeSinceStart(); };
    std::optional<LevelRunReport> completed;
    auto runStart = std::chrono::steady_clock::now();
    while (!runtime.HasQuit()) {
        TimedFrame(run);
        if (QuitSignals::Received() && !runtime.IsQuitRequested())
            runtime.RequestQuit();
        bool picturesDone = !run.Plan || run.Plan->Done();
        if (run.LastLevel) {
            // A run of levels: one line per level as it is complete, and
            // each level has the time limit to itself.
            if (auto line = levels.AfterFrame(played()))
                PrintLine(*line);
            if (levels.Finished() && picturesDone)
                break;
            if ((_cl.Autopilot && levels.Failed()) ||
                levels.LevelSeconds(played()) > _cl.TimeLimitSeconds || TimeUp())
                break;
            continue;
        }
        // The level's figures as they were when it was completed: a run
        // that goes on for its pictures does not lengthen the level's time.
        if (GameManager::IsLevelComplete && !completed)
            completed = Summary(run);
        if (GameManager::IsLevelComplete && picturesDone) {
            break;
        }
        // A lost level ends an autopilot run: it cannot be completed now.
        if (played() > _cl.TimeLimitSeconds || TimeUp() ||
            (_cl.Autopilot && GameManager::isGameover)) {
            break;
        }
    }
    FinishProfile(runStart);
    if (run.LastLevel) {
        if (auto line = levels.Unfinished())
            PrintLine(*line);
        return Outcome(run, _cl.Autopilot && !levels.Finished() ? 1 : 0);
    }
    auto report = completed ? *completed : Summary(run);
    std::puts(report.SummaryLine().c_str());
    // An autopilot run is a check that the level can be finished.
    return Outcome(run, _cl.Autopilot && !report.Complete ? 1 : 0);
}

bool GameApp::TimeUp() const {
    return (_cl.QuitAfterSeconds > 0 && Time::UnscaledTimeSinceStart() >= _cl.QuitAfterSeconds) ||
           (_cl.Frames > 0 && Time::FrameCount() >= _cl.Frames);
}

LevelRunReport GameApp::Summary(Session& run) {
    auto report = LevelRunReport::Read(GameManager::CurrentLevel);
    report.Seed = run.Engine->RandomSeed();
    return report;
}

void GameApp::PrintLine(const std::string& line) {
    std::puts(line.c_str());
    std::fflush(stdout);
}

void GameApp::TimedFrame(Session& run) {
    auto* render = RenderSystem::TryCurrent();
    const std::uint64_t drawnBefore = render ? render->FramesDrawn() : 0;
    auto frameStart = std::chrono::steady_clock::now();
    run.Engine->Frame();
    if (Time::FrameCount() == 1)
        Tarn::Shared::BootStages::Mark("first frame");
    RunProfile::Frame frame;
    frame.Micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - frameStart)
            .count();
    if (render && render->FramesDrawn() != drawnBefore) {
        frame.Drawn = true;
        frame.DrawCalls = render->LastStats().DrawCalls + render->LastStats().UiDrawCalls;
    }
    _profile.Add(frame);
}

void GameApp::FinishProfile(std::chrono::steady_clock::time_point runStart) {
    _profile.SetSeconds(
        Time::TimeSinceStart(),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count());
    if (_cl.Profile)
        PrintLine(_profile.Line());
    // Every frame's time, for finding the slow ones, where the environment
    // names a file for them.
    if (const char* path = std::getenv("CURBSIDE_FRAME_TIMES"); path != nullptr && *path != 0) {
        std::ofstream out(path);
        _profile.WriteFrames(out);
        if (!out)
            ErrorLine(std::string("could not write the frame times to ") + path);
    }
}

// The exit status: a run a signal ended says so; a picture asked for but not
// written fails the run, one line for each.
int GameApp::Outcome(Session& run, int code) const {
    if (int signal = QuitSignals::Received())
        code = QuitSignals::ExitCode(signal);
    if (run.Plan) {
        auto problems = run.Plan->Problems();
        for (const auto& problem : problems)
            ErrorLine(problem);
        if (!problems.empty() && code == 0)
            code = 1;
    }
    return SaveRecording(run, code);
}

int GameApp::SaveRecording(Session& run, int code) const {
    if (_cl.RecordInput.empty())
        return code;
    auto recorded = run.Input->StopRecording();
    if (!recorded)
        return code;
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
        std::fprintf(stderr, "curbside: --record: cannot write '%s'\n", _cl.RecordInput.c_str());
        return code == 0 ? 1 : code;
    }
    return code;
}
