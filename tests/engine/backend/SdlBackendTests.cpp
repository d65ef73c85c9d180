/*
 * Runs the engine on its real SDL backend with an offscreen window and checks that SDL events
 * arrive as engine input, focus notices and quitting. A test pushes hand-made events into SDL's
 * queue, runs a frame so that the backend picks them up, and reads the result from the input state
 * or from a component in the scene. Order matters: key and button edges such as GetKeyDown belong
 * to the frame that saw the event, so they are checked before the next one. Without an offscreen
 * window the tests are skipped.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Runtime.h"
#include "engine/setup/InteractionSystems.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

// Window of 320 x 180 pixels: the 1920 x 1080 canvas at one sixth.
constexpr int W = 320, H = 180;

// Sits in the test scene and keeps what the engine tells components. The tests read the notices in
// order and count the quit calls.
struct FocusRecorder : Component {
    std::vector<bool> Notices;
    int Quits = 0;
    void OnApplicationFocus(bool hasFocus) override { Notices.push_back(hasFocus); }
    void OnApplicationQuit() override { ++Quits; }
};

// A runtime on the SDL backend with an offscreen window, fed through SDL's
// own event queue.
class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.Width = W;
        options.Height = H;
        options.Offscreen = true;
        std::unique_ptr<SdlBackend> backend;
        // The backend's constructor throws when it cannot open its window. That skips the test,
        // since it says something about the machine and not about the engine.
        try {
            backend = std::make_unique<SdlBackend>(options);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no offscreen window: " << e.what();
        }
        // Taken before the move below hands ownership to the runtime; afterwards the local pointer
        // is empty. The raw pointer is valid only as long as the runtime lives.
        this->backend = backend.get();
        EngineOptions engine;
        engine.DataFolder = std::filesystem::temp_directory_path() / "sdl-backend-test";
        engine.CreateDataFolder = false;
        engine.InstallLogSink = false;
        runtime = std::make_unique<Runtime>(std::move(backend), std::move(engine));
        InstallInteractionSystems(*runtime);
        runtime->RegisterScene(
            0, "Test", {[this](Scene& scene) {
                recorder = &scene.CreateGameObject("Recorder").AddComponent<FocusRecorder>();
            }});
        // Builds the scene at once, which sets recorder; the tests use it without a null check.
        runtime->LoadSceneNow(0);
        // Drops the events that opening the window has queued, so a test's first frame sees only
        // what the test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Also runs after a skipped SetUp, where runtime is still null and reset() does nothing.
    void TearDown() override { runtime.reset(); }

    const Input& In() const { return runtime->GetSystem<InputSystem>()->State(); }
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
    // number on error. A failed ASSERT leaves only this function, not the test that called it.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        Push(e);
    }
    // The value of which names the mouse. The touch test passes SDL_TOUCH_MOUSEID to imitate the
    // mouse events SDL makes out of touches.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void WindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // The event carries the id of the backend's own window, as one from SDL itself would.
        e.window.windowID = backend->Window().Id();
        e.window.event = event;
        Push(e);
    }

    SdlBackend* backend = nullptr;
    std::unique_ptr<Runtime> runtime;
    FocusRecorder* recorder = nullptr;
};

TEST_F(SdlBackendTest, StartUpNeverReportsFocusLost) {
    // A hidden offscreen window has no input focus, yet the game is in front.
    runtime->Frame();
    runtime->Frame();
    EXPECT_TRUE(runtime->HasFocus());
    // Looks only for notices of lost focus; any number of gained ones is accepted.
    EXPECT_EQ(std::count(recorder->Notices.begin(), recorder->Notices.end(), false), 0);
}

TEST_F(SdlBackendTest, WindowFocusChangesBecomeFocusNotices) {
    runtime->Frame();
    // Forgets the notices of start-up, so the comparison at the end covers just the two changes
    // made here.
    recorder->Notices.clear();
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    runtime->Frame();
    EXPECT_FALSE(runtime->HasFocus());
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    runtime->Frame();
    EXPECT_EQ(recorder->Notices, (std::vector<bool>{false, true}));
}

// Closing the window and SDL's own quit request both end the game.
class SdlBackendQuitTest : public SdlBackendTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SdlBackendQuitTest, ClosingTheWindowQuits) {
    runtime->Frame();
    if (GetParam()) {
        WindowEvent(SDL_WINDOWEVENT_CLOSE);
    } else {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        Push(quit);
    }
    runtime->Frame();
    EXPECT_TRUE(runtime->HasQuit());
    // Components are told exactly once, whichever way the game ends.
    EXPECT_EQ(recorder->Quits, 1);
    // Run returns the number of frames it ran: 0 of the 10 allowed.
    EXPECT_EQ(runtime->Run(10), 0u) << "no frame runs after quitting";
}

INSTANTIATE_TEST_SUITE_P(Ways, SdlBackendQuitTest, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "WindowClose" : "SdlQuit");
                         });

TEST_F(SdlBackendTest, KeysReachTheInputAndRepeatsAreNotNewPresses) {
    Key(SDL_KEYDOWN, SDLK_w);
    runtime->Frame();
    EXPECT_TRUE(In().GetKeyDown(KeyCode::W));
    EXPECT_TRUE(In().GetKey(KeyCode::W));
    // The held key stays down, but a repeat must not count as a second press, or actions bound to
    // GetKeyDown would fire again and again.
    Key(SDL_KEYDOWN, SDLK_w, 1);  // auto-repeat while held
    runtime->Frame();
    EXPECT_FALSE(In().GetKeyDown(KeyCode::W));
    EXPECT_TRUE(In().GetKey(KeyCode::W));
    Key(SDL_KEYUP, SDLK_w);
    Key(SDL_KEYDOWN, SDLK_CAPSLOCK);  // no engine name: dropped
    runtime->Frame();
    EXPECT_TRUE(In().GetKeyUp(KeyCode::W));
    // W has been released and Caps Lock was dropped, so nothing is held. Had Caps Lock got
    // through, this would be true.
    EXPECT_FALSE(In().AnyKey());
}

TEST_F(SdlBackendTest, TypedTextReachesTheInput) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The text field is a fixed-size array inside the event; the size given here bounds the copy
    // and its terminating zero. The text is UTF-8, where the first character takes two bytes.
    SDL_strlcpy(e.text.text, "é!", sizeof e.text.text);
    Push(e);
    runtime->Frame();
    EXPECT_EQ(In().InputString(), "é!");
}

TEST_F(SdlBackendTest, MouseButtonIsThePointer) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 40);
    runtime->Frame();
    EXPECT_TRUE(In().PointerDown());
    EXPECT_TRUE(In().GetMouseButtonDown(0));
    // Positions arrive in window pixels, unchanged.
    EXPECT_EQ(In().PointerPosition(), (Vector2{100, 40}));
    Mouse(SDL_MOUSEBUTTONUP, 102, 41);
    runtime->Frame();
    EXPECT_TRUE(In().PointerUp());
}

TEST_F(SdlBackendTest, TouchIsThePointerAndItsMouseEchoIsDropped) {
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window: 0.5 * 320 = 160 and 0.25 * 180 = 45,
    // the pixel position expected below.
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.25f;
    Push(down);
    Mouse(SDL_MOUSEBUTTONDOWN, 160, 45, SDL_TOUCH_MOUSEID);  // what SDL adds for a touch
    runtime->Frame();
    ASSERT_EQ(In().TouchCount(), 1);
    // SDL's finger id 77 is not passed on; the first touch gets id 0.
    EXPECT_EQ(In().GetTouch(0).Id, 0);
    EXPECT_EQ(In().GetTouch(0).Position, (Vector2{160, 45}));
    EXPECT_TRUE(In().PointerDown());
    EXPECT_FALSE(In().GetMouseButtonDown(0)) << "the echo is not a second press";
    // The copy keeps the finger id, which ties the release to the touch that began above.
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    Push(up);
    runtime->Frame();
    EXPECT_TRUE(In().PointerUp());
}

TEST_F(SdlBackendTest, ClickOnAButtonChangesItsLabel) {
    GameObject& screen = runtime->ActiveScene().CreateGameObject("Screen");
    auto& canvas = screen.AddComponent<UI::CanvasComponent>();
    auto& button = canvas.Root().AddChild<UI::Button>("Drive");
    // 400 x 200 canvas units at one sixth are about 67 x 33 pixels around the window centre (160,
    // 90), so the point (20, 20) used below lies well outside.
    button.SetLayout(UI::RectTransform::At({0.5f, 0.5f}, {0, 0}, {400, 200}));
    auto& label = canvas.Root().AddChild<UI::Text>("Label", "Ready");
    label.SetLayout(UI::RectTransform::At({0.5f, 0.2f}, {0, 0}, {600, 100}));
    button.OnClick.Add([&label] { label.SetText("Driving"); });
    runtime->Frame();

    // Beside the button: nothing happens.
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 20);
    Mouse(SDL_MOUSEBUTTONUP, 20, 20);
    runtime->Frame();
    EXPECT_EQ(label.GetText(), "Ready");

    // On it: the click lands (the canvas centre is the window centre).
    Mouse(SDL_MOUSEBUTTONDOWN, W / 2, H / 2);
    // Press and release fall into separate frames here, while the miss above had both in one.
    runtime->Frame();
    Mouse(SDL_MOUSEBUTTONUP, W / 2, H / 2);
    runtime->Frame();
    EXPECT_EQ(label.GetText(), "Driving");
}

// A virtual game controller, as SDL offers for exactly this.
TEST_F(SdlBackendTest, GamepadConnectsAndReportsSticksAndButtons) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Describes a pad with SDL's full set of axes and buttons, so the controller constants can be
    // used directly as indices below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    // Returns a device index, or a negative number where SDL offers no virtual joysticks; then the
    // test is skipped.
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
        GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    runtime->Frame();
    runtime->Frame();
    ASSERT_TRUE(In().GamepadConnected());

    // Setting virtual values needs an open joystick. SDL counts openings of one device, so this
    // handle refers to the pad the engine sees, and closing it gives up only the test's own hold.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    // 32767 is the largest value of SDL's signed 16-bit axes, a stick pushed fully to the right,
    // and becomes 1.0 in the engine.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767), 0)
        << SDL_GetError();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // The values set above reach the joystick's state, and from there the event queue, only when
    // SDL updates its joysticks.
    SDL_JoystickUpdate();
    runtime->Frame();
    EXPECT_NEAR(In().GetAxis(GamepadAxis::LeftX), 1.0f, 1e-3f);
    EXPECT_TRUE(In().GetButtonDown(GamepadButton::South));

    SDL_JoystickClose(stick);
    // Unplugs the pad; the frames that follow let the engine notice before the last check.
    SDL_JoystickDetachVirtual(index);
    runtime->Frame();
    runtime->Frame();
    EXPECT_FALSE(In().GamepadConnected());
}

}  // namespace
