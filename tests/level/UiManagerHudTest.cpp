/*
 * Checks what the player sees and hears during a level, and when the clock may run. A case opens a
 * level, which leaves the story up and the time scale at 0, and then calls Drive to close the
 * story. From there it calls the screen directly or feeds input, pumps frames, and reads widgets,
 * mixers, stored settings and reported events. The time scale and the current control mode are
 * global, so checks go through them as well as through the screen. Tests that need several levels
 * or options build a fresh world per case instead of using the fixture.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LevelScreenWidgets.h"
#include "LevelTestWorld.h"
#include "engine/app/QualitySettings.h"
#include "engine/input/InputEvent.h"
#include "support/UiTestHelpers.h"

namespace {

using Engine::KeyCode;
using LevelTests::LevelScreenWidgets;
using LevelTests::LevelTestWorld;
using LevelTests::ScreenedLevelWorld;

// Wraps one world with its screen widgets. Settings that must be stored before the level opens can
// still be written, since nothing is opened until the test calls Open.
class UiManagerHudTest : public ::testing::Test {
protected:
    LevelTestWorld& W() { return s.W; }
    LevelScreenWidgets& Ui() { return s.Widgets; }
    UiManager& Screen() { return s.Screen(); }
    float TimeScale() const { return Engine::Time::TimeScale(); }
    // Counts the first-time events that carry the given action. The parameter is read as a string,
    // and std::get throws if it holds another type, so a changed type fails the test instead of
    // counting as zero.
    std::size_t Reports(const std::string& action) {
        std::size_t n = 0;
        for (const auto* e : W().Events("FirstTimeEver"))
            n += std::get<std::string>(LevelTestWorld::Param(*e, "Action")) == action ? 1 : 0;
        return n;
    }

    ScreenedLevelWorld s;
};

// Every level, a restarted one too, begins with its story and the clock
// stopped; starting drives on.
TEST_F(UiManagerHudTest, TheStoryStopsTheClockUntilThePlayerStarts) {
    s.Open(2);
    EXPECT_TRUE(Ui().Story->ActiveSelf());
    EXPECT_FALSE(Ui().Gameplay->ActiveSelf());
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_TRUE(Screen()._carSoundMuted);
    EXPECT_EQ(Ui().StoryText->GetText(), "Story 2");
    EXPECT_EQ(Ui().StoryImage->Sprite().rfind("Picture", 0), 0u);
    // Taken while the story is up, to compare exactly: two seconds of frames must not move the car
    // at all, not even by settling on the ground.
    const Engine::Vector3 spawn = W().Car().GetTransform().Position();
    W().World.PumpSeconds(2);
    EXPECT_TRUE(W().Controller().GasCut()) << "the car is not released while the story shows";
    EXPECT_EQ(W().Car().GetTransform().Position(), spawn);

    s.Drive();
    EXPECT_FALSE(Ui().Story->ActiveSelf());
    EXPECT_TRUE(Ui().Gameplay->ActiveSelf());
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(W().Controller().GasCut());

    // A restart must put the story back and stop the clock again although the level was just being
    // driven. The two frames let the new set-up run before it is checked.
    Screen().Restart(true);
    W().World.Pump(2);
    EXPECT_TRUE(Ui().Story->ActiveSelf());
    EXPECT_EQ(TimeScale(), 0.0f);
}

TEST_F(UiManagerHudTest, StoryTextsGoByLevelUpToTwelveAndAreDrawnFromThirteenOnAfter) {
    s.Open(5);
    EXPECT_EQ(Ui().StoryText->GetText(), "Story 5");
    // The two ends of the fixed range: index 12 is the last level with a story of its own.
    for (const int index : {0, 12}) {
        Screen().CurrentLevel = index;
        Screen().SetupStory();
        EXPECT_EQ(Ui().StoryText->GetText(), "Story " + std::to_string(index));
    }
    std::set<std::string> drawn, pictures;
    // The level stays at 20 through the whole loop, so different texts can only come from the draw
    // and not from the level index.
    Screen().CurrentLevel = 20;
    // Many rounds are needed because each set-up shows just one text and one picture; the sets
    // gather what has turned up.
    for (int i = 0; i < 300; ++i) {
        Screen().SetupStory();
        drawn.insert(Ui().StoryText->GetText());
        pictures.insert(Ui().StoryImage->Sprite());
    }
    std::set<std::string> later;
    for (int i = 13; i < LevelScreenWidgets::StoryCount; ++i)
        later.insert("Story " + std::to_string(i));
    // Comparing whole sets checks both directions: a text from 0 to 12 would be one too many, and
    // a later text that is never drawn would be missing.
    EXPECT_EQ(drawn, later) << "every later text, and only those";
    EXPECT_EQ(pictures, (std::set<std::string>{"Picture0", "Picture1", "Picture2"}));
}

// The first level: the tutorial panel (on the gameplay panel, so it shows
// once the story is closed) and the accelerator finger.
TEST_F(UiManagerHudTest, TheFirstLevelsTutorialPanelIsDismissedOnceAndReportedOncePerInstall) {
    // On opening, the panel is active itself but its parent is not, so ActiveSelf and
    // ActiveInHierarchy differ until the story is closed.
    s.Open(0);
    EXPECT_TRUE(Ui().TutorialPanel->ActiveSelf());
    EXPECT_FALSE(Ui().TutorialPanel->ActiveInHierarchy()) << "behind the story";
    EXPECT_TRUE(Screen().TutorialPanelActive);
    EXPECT_TRUE(W().AcceleratorFinger->ActiveSelf());
    s.Drive();
    EXPECT_TRUE(Ui().TutorialPanel->ActiveInHierarchy());
    // The story is gone and the gameplay panel is up, yet driving still waits for the tutorial
    // panel.
    EXPECT_FALSE(Screen().IsDriving()) << "the panel waits for the player";

    Screen().DismissTutorialPanel();
    EXPECT_FALSE(Ui().TutorialPanel->ActiveSelf());
    EXPECT_FALSE(Screen().TutorialPanelActive);
    // Dismissing the panel leaves the finger up; the distance driven takes that away, as the next
    // test shows.
    EXPECT_TRUE(W().AcceleratorFinger->ActiveSelf());
    // A second dismissal with the panel already gone must not send a second report.
    Screen().DismissTutorialPanel();
    EXPECT_EQ(Reports("DismissTutorialPanel"), 1u);

    // Played again: the panel is back, but its dismissal was reported already.
    Screen().Restart(true);
    W().World.Pump(2);
    EXPECT_TRUE(Ui().TutorialPanel->ActiveSelf());
    // Closes the story again without dismissing the panel, which is the state a returning player
    // is in.
    Screen().StartAfterStoryGame();
    Screen().DismissTutorialPanel();
    EXPECT_FALSE(Ui().TutorialPanel->ActiveSelf());
    EXPECT_EQ(Reports("DismissTutorialPanel"), 1u);
    // The stored mark is what keeps the report to one per install, since the panel itself comes
    // back on each replay.
    EXPECT_EQ(W().Setting("FirstTimeEver_DismissTutorialPanel"), 1);
}

TEST_F(UiManagerHudTest, TheAcceleratorFingerGoesOnceTheCarIsFiveUnitsFromItsStart) {
    s.Open(0);
    s.Drive();
    Screen().DismissTutorialPanel();
    const Engine::Vector3 spawn = Screen().PlayerSpawnLocation;
    // Puts the car at an exact distance along x from the stored spawn. The velocity is cleared so
    // that it does not roll on during the one frame in which the screen measures the distance.
    const auto place = [&](float distance) {
        W().Car().GetTransform().SetPosition(spawn + Engine::Vector3{distance, 0, 0});
        W().Body().SetVelocity({});
        W().World.Pump(1);
    };
    // 4.9 and 5.1 lie just on either side of the limit of five units.
    place(4.9f);
    EXPECT_TRUE(W().AcceleratorFinger->ActiveSelf());
    place(5.1f);
    EXPECT_FALSE(W().AcceleratorFinger->ActiveSelf());
    // Back on the spawn the distance is 0 again, so a finger that merely followed the distance
    // would reappear.
    place(0);
    EXPECT_FALSE(W().AcceleratorFinger->ActiveSelf()) << "gone for this level";
}

// Tutorial steps by level: fingers at set-up, the handbrake button hidden
// while driving the first seven levels and left alone after them.
TEST(UiManagerHud, TutorialStepsRunOnlyOnTheFirstSevenLevels) {
    struct Case {
        int Level;
        // Expected visibility after the story is closed, in the order of the checks below.
        bool AcceleratorFinger, BrakeFinger, Handbrake, Panel;
    };
    // Indexes 6 and 7 are the edge: the handbrake button is hidden on the seventh level and
    // visible on the eighth.
    const Case cases[] = {
        {0, true, false, true, true},  // the panel holds the steps back
        {1, false, true, false, false},  {2, false, false, false, false},
        {6, false, false, false, false}, {7, false, false, true, false},
        {12, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        // A new world for each level, so that no finger or stored setting carries over from the
        // case before.
        ScreenedLevelWorld level;
        level.Open(c.Level);
        level.Drive();
        EXPECT_EQ(level.W.AcceleratorFinger->ActiveSelf(), c.AcceleratorFinger);
        EXPECT_EQ(level.Widgets.BrakeFinger->ActiveSelf(), c.BrakeFinger);
        EXPECT_EQ(level.Widgets.HandBrake->ActiveSelf(), c.Handbrake);
        EXPECT_EQ(level.Widgets.TutorialPanel->ActiveSelf(), c.Panel);
        EXPECT_EQ(level.Screen().IsInTutorial(), c.Level < 7);
    }
}

// Once the level is over no tutorial step runs: the fingers the end hid
// stay hidden over the end panels.
TEST(UiManagerHud, NoTutorialStepRunsOnceTheLevelHasEnded) {
    for (const bool parked : {true, false}) {
        SCOPED_TRACE(parked ? "complete" : "lost");
        ScreenedLevelWorld level;
        level.Open(1);
        level.Drive();
        ASSERT_TRUE(level.Widgets.BrakeFinger->ActiveSelf());
        // During driving on this level a tutorial step would hide the button again. Showing it by
        // hand turns it into a probe: if it is still visible a second later, no step has run.
        level.Widgets.HandBrake->SetActive(true);
        if (parked) {
            level.Screen().LevelComplete();
        } else {
            level.Screen().Gameover();
            // In the lost case the finger is hidden by hand, so the later check shows that no step
            // brings it back. In the completed case the completion has to hide it.
            level.Widgets.BrakeFinger->SetActive(false);
        }
        level.W.World.PumpSeconds(1);
        EXPECT_FALSE(level.Widgets.BrakeFinger->ActiveSelf());
        EXPECT_TRUE(level.Widgets.HandBrake->ActiveSelf());
    }
}

// Level index 3: the brake overlay stops time until a press inside its
// dismiss area; a press elsewhere does nothing.
TEST_F(UiManagerHudTest, TheBrakeOverlayWaitsForAPressInsideItsDismissArea) {
    TestSupport::Interaction& input = s.Input();
    s.Open(3);
    s.Drive();
    Screen().ShowBrakeTutorial();
    EXPECT_TRUE(Ui().BrakeOverlay->ActiveSelf());
    EXPECT_TRUE(Ui().BrakeFinger->ActiveSelf());
    EXPECT_EQ(TimeScale(), 0.0f);
    // The overlay also mutes the car, here -80 on its mixer against 0 while driving.
    EXPECT_FLOAT_EQ(LevelScreenWidgets::Volume(Ui().CarMixer), -80.0f);
    EXPECT_FALSE(Screen().IsDriving());

    const Engine::Rect area = Ui().DismissArea->ScreenRect();
    // Twenty units beyond the corner on both axes, so the point lies outside the area whatever its
    // size.
    const Engine::Vector2 outside{area.x - 20, area.y - 20};
    input.Feed(Engine::InputEvent::PointerDown(outside));
    W().World.Pump(1);
    input.Feed(Engine::InputEvent::PointerUp(outside));
    // Extra frames after the release make sure a late reaction to the outside press would be seen
    // too.
    W().World.Pump(5);
    EXPECT_TRUE(Ui().BrakeOverlay->ActiveSelf());
    EXPECT_EQ(TimeScale(), 0.0f);

    const Engine::Vector2 inside = Ui().DismissArea->ScreenCenter();
    // Only the press is fed. The overlay must go on the press itself, without waiting for the
    // release.
    input.Feed(Engine::InputEvent::PointerDown(inside));
    W().World.Pump(1);
    EXPECT_FALSE(Ui().BrakeOverlay->ActiveSelf());
    EXPECT_FALSE(Ui().BrakeFinger->ActiveSelf());
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(LevelScreenWidgets::Volume(Ui().CarMixer), 0.0f);
}

TEST(UiManagerHud, TheTimerReadsMinutesAndSecondsAndStandsStillWhilePaused) {
    LevelTestWorld::Options options;
    // Coarse frames keep the long waits cheap: 125.3 s take 1253 frames.
    options.FrameSeconds = 0.1;
    ScreenedLevelWorld level(options);
    level.Open(8);
    level.W.World.PumpSeconds(30);  // the story is up: no time passes
    EXPECT_EQ(level.Screen().GetCurrentLevelTime(), "00:00");
    level.Drive();
    // Cleared after the start, so the reading depends only on the time pumped next.
    level.Screen().LevelTimer = {};
    level.W.World.PumpSeconds(125.3);
    // 125.3 s are two minutes and 5.3 s; the fraction is dropped, not rounded.
    EXPECT_EQ(level.Screen().GetCurrentLevelTime(), "02:05");
    EXPECT_EQ(level.Widgets.Timer->GetText(), "02:05");

    level.Screen().PauseGame();
    // Twenty seconds of frames while paused would read 02:25 if the timer counted them.
    level.W.World.PumpSeconds(20);
    EXPECT_EQ(level.Widgets.Timer->GetText(), "02:05");
    EXPECT_EQ(level.Screen().GetCurrentLevelTime(), "02:05");
    level.Screen().ResumeGame();
    // Counting resumes from the kept fraction: 125.3 + 1 = 126.3, shown as 02:06.
    level.W.World.PumpSeconds(1);
    EXPECT_EQ(level.Widgets.Timer->GetText(), "02:06");

    struct Case {
        double Seconds;
        const char* Text;
    };
    // The values sit at the edges of the format: 59.99 must not round up to a minute, and 600.5
    // needs both minute digits.
    for (const Case c : {Case{0, "00:00"}, Case{59.99, "00:59"}, Case{60, "01:00"},
                         Case{600.5, "10:00"}, Case{3599, "59:59"}}) {
        level.Screen().LevelTimer = UiManager::TimeSpan(c.Seconds);
        EXPECT_EQ(level.Screen().GetCurrentLevelTime(), c.Text) << c.Seconds;
    }
}

// A toast shows at full opacity for half its life and fades over the other
// half; a new one starts over with its own value.
TEST_F(UiManagerHudTest, ASecondToastRestartsAtFullOpacityThenFades) {
    s.Open(8);
    s.Drive();
    EXPECT_EQ(Ui().Toast->Alpha(), 0.0f);
    Screen().ToastMayhemScore(40);
    EXPECT_EQ(Ui().ToastText->GetText(), "+40");
    // The second toast arrives before the first has begun to fade, so the first one's clock is
    // still running at that point.
    W().World.PumpSeconds(0.4);
    Screen().ToastMayhemScore(75);
    EXPECT_EQ(Ui().ToastText->GetText(), "+75");
    EXPECT_EQ(Ui().Toast->Alpha(), 1.0f);
    W().World.PumpSeconds(0.4);
    // 0.8 s after the first toast but 0.4 s after the second. Had the first clock gone on, the
    // alpha would be about 0.4 by now.
    EXPECT_EQ(Ui().Toast->Alpha(), 1.0f);
    W().World.PumpSeconds(0.36);
    // 0.76 s into a life of one second the fade has covered 0.26 of its 0.5, so about 0.48 is
    // left. The tolerance allows for whole frames.
    EXPECT_NEAR(Ui().Toast->Alpha(), 0.48f, 0.05f);
    W().World.PumpSeconds(0.3);
    EXPECT_EQ(Ui().Toast->Alpha(), 0.0f);
    // The text is emptied as well once the toast has faded, at about 1.06 s.
    EXPECT_EQ(Ui().ToastText->GetText(), "");
}

// The car's engine is heard only with sound on and nothing over the road.
TEST(UiManagerHud, TheCarMixerFollowsTheSoundSwitchAndTheScreensThatStopDriving) {
    struct Case {
        bool SoundOn;
        float Story, Driving, Paused;
    };
    // With sound off the car stays at -80 even while driving, so closing a screen must not simply
    // raise the mixer.
    for (const Case c : {Case{true, -80, 0, -80}, Case{false, -80, -80, -80}}) {
        SCOPED_TRACE(c.SoundOn);
        ScreenedLevelWorld level;
        // Stored before Open, because the screen reads the switch when it is created.
        level.W.Settings().SetInt("SFXToggle", c.SoundOn ? 1 : 0);
        level.Open(8);
        // Reads the mixer anew at each call, since its volume changes between the checks.
        const auto car = [&] { return LevelScreenWidgets::Volume(level.Widgets.CarMixer); };
        EXPECT_FLOAT_EQ(car(), c.Story);
        level.Drive();
        EXPECT_FLOAT_EQ(car(), c.Driving);
        EXPECT_FLOAT_EQ(LevelScreenWidgets::Volume(level.Widgets.SoundMixer),
                        c.SoundOn ? 0.0f : -80.0f);
        EXPECT_EQ(level.Widgets.SoundCaption->GetText(), c.SoundOn ? "SFX - On" : "SFX - Off");
        level.Screen().PauseGame();
        EXPECT_FLOAT_EQ(car(), c.Paused);
        level.Screen().ResumeGame();
        EXPECT_FLOAT_EQ(car(), c.Driving);
    }
}

TEST_F(UiManagerHudTest, SoundAndMusicSwitchesFlipTheirMixersAndCaptions) {
    s.Open(8);
    s.Drive();
    Screen().ToggleSounds();
    EXPECT_EQ(W().Setting("SFXToggle"), 0);
    EXPECT_FLOAT_EQ(LevelScreenWidgets::Volume(Ui().SoundMixer), -80.0f);
    // Switching sounds off mutes the car through its own mixer too, although the player is driving
    // at that moment.
    EXPECT_FLOAT_EQ(LevelScreenWidgets::Volume(Ui().CarMixer), -80.0f);
    Screen().ToggleMusic();
    EXPECT_EQ(W().Setting("MusicToggle"), 0);
    EXPECT_FLOAT_EQ(LevelScreenWidgets::Volume(Ui().MusicMixer), -80.0f);
    EXPECT_EQ(Ui().MusicCaption->GetText(), "Music - Off");
    Screen().ToggleSounds();
    Screen().ToggleMusic();
    // Switching back on while driving restores the car at once, with no pause or resume in
    // between.
    EXPECT_FLOAT_EQ(LevelScreenWidgets::Volume(Ui().CarMixer), 0.0f);
    EXPECT_FLOAT_EQ(LevelScreenWidgets::Volume(Ui().MusicMixer), 0.0f);
    EXPECT_EQ(Ui().MusicCaption->GetText(), "Music - On");
}

// The stored control scheme and quality apply when the screen is created;
// a settings button selects one and marks it, an unknown index changes nothing.
TEST(UiManagerHud, ControlSchemeAndQualityApplyAtCreationAndFromTheSettingsButtons) {
    ScreenedLevelWorld level;
    // Both values go in before Open, so the first checks see them applied by the creation of the
    // screen and not by a button.
    level.W.Settings().SetInt("MobileController", 3);
    level.W.Settings().SetInt("Quality", 0);
    level.Open(8);
    auto& controls = Engine::VehicleControls::Instance();
    EXPECT_EQ(controls.Mode(), Engine::TouchControlMode::Joystick);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 0);
    // Returns the indexes of the marked buttons. Comparing the whole list also checks that the
    // mark has left the previous button.
    const auto selected = [](const std::vector<Engine::UI::Button*>& buttons) {
        std::vector<int> out;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->Sprite() == "Selected")
                out.push_back(static_cast<int>(i));
        return out;
    };
    EXPECT_EQ(selected(level.Widgets.Controllers), std::vector<int>{3});
    EXPECT_EQ(selected(level.Widgets.Graphics), std::vector<int>{0});

    level.Screen().SetController(2);
    level.Screen().SetQuality(1);
    EXPECT_EQ(controls.Mode(), Engine::TouchControlMode::SteeringWheel);
    EXPECT_EQ(level.W.Setting("MobileController"), 2);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(level.W.Setting("Quality"), 1);
    EXPECT_EQ(selected(level.Widgets.Controllers), std::vector<int>{2});
    EXPECT_EQ(selected(level.Widgets.Graphics), std::vector<int>{1});
    // A reference to the live list, so later sizes include whatever is reported after this line.
    const auto& properties = level.W.Analytics->Properties;
    ASSERT_GE(properties.size(), 2u);
    // The controller was set first and the quality second, so they are the last two entries in
    // that order.
    EXPECT_EQ(properties[properties.size() - 2].Key, "ControllerSettings");
    EXPECT_EQ(std::get<std::string>(properties[properties.size() - 2].Value), "Wheel");
    EXPECT_EQ(std::get<std::string>(properties.back().Value), "Medium");

    const std::size_t reported = properties.size();
    // One index lies beyond the choices and one below zero; both must leave mode, stored value and
    // reports as they were.
    level.Screen().SetController(7);
    level.Screen().SetQuality(-1);
    EXPECT_EQ(controls.Mode(), Engine::TouchControlMode::SteeringWheel);
    EXPECT_EQ(level.W.Setting("MobileController"), 2);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(properties.size(), reported);
    // The quality level is set through static calls rather than on this world, so the test does
    // not end with its own choice still applied.
    Engine::QualitySettings::SetQualityLevel(Engine::QualitySettings::High);
}

// Escape and P pause only while the player drives: not over the story, the
// brake overlay or the tutorial panel, so resuming never restarts a clock
// those screens stopped.
TEST(UiManagerHud, ThePauseKeysPauseOnlyWhileDriving) {
    for (const KeyCode key : {KeyCode::Escape, KeyCode::P}) {
        SCOPED_TRACE(Engine::KeyCodeName(key));
        ScreenedLevelWorld level;
        TestSupport::Interaction& input = level.Input();
        level.Open(3);
        // Presses the key and runs two frames, enough for the press to reach the screen and for a
        // pause panel to appear.
        const auto press = [&] {
            input.Key(key);
            level.W.World.Pump(2);
        };
        press();
        EXPECT_FALSE(level.Widgets.Pause->ActiveSelf()) << "over the story";
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);

        level.Drive();
        level.Screen().ShowBrakeTutorial();
        // A frame between the overlay and the key press lets the overlay settle first, so the key
        // meets it as it would in play.
        level.W.World.Pump(1);
        press();
        EXPECT_FALSE(level.Widgets.Pause->ActiveSelf()) << "over the brake overlay";
        level.Screen().DismissBrakeTutorial();
        level.W.World.Pump(1);

        // The same press now works, which shows that the earlier ones were refused because of the
        // screens and not because the key is unbound.
        press();
        EXPECT_TRUE(level.Widgets.Pause->ActiveSelf()) << "while driving";
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
        EXPECT_FALSE(level.Screen().IsDriving());
    }
}

TEST_F(UiManagerHudTest, PAndTheGamepadsStartResumeFromThePauseMenu) {
    TestSupport::Interaction& input = s.Input();
    s.Open(8);
    s.Drive();
    // Down and up are both queued before the frames run, so a short tap of Start must be enough to
    // pause.
    input.Feed(Engine::InputEvent::ButtonDown(Engine::GamepadButton::Start));
    input.Feed(Engine::InputEvent::ButtonUp(Engine::GamepadButton::Start));
    W().World.Pump(2);
    ASSERT_TRUE(Ui().Pause->ActiveSelf());
    // Pausing came from the gamepad and resuming comes from the keyboard, so the two inputs must
    // share one pause state.
    input.Key(KeyCode::P);
    W().World.Pump(2);
    EXPECT_FALSE(Ui().Pause->ActiveSelf());
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_TRUE(Screen().IsDriving());
}

TEST_F(UiManagerHudTest, GivingUpEndsTheLevelInFailureWithTheClockRunning) {
    s.Open(8, 120);
    s.Drive();
    Screen().PauseGame();
    // Called from the pause menu, where the time scale is 0. The failure has to start the clock
    // again, or the game over panel would stand over stopped time.
    Screen().GiveUp();
    EXPECT_FALSE(Ui().Pause->ActiveSelf());
    EXPECT_TRUE(Ui().Gameover->ActiveSelf());
    EXPECT_TRUE(GameManager::isGameover);
    EXPECT_EQ(TimeScale(), 1.0f);
    // The 120 coins from the start are shown unchanged, since a failure pays nothing.
    EXPECT_EQ(Ui().GameOverCash->GetText(), "120");
}

}  // namespace
