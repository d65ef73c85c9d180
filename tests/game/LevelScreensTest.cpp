#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/GameContent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehicleControls.h"
#include "game/GameScenes.h"
#include "game/LevelScreenNames.h"
#include "game/LevelScreens.h"
#include "game/ServicesConfig.h"
#include "level/GameManager.h"
#include "level/InputManager.h"
#include "level/UiManager.h"
#include "meta/energy/EnergyManager.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/analytics/RecordingAnalyticsBackend.h"
#include "support/TestWorld.h"
#include "support/VoiceLog.h"

// The in-level screen as the game builds it, from the real content: a new
// player's boot with the privacy panel accepted, straight into one level.
namespace {

using namespace Engine;
namespace N = LevelScreenNames;

void ClearProcessWideValues() {
    GameManager::DeveloperLevel.reset();
    GameManager::CurrentLevel = 0;
    GameManager::IsLevelComplete = false;
    GameManager::isGameover = false;
    VehicleControls::Instance().Reset();
}

struct LevelWorld {
    explicit LevelWorld(int levelIndex, int storedEnergy = 110) : world(Options()) {
        ClearProcessWideValues();
        world.Runtime().Settings().SetInt(EnergyManager::EnergyKey, storedEnergy);
        content = std::make_shared<GameContent>(GameContent::Load(GameContent::DefaultContentDir()));
        auto services = std::make_shared<ServicesConfig>(
            ServicesConfig::Load(GameContent::DefaultContentDir()));
        services->Ads.SetFillRate(0);
        Sdk::Ads::AdNetwork::Install(world.Runtime(), services->Ads);
        BootScene::Settings boot;
        boot.Services = services;
        boot.AnalyticsBackend = std::make_shared<Sdk::RecordingAnalyticsBackend>();
        GameManager::DeveloperLevel = levelIndex;
        boot.StartSceneOverride =
            content->Config.Levels[static_cast<std::size_t>(levelIndex)].SceneIndex;
        GameScenes::Register(world.Runtime(), content, boot);
        world.Runtime().LoadSceneNow(GameScenes::BootSceneIndex);
        world.PumpUntil([this] { return Shown("PrivacyAccept"); }, 600);
        Press("PrivacyAccept");
        world.PumpUntil([this] { return Shown(N::StoryPanel) && UiManager::Instance; }, 600);
        world.Pump(2);
    }
    ~LevelWorld() { ClearProcessWideValues(); }

    static TestSupport::TestWorldOptions Options() {
        TestSupport::TestWorldOptions o;
        o.InstallInteraction = true;
        o.InstallPhysics = true;
        return o;
    }
    static UI::Widget* FindIn(UI::Widget& at, const std::string& name) {
        if (at.Name() == name)
            return &at;
        for (std::size_t i = 0; i < at.ChildCount(); ++i)
            if (UI::Widget* w = FindIn(at.GetChild(i), name))
                return w;
        return nullptr;
    }
    UI::Widget* Find(const std::string& name) const {
        for (const auto& canvas : UI::UiSystem::Current().Canvases())
            if (UI::Widget* w = FindIn(*canvas, name))
                return w;
        return nullptr;
    }
    template <class T>
    T& Get(const std::string& name) const {
        auto* w = dynamic_cast<T*>(Find(name));
        if (!w)
            throw std::runtime_error("no widget " + name);
        return *w;
    }
    bool Shown(const std::string& name) const {
        UI::Widget* w = Find(name);
        return w && w->ActiveInHierarchy();
    }
    // A click at the control's centre would reach it: shown, on top and
    // interactable (nothing is pressed).
    bool Pressable(const std::string& name) const {
        UI::Widget* w = Find(name);
        if (!w || !w->ActiveInHierarchy() || !w->IsInteractable())
            return false;
        return UI::UiSystem::Current().PressTarget(w->ScreenCenter()) == w;
    }
    bool Press(const std::string& name) {
        auto result = world.Ui().Press(name);
        EXPECT_TRUE(result) << name << ": " << result.Error;
        world.Frame();
        return static_cast<bool>(result);
    }
    void Key(KeyCode key) {
        world.Ui().Key(key);
        world.Frame();
    }
    std::string FocusedName() {
        UI::Widget* w = world.Ui().Focused();
        return w ? w->Name() : "(none)";
    }
    UiManager& Screen() { return *UiManager::Instance; }

    TestSupport::TestWorld world;
    std::shared_ptr<GameContent> content;
};

// Each panel that stops driving, reached the way a player reaches it, with
// every control of it shown, on top and pressable.
TEST(LevelScreens, EveryNamedControlIsPressableWhenItsPanelIsUp) {
    struct Step {
        const char* What;
        std::function<void(LevelWorld&)> Open;
        std::vector<std::string> Controls;
    };
    const std::vector<Step> steps{
        {"story", [](LevelWorld&) {}, {N::StoryStart}},
        {"gameplay",
         [](LevelWorld& w) { w.Press(N::StoryStart); },
         {N::PauseButton, N::CameraButton, N::SteerLeftButton, N::SteerRightButton,
          N::Accelerator, N::BrakeButton, N::HandbrakeButton}},
        {"pause",
         [](LevelWorld& w) { w.Press(N::PauseButton); },
         {N::Resume, N::PauseSettings, N::PauseRestart, N::PauseMenu, N::GiveUp}},
        {"settings",
         [](LevelWorld& w) { w.Press(N::PauseSettings); },
         {"Controller0", "Controller1", "Controller2", "Controller3", "Graphics0", "Graphics1",
          "Graphics2", N::SoundToggle, N::MusicToggle, N::SettingsClose}},
        {"game over",
         [](LevelWorld& w) {
             w.Press(N::SettingsClose);
             w.Press(N::GiveUp);
         },
         {N::GameOverRestart, N::GameOverMenu}},
        {"level complete",
         [](LevelWorld& w) {
             w.Press(N::GameOverRestart);
             w.Press(N::StoryStart);
             w.Screen().LevelComplete();
             w.world.PumpSeconds(0.6);
         },
         {N::NextLevel, N::LevelCompleteMenu}},
        {"no energy", [](LevelWorld& w) { w.Press(N::NextLevel); }, {N::NoEnergyClose}},
    };
    // Level 8: its handbrake and back-to-menu buttons show; 1 energy is too
    // little for the next level.
    LevelWorld w(7, 1);
    for (const auto& step : steps) {
        step.Open(w);
        for (const auto& name : step.Controls)
            EXPECT_TRUE(w.Pressable(name)) << step.What << ": " << name;
    }
    EXPECT_EQ(w.Get<UI::Text>("LevelText").GetText(), "LVL  8");
}

// The first level's tutorial panel and the brake lesson's area take presses
// while they are up; the area closes the lesson and starts the clock.
TEST(LevelScreens, TheTutorialPanelAndTheBrakeLessonArePressable) {
    LevelWorld w(0);
    w.Press(N::StoryStart);
    ASSERT_TRUE(w.Shown(N::TutorialPanel));
    EXPECT_TRUE(w.Pressable(N::TutorialDismiss));
    EXPECT_FALSE(w.Pressable(N::PauseButton));  // covered by the panel
    EXPECT_FALSE(w.Shown(N::HandbrakeButton));  // not in the tutorial levels
    EXPECT_EQ(w.FocusedName(), N::TutorialDismiss);
    w.Key(KeyCode::Enter);
    EXPECT_FALSE(w.Shown(N::TutorialPanel));
    EXPECT_TRUE(w.Pressable(N::PauseButton));

    w.Screen().ShowBrakeTutorial();
    w.world.Frame();
    EXPECT_TRUE(w.Pressable(N::BrakeTutorialDismissArea));
    EXPECT_FALSE(w.Pressable(N::PauseButton));
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(w.FocusedName(), N::BrakeTutorialDismissArea);
    w.Key(KeyCode::Enter);
    EXPECT_FALSE(w.Shown(N::BrakeTutorialOverlay));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// Keyboard and gamepad: the story's start holds the focus and Enter starts
// the level; while driving no control holds the focus (the gameplay panel
// is not navigable), so the arrow keys drive; Escape pauses, and Escape on
// the pause menu resumes.
TEST(LevelScreens, WhileDrivingNoControlHoldsTheFocus) {
    LevelWorld w(7);
    auto* title = dynamic_cast<UI::Text*>(w.Find(N::StoryPanel)->Find("Card/Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Level 8");
    EXPECT_EQ(w.FocusedName(), N::StoryStart);
    w.Key(KeyCode::Enter);
    ASSERT_TRUE(w.Shown(N::GameplayPanel));
    EXPECT_FALSE(w.Shown(N::StoryPanel));
    EXPECT_EQ(w.FocusedName(), "(none)");
    EXPECT_EQ(UI::UiSystem::Current().Focus().ActivePanel(), nullptr);

    w.world.Ui().Feed(InputEvent::KeyDown(KeyCode::UpArrow));
    w.world.Frame();
    EXPECT_EQ(w.FocusedName(), "(none)");
    w.world.Ui().Feed(InputEvent::KeyUp(KeyCode::UpArrow));
    w.world.Frame();

    w.world.Pump(2);
    w.Key(KeyCode::Escape);
    EXPECT_TRUE(w.Shown(N::PausePanel));
    EXPECT_EQ(w.FocusedName(), N::Resume);
    w.Key(KeyCode::Escape);
    EXPECT_FALSE(w.Shown(N::PausePanel));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// The on-screen buttons hold their vehicle control while a pointer holds
// them and let go when it lifts or when the panel goes (pause).
TEST(LevelScreens, TheDrivingButtonsDriveTheVehicleControls) {
    LevelWorld w(7);
    w.Press(N::StoryStart);
    auto& ui = UI::UiSystem::Current();
    auto& controls = VehicleControls::Instance();
    struct Case {
        const char* Name;
        float DrivingButtonInputs::*Held;
    };
    for (const Case& c : {Case{N::SteerLeftButton, &DrivingButtonInputs::SteerLeft},
                          Case{N::SteerRightButton, &DrivingButtonInputs::SteerRight},
                          Case{N::BrakeButton, &DrivingButtonInputs::Brake},
                          Case{N::HandbrakeButton, &DrivingButtonInputs::Handbrake}}) {
        int pointer = ui.PressAt(w.Find(c.Name)->ScreenCenter());
        w.world.Frame();
        EXPECT_EQ(controls.Buttons().*c.Held, 1.0f) << c.Name;
        ui.Release(pointer);
        w.world.Frame();
        EXPECT_EQ(controls.Buttons().*c.Held, 0.0f) << c.Name;
    }

    // The accelerator: the slider the input manager turns into throttle.
    int pedal = ui.PressAt(w.Find(N::Accelerator)->ScreenCenter());
    w.world.Frame();
    EXPECT_EQ(controls.Read(nullptr).Throttle, InputManager::Throttle);
    ui.Release(pedal);
    w.world.Frame();
    EXPECT_EQ(controls.Read(nullptr).Throttle, 0.0f);

    // A brake held when the pause menu covers the panel lets go.
    ui.PressAt(w.Find(N::BrakeButton)->ScreenCenter());
    w.world.Frame();
    ASSERT_EQ(controls.Buttons().Brake, 1.0f);
    w.Screen().PauseGame();
    w.Screen().GameplayPanel->SetActive(false);
    w.world.Frame();
    EXPECT_EQ(controls.Buttons().Brake, 0.0f);
}

// The gameplay panel shows the controls of the scheme chosen in the
// settings, and follows a change made there during the level.
TEST(LevelScreens, TheDrivingControlsFollowTheSchemeOfTheSettings) {
    LevelWorld w(7);
    w.Press(N::StoryStart);
    struct Case {
        const char* Button;
        bool Arrows, Wheel, Joystick, Handbrake;
    };
    for (const Case& c : {Case{"Controller2", false, true, false, true},
                          Case{"Controller3", false, false, true, true},
                          Case{"Controller1", false, false, false, false},
                          Case{"Controller0", true, false, false, true}}) {
        w.Press(N::PauseButton);
        w.Press(N::PauseSettings);
        w.Press(c.Button);
        w.Press(N::SettingsClose);
        w.Press(N::Resume);
        w.world.Frame();
        EXPECT_EQ(w.Shown(N::SteerLeftButton), c.Arrows) << c.Button;
        EXPECT_EQ(w.Shown("SteeringWheel"), c.Wheel) << c.Button;
        EXPECT_EQ(w.Shown("Joystick"), c.Joystick) << c.Button;
        EXPECT_EQ(w.Shown(N::HandbrakeButton), c.Handbrake) << c.Button;
        EXPECT_TRUE(w.Shown(N::Accelerator) && w.Shown(N::BrakeButton)) << c.Button;
    }
    EXPECT_EQ(w.world.Runtime().Settings().GetInt("MobileController", -1), 0);
}

// The steering wheel steers toward the side it is held on and turns; the
// joystick drives up and brakes down; both spring back when let go.
TEST(LevelScreens, TheWheelAndTheJoystickSteerAndSpringBack) {
    LevelWorld w(7);
    w.Press(N::StoryStart);
    auto& ui = UI::UiSystem::Current();
    auto& controls = VehicleControls::Instance();

    ASSERT_TRUE(controls.SetMode(2));
    w.world.Frame();
    UI::Widget& wheel = *w.Find("SteeringWheel");
    const Rect box = wheel.ScreenRect();
    int p = ui.PressAt({box.x + box.width * 0.9f, box.y + box.height * 0.5f});
    w.world.Frame();
    EXPECT_GT(controls.Read(nullptr).Steer, 0.5f);
    EXPECT_GT(w.Find("WheelPicture")->LocalEulerAngles().z, 30.0f);
    ui.MoveTo(p, {box.x + box.width * 0.1f, box.y + box.height * 0.5f});
    w.world.Frame();
    EXPECT_LT(controls.Read(nullptr).Steer, -0.5f);
    ui.Release(p);
    w.world.Frame();
    EXPECT_EQ(controls.Read(nullptr).Steer, 0.0f);
    EXPECT_EQ(w.Find("WheelPicture")->LocalEulerAngles().z, 0.0f);

    ASSERT_TRUE(controls.SetMode(3));
    w.world.Frame();
    const Rect pad = w.Find("Joystick")->ScreenRect();
    p = ui.PressAt({pad.x + pad.width * 0.5f, pad.y + pad.height * 0.05f});
    w.world.Frame();
    EXPECT_GT(controls.Read(nullptr).Throttle, 0.8f);
    ui.MoveTo(p, {pad.x + pad.width * 0.5f, pad.y + pad.height * 0.95f});
    w.world.Frame();
    EXPECT_GT(controls.Read(nullptr).Brake, 0.8f);
    EXPECT_EQ(controls.Read(nullptr).Throttle, 0.0f);
    ui.Release(p);
    w.world.Frame();
    EXPECT_EQ(controls.Read(nullptr).Brake, 0.0f);
}

}  // namespace

namespace {

// Flag entries fill a row two a line, 91 units a line, inside the height
// the screen controller gives a row of that many flags.
TEST(LevelScreenFlags, EntriesGoTwoALineInsideTheRowsHeight) {
    auto canvas = Engine::UI::Canvas::Create();
    LevelScreens screens = LevelScreens::Build(*canvas);
    Engine::UI::Widget& row = *screens.HappyFlags;
    const std::vector<std::string> flags{"FlagA", "FlagB", "FlagC", "FlagD", "FlagE"};
    std::vector<Engine::Rect> placed;
    for (const auto& flag : flags) {
        auto& entry = LevelScreens::AddFlag(row, flag);
        EXPECT_EQ(static_cast<Engine::UI::Image&>(entry).Sprite(), flag);
        placed.push_back(entry.LocalRect());
    }
    const float height =
        UiManager::FlagRowLineHeight * 3 + UiManager::FlagRowMargin;  // 5 flags: 3 lines
    row.SetSizeDelta({0, height});
    const Engine::Rect box = row.LocalRect();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Engine::Rect r = row.GetChild(i).LocalRect();
        EXPECT_GE(r.x, box.x) << i;
        EXPECT_LE(r.XMax(), box.XMax()) << i;
        EXPECT_GE(r.y, box.y) << i;
        EXPECT_LE(r.YMax(), box.YMax()) << i;
    }
    // Two a line: the second flag beside the first, the third under it.
    EXPECT_FLOAT_EQ(placed[1].y, placed[0].y);
    EXPECT_GT(placed[1].x, placed[0].XMax());
    EXPECT_FLOAT_EQ(placed[2].x, placed[0].x);
    EXPECT_FLOAT_EQ(placed[2].y - placed[0].y, UiManager::FlagRowLineHeight);
    EXPECT_FLOAT_EQ(placed[4].y - placed[0].y, 2 * UiManager::FlagRowLineHeight);

    // Entries on their way out (a refill) do not count.
    row.DestroyChildren();
    auto& first = LevelScreens::AddFlag(row, "FlagF");
    EXPECT_FLOAT_EQ(first.LocalRect().y, placed[0].y);
    EXPECT_FLOAT_EQ(first.LocalRect().x, placed[0].x);
}

// What a player hears in a level, at the sound output: the music all along,
// the car's engine once the story is closed and not while the game is paused.
TEST(LevelScreens, TheCarIsHeardWhileDrivingAndTheMusicAllAlong) {
    std::vector<TestSupport::VoiceLog::Voice> voices;  // outlives the output that fills it
    LevelWorld w(9);                                    // no tutorial over the controls
    w.world.System<Engine::AudioSystem>()->SetBackend(
        std::make_unique<TestSupport::VoiceLog>(voices));
    w.world.Frame();
    const auto engine = [&] { return TestSupport::VoiceLog::Now(voices, "EngineHum"); };
    const auto music = [&] { return TestSupport::VoiceLog::Now(voices, "MusicLoop"); };
    EXPECT_EQ(engine(), 0.0f) << "the story is up: the car is silent";
    EXPECT_GT(music(), 0.0f);

    w.Press(N::StoryStart);
    w.world.Pump(3);
    EXPECT_GT(engine(), 0.0f);
    w.Press(N::PauseButton);
    EXPECT_EQ(engine(), 0.0f) << "paused";
    EXPECT_GT(music(), 0.0f);
    w.Press(N::Resume);
    EXPECT_GT(engine(), 0.0f);
}

}  // namespace
