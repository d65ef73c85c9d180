/*
 * Tests input at three levels: the Input state fed by hand, the script that holds timed events and
 * car controls, and the input system that applies events inside whole engine frames. Input works
 * frame by frame: BeginFrame drops the edges and events of the last frame, Feed adds new ones, and
 * the queries describe that frame until the next BeginFrame. A script sits in front of this: Pump
 * feeds the entries that have come due, and MarkReached starts the count for entries written after
 * a mark.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "foundation/errors/Exceptions.h"
#include "support/TestWorld.h"
#include "support/UiTestHelpers.h"

using namespace Engine;

namespace {

TEST(InputStateTest, KeyEdgesLastOneFrameAndHeldLastsUntilRelease) {
    Input in;
    in.BeginFrame();
    in.Feed(InputEvent::KeyDown(KeyCode::Space));
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(in.GetKey(KeyCode::Space));
    EXPECT_FALSE(in.GetKeyUp(KeyCode::Space));

    in.BeginFrame();
    in.Feed(InputEvent::KeyDown(KeyCode::Space));  // key repeat: no new edge
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(in.GetKey(KeyCode::Space));

    in.BeginFrame();
    in.Feed(InputEvent::KeyUp(KeyCode::Space));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(in.GetKey(KeyCode::Space));

    // No event is fed here, so BeginFrame alone has to clear the release edge.
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(in.GetKey(KeyCode::None));
}

TEST(InputStateTest, PressAndReleaseInOneFrameShowBothEdges) {
    Input in;
    in.BeginFrame();
    in.Feed(InputEvent::PointerDown({10, 20}));
    in.Feed(InputEvent::PointerUp({12, 22}));
    // The edges are kept apart from the held state, which shows only the end result. A tap shorter
    // than a frame would be lost to code that asked for the held state alone.
    EXPECT_TRUE(in.PointerDown());
    EXPECT_TRUE(in.PointerUp());
    EXPECT_FALSE(in.PointerHeld());
    EXPECT_EQ(in.PointerPosition(), Vector2(12, 22));
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
}

TEST(InputStateTest, FirstTouchIsThePrimaryPointerAndASecondDoesNotTakeOver) {
    Input in;
    in.BeginFrame();
    in.Feed(InputEvent::PointerDown({100, 100}, 0));
    in.Feed(InputEvent::PointerDown({500, 500}, 1));
    EXPECT_TRUE(in.PointerDown());
    EXPECT_EQ(in.PointerPosition(), Vector2(100, 100));
    EXPECT_EQ(in.TouchCount(), 2);

    in.BeginFrame();
    in.Feed(InputEvent::PointerMove({520, 500}, 1));
    in.Feed(InputEvent::PointerUp({520, 500}, 1));
    EXPECT_TRUE(in.PointerHeld());  // touch 0 still holds the primary pointer
    EXPECT_FALSE(in.PointerUp());
    // A touch that ends stays listed, with phase Ended, until the next BeginFrame, so the count is
    // still 2. This is an ASSERT because GetTouch(1) below needs the second entry.
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).Phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(1).Phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(1).DeltaPosition, Vector2(20, 0));

    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 1);  // the ended touch is gone
    in.Feed(InputEvent::PointerUp({100, 100}, 0));
    EXPECT_TRUE(in.PointerUp());
}

TEST(InputStateTest, RightButtonIsNotThePrimaryPointer) {
    Input in;
    in.BeginFrame();
    in.Feed(InputEvent::PointerDown({5, 5}, MouseRightPointer));
    EXPECT_TRUE(in.GetMouseButtonDown(1));
    EXPECT_FALSE(in.PointerDown());
    EXPECT_FALSE(in.GetMouseButton(0));
}

TEST(InputStateTest, ReleaseAllLetsGoOfEverythingHeld) {
    Input in;
    in.BeginFrame();
    in.Feed(InputEvent::KeyDown(KeyCode::W));
    in.Feed(InputEvent::PointerDown({1, 1}));
    in.Feed(InputEvent::PointerDown({2, 2}, 3));
    in.Feed(InputEvent::ButtonDown(GamepadButton::South));
    // A new frame clears the presses out of FrameEvents, so the loop below sees just the events
    // that ReleaseAll made.
    in.BeginFrame();
    in.ReleaseAll();
    EXPECT_TRUE(in.GetKeyUp(KeyCode::W));
    EXPECT_FALSE(in.GetKey(KeyCode::W));
    EXPECT_TRUE(in.PointerUp());
    EXPECT_FALSE(in.PointerHeld());
    EXPECT_TRUE(in.GetButtonUp(GamepadButton::South));
    // Pointers are cancelled, not released: nothing gets clicked by it.
    for (const auto& e : in.FrameEvents()) {
        if (e.IsPointer()) {
            EXPECT_EQ(e.Type, InputEventType::PointerCancel);
        }
    }
}

TEST(InputStateTest, GamepadAxesAreClampedAndDisconnectResetsThePad) {
    Input in;
    in.BeginFrame();
    in.Feed(InputEvent::PadConnected(true));
    in.Feed(InputEvent::AxisMoved(GamepadAxis::LeftX, -3));
    in.Feed(InputEvent::AxisMoved(GamepadAxis::RightTrigger, -0.5f));
    in.Feed(InputEvent::ButtonDown(GamepadButton::East));
    EXPECT_TRUE(in.GamepadConnected());
    // A stick axis goes down to -1 but a trigger only to 0, so -3 reads as -1 and -0.5 as 0.
    EXPECT_FLOAT_EQ(in.GetAxis(GamepadAxis::LeftX), -1);
    EXPECT_FLOAT_EQ(in.GetAxis(GamepadAxis::RightTrigger), 0);
    EXPECT_TRUE(in.GetButton(GamepadButton::East));

    in.BeginFrame();
    // Disconnecting also acts as a release: East, held since the last frame, gets its up edge and
    // the stick returns to 0, so nothing stays stuck on a pad that is gone.
    in.Feed(InputEvent::PadConnected(false));
    EXPECT_FALSE(in.GamepadConnected());
    EXPECT_FLOAT_EQ(in.GetAxis(GamepadAxis::LeftX), 0);
    EXPECT_TRUE(in.GetButtonUp(GamepadButton::East));
}

TEST(KeyNameTest, NamesRoundTripCaseInsensitively) {
    // Every key from value 1 up has to come back from its own name. None is not accepted as a
    // name, as checked below.
    for (std::size_t i = 1; i < KeyCodeCount; ++i) {
        auto key = static_cast<KeyCode>(i);
        auto parsed = TryParseKeyCode(KeyCodeName(key));
        ASSERT_TRUE(parsed) << KeyCodeName(key);
        EXPECT_EQ(*parsed, key);
    }
    EXPECT_EQ(TryParseKeyCode("uparrow"), KeyCode::UpArrow);
    EXPECT_EQ(TryParseKeyCode("f11"), KeyCode::F11);
    EXPECT_FALSE(TryParseKeyCode("None"));
    EXPECT_FALSE(TryParseKeyCode("Hyper"));
    EXPECT_EQ(TryParseGamepadButton("dpadleft"), GamepadButton::DPadLeft);
    EXPECT_EQ(TryParseGamepadAxis("LeftTrigger"), GamepadAxis::LeftTrigger);
}

TEST(ScriptedInputTest, PumpFeedsEntriesWhenDueAndOnlyOnce) {
    ScriptedInput script;
    // Entries need not be added in due order, and frame and time entries mix: the one added last,
    // due at frame 1, is fed first.
    script.AtFrame(2, InputEvent::KeyDown(KeyCode::A));
    script.AtTime(0.5, InputEvent::KeyDown(KeyCode::B));
    script.AtFrame(1, InputEvent::KeyDown(KeyCode::C));
    Input in;
    in.BeginFrame();
    EXPECT_EQ(script.Pump(in, 0, 0.0), 0u);
    in.BeginFrame();
    EXPECT_EQ(script.Pump(in, 1, 0.1), 1u);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::C));
    in.BeginFrame();
    // Frame 5 is past A's frame 2 and 0.6 s is past B's 0.5 s, so both come due in one pump.
    EXPECT_EQ(script.Pump(in, 5, 0.6), 2u);  // a late pump catches up, in order
    ASSERT_EQ(in.FrameEvents().size(), 2u);
    EXPECT_EQ(in.FrameEvents()[0].Key, KeyCode::A);
    EXPECT_EQ(in.FrameEvents()[1].Key, KeyCode::B);
    EXPECT_TRUE(script.Finished());
    in.BeginFrame();
    EXPECT_EQ(script.Pump(in, 6, 1.0), 0u);
    script.Rewind();
    EXPECT_FALSE(script.Finished());
}

TEST(ScriptedInputTest, TextFormRoundTrips) {
    // Eleven lines give nine entries, since the comment line and the empty one add none. On other
    // lines a # starts a comment, but in a text event it belongs to the text, so Driver #42
    // survives whole.
    const char* text =
        "# a comment\n"
        "frame 12 key_down Space\n"
        "time 1.5 pointer_down 960 540\n"
        "time 1.6 pointer_up 960.5 540 0   # trailing comment\n"
        "frame 30 pointer_move 100 200 -2\n"
        "frame 40 axis LeftX -0.5\n"
        "frame 41 button_down South\n"
        "frame 42 gamepad_connected\n"
        "frame 50 text Driver #42\n"
        "time 2.25 press NextLevel   # a UI control by name\n"
        "\n";
    ScriptedInput script = ScriptedInput::Parse(text);
    ASSERT_EQ(script.Entries().size(), 9u);
    EXPECT_EQ(script.Entries()[8].Event, InputEvent::NamedPress("NextLevel"));
    EXPECT_EQ(script.Entries()[2].Event.PointerId, 0);
    EXPECT_FLOAT_EQ(script.Entries()[2].Event.Position.x, 960.5f);
    EXPECT_EQ(script.Entries()[3].Event.PointerId, MouseRightPointer);
    EXPECT_EQ(script.Entries()[7].Event.Text, "Driver #42");

    ScriptedInput again = ScriptedInput::Parse(script.ToText());
    ASSERT_EQ(again.Entries().size(), script.Entries().size());
    for (std::size_t i = 0; i < again.Entries().size(); ++i) {
        EXPECT_EQ(again.Entries()[i].Event, script.Entries()[i].Event) << i;
        EXPECT_EQ(again.Entries()[i].ByFrame, script.Entries()[i].ByFrame) << i;
    }
}

TEST(ScriptedInputTest, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* Text;
        const char* Fragment;
    };
    const Case cases[] = {
        {"frame x key_down A", "line 1: expected a frame number"},
        {"\nsoon 3 key_down A", "line 2: a line starts with"},
        {"frame 1 key_down Hyper", "unknown key 'Hyper'"},
        {"frame 1 pointer_down 10", "wrong number of values"},
        {"frame 1 pointer_down 10 abc", "expected a number for y"},
        {"frame 1 pointer_down 1 2 -9", "expected a pointer id"},
        {"time -1 key_down A", "must not be negative"},
        {"time nan key_down A", "expected a number"},
        {"frame 1", "expected 'frame N"},
        {"frame 1 dance now", "unknown event 'dance'"},
        {"frame 1 axis Wheel 1", "unknown gamepad axis"},
        {"frame 1 press", "wrong number of values for 'press'"},
        {"frame 1 press Next Level", "wrong number of values for 'press'"},
        {"mark now", "line 1: a mark line holds nothing but 'mark'"},
        {"step 3 drive 1 0 0 0", "put a 'mark' line before it"},
        {"mark\nstep 3 drive 1 0 0", "line 2: expected 'step N drive"},
        {"mark\nstep 3 steer 1 0 0 0", "expected 'step N drive"},
        {"mark\nstep -3 drive 1 0 0 0", "expected a frame number"},
        {"mark\nstep 3 drive 1.5 0 0 0", "the throttle must be from 0 to 1"},
        {"mark\nstep 3 drive 1 0 -1.01 0", "the steering must be from -1 to 1"},
        {"mark\nstep 3 drive 1 0 0 inf", "expected a number for handbrake"},
        {"step 3 release", "put a 'mark' line before it"},
        {"mark\nstep 3 release now", "or 'step N release'"},
        {"mark\nstep 3 release\nstep 5 release", "line 3: the car after this mark was released"},
    };
    for (const Case& c : cases) {
        // The message has to be looked at too, so the exception is caught by hand; reaching
        // ADD_FAILURE means the text was accepted. An exception of another type leaves the loop
        // and fails the test.
        try {
            ScriptedInput::Parse(c.Text);
            ADD_FAILURE() << "accepted: " << c.Text;
        } catch (const Tarn::Shared::ArgumentException& e) {
            EXPECT_NE(std::string(e.what()).find(c.Fragment), std::string::npos)
                << c.Text << " -> " << e.what();
        }
    }
}

TEST(InputSystemTest, ScriptedAndFedEventsArriveInTheFrameTheyAreDue) {
    TestSupport::TestWorld world;
    TestSupport::Interaction interaction(world.Runtime());
    // Frames count from 0, so frame 2 is the third turn of the loop below.
    interaction.Script("frame 2 key_down Enter\nframe 3 key_up Enter\n");
    std::vector<bool> down, held;
    for (int i = 0; i < 5; ++i) {
        world.Frame();
        down.push_back(interaction.Input().State().GetKeyDown(KeyCode::Enter));
        held.push_back(interaction.Input().State().GetKey(KeyCode::Enter));
    }
    EXPECT_EQ(down, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(held, (std::vector<bool>{false, false, true, false, false}));

    interaction.Feed(InputEvent::KeyDown(KeyCode::Escape));
    EXPECT_FALSE(interaction.Input().State().GetKey(KeyCode::Escape));  // queued until the frame
    world.Frame();
    EXPECT_TRUE(interaction.Input().State().GetKeyDown(KeyCode::Escape));
}

TEST(InputSystemTest, LosingFocusReleasesHeldKeys) {
    TestSupport::TestWorld world;
    TestSupport::Interaction interaction(world.Runtime());
    interaction.Feed(InputEvent::KeyDown(KeyCode::W));
    world.Frame();
    // Makes sure the key is held before focus goes, or the last check would pass without proving
    // anything.
    ASSERT_TRUE(interaction.Input().State().GetKey(KeyCode::W));
    world.SetFocus(false);
    world.Frame();
    EXPECT_FALSE(interaction.Input().State().GetKey(KeyCode::W));
}

// Recorded events, by time and through the text form, arrive in a replay in
// the frames they were first applied in, at an odd frame time whose sums
// are not round numbers.
TEST(InputSystemTest, RecordingReplaysTheSameEventsInTheSameFrames) {
    TestSupport::TestWorld::Options options;
    // About 0.0163 s a frame, so times written as decimal text have to read back precisely enough
    // to land in the same frame.
    options.FrameSeconds = 1.0 / 61.3;
    const std::map<int, std::vector<InputEvent>> fed = {
        {0, {InputEvent::PointerDown({3, 4})}},
        {1, {InputEvent::PointerUp({3, 4})}},
        {7, {InputEvent::KeyDown(KeyCode::A), InputEvent::KeyUp(KeyCode::A)}},
        {40, {InputEvent::TextTyped("x")}},
    };
    // Plays 45 frames in a world of its own. Without a script it feeds the table above and
    // records; with one it feeds nothing and lets the script supply the events. It returns the
    // events seen in each frame along with the recorded text. The world ends with the call, which
    // the second run needs, as only one engine may exist at a time.
    auto run = [&](const std::string* script) {
        TestSupport::TestWorld world(options);
        TestSupport::Interaction interaction(world.Runtime());
        if (script)
            interaction.Script(*script);
        else
            interaction.Input().StartRecording();
        std::vector<std::vector<InputEvent>> frames;
        for (int frame = 0; frame < 45; ++frame) {
            if (auto it = fed.find(frame); !script && it != fed.end())
                for (const auto& e : it->second)
                    interaction.Feed(e);
            world.Frame();
            frames.push_back(interaction.Input().State().FrameEvents());
        }
        auto recorded = interaction.Input().StopRecording();
        return std::make_pair(frames, recorded ? recorded->ToText() : std::string());
    };
    auto [live, text] = run(nullptr);
    EXPECT_EQ(text.find("frame "), std::string::npos) << "recorded by time:\n" << text;
    auto [replayed, unused] = run(&text);
    EXPECT_EQ(replayed, live);
    // Shows that events did arrive: two runs of empty frames would also be equal.
    EXPECT_EQ(live[7].size(), 2u);
}

TEST(ScriptedInputTest, EntriesAfterAMarkWaitForItAndCountFromIt) {
    ScriptedInput script = ScriptedInput::Parse(
        "frame 3 key_down A\n"
        "mark\n"
        "frame 0 key_down B\n"
        "time 0.5 key_down C\n"
        "mark\n"
        "frame 2 key_down D\n");
    ASSERT_EQ(script.Marks(), 2u);
    Input in;
    // Runs one input frame and returns the names of the keys fed in it, joined in order; an empty
    // string means nothing was due.
    auto pump = [&](std::uint64_t frame, double seconds) {
        in.BeginFrame();
        script.Pump(in, frame, seconds);
        std::string keys;
        for (const auto& e : in.FrameEvents())
            keys += KeyCodeName(e.Key);
        return keys;
    };
    EXPECT_EQ(pump(3, 1.0), "A");  // before the first mark: from the start
    EXPECT_EQ(pump(50, 9.0), "");  // the others wait for their marks
    // The first mark starts counting at frame 50 and 9.0 s. B, at frame 0 after it, is due at
    // once; C, 0.5 s after it, is due at 9.5 s, so 9.4 s is too early.
    script.MarkReached(50, 9.0);
    EXPECT_EQ(pump(50, 9.0), "B");
    EXPECT_EQ(pump(51, 9.4), "");
    EXPECT_EQ(pump(52, 9.5), "C");
    EXPECT_EQ(pump(60, 20.0), "");
    // D waits for frame 60 + 2 = 62, counted from the second mark.
    script.MarkReached(60, 20.0);
    EXPECT_EQ(pump(61, 20.1), "");
    EXPECT_EQ(pump(62, 20.2), "D");
    EXPECT_TRUE(script.Finished());
    script.Rewind();
    EXPECT_EQ(script.MarksReached(), 0u);
    // After the rewind the marks are unreached again, so only A is due, however late the frame is.
    EXPECT_EQ(pump(62, 20.2), "A");
}

TEST(ScriptedInputTest, ADriveHoldsEachEntryUntilTheNextOneOfItsMark) {
    ScriptedInput script;
    // Steps are counted from a mark, so without one the call is refused and stores nothing.
    EXPECT_THROW(script.DriveAtStep(0, {1, 0, 0, 0}), Tarn::Shared::InvalidOperationException);
    script.AddMark();
    script.DriveAtStep(0, {1, 0, 0, 0});
    script.DriveAtStep(1, {1, 0, 0, 0});  // unchanged: no entry
    script.DriveAtStep(5, {0.5f, 0, -0.25f, 0});
    script.AddMark();
    script.DriveAtStep(2, {0, 1, 0, 1});
    // These are steps 0 and 5 of the first mark and step 2 of the second.
    EXPECT_EQ(script.Drive().size(), 3u);

    struct Case {
        std::size_t Mark;
        std::uint64_t Step;
        std::optional<DriveControls> Expected;
    };
    // Marks count from 1. Step 4 still gets the controls set at step 0, and step 900 those from
    // step 5. Step 1 of mark 2 has none, as its first entry is at step 2 and nothing carries over
    // from mark 1.
    const Case cases[] = {
        {1, 0, DriveControls{1, 0, 0, 0}},
        {1, 4, DriveControls{1, 0, 0, 0}},
        {1, 5, DriveControls{0.5f, 0, -0.25f, 0}},
        {1, 900, DriveControls{0.5f, 0, -0.25f, 0}},
        {2, 1, std::nullopt},
        {2, 2, DriveControls{0, 1, 0, 1}},
        {3, 0, std::nullopt},
        {0, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script.DriveAt(c.Mark, c.Step), c.Expected) << c.Mark << " " << c.Step;
}

TEST(ScriptedInputTest, MarksAndDrivesRoundTripThroughTheTextForm) {
    // Already in the form ToText writes, so the test can ask for the same text back, character for
    // character. Numbers therefore need enough digits to read back as the same value but no extra
    // ones: 0.73 must not return as the longer decimal expansion of its float.
    const std::string text =
        "time 0.25 pointer_down 960 540\n"
        "mark\n"
        "time 0.016666666666666666 key_down W\n"
        "step 0 drive 0 1 0 0\n"
        "step 17 release\n"
        "step 17 drive 0.73 0 -0.12345679 0\n"
        "mark\n"
        "step 3 drive 0 1 1 1\n"
        "step 40 release\n";
    ScriptedInput script = ScriptedInput::Parse(text);
    EXPECT_EQ(script.ToText(), text);
    EXPECT_EQ(script.Entries()[1].Mark, 1u);
    // The decimal text yields the same double as 1.0 / 60.0, hence no tolerance.
    EXPECT_EQ(script.Entries()[1].Time, 1.0 / 60.0);
    // Index 1 is the drive of step 17: release lines are not part of Drive() and are asked for
    // through ReleaseStep.
    EXPECT_EQ(script.Drive()[1].Controls.Steer, -0.12345679f);
    EXPECT_EQ(script.ReleaseStep(1), 17u);
    EXPECT_EQ(script.ReleaseStep(2), 40u);
    EXPECT_EQ(script.ReleaseStep(3), std::nullopt);
    EXPECT_EQ(ScriptedInput::Parse("mark # a new car\n").Marks(), 1u);
}

}  // namespace
