#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/physics/PhysicsTestWorld.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/DriveReplay.h"
#include "engine/vehicle/VehicleControls.h"

using Engine::CarController;
using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

// A keyboard drive by time: the brake held while the car is still held (so
// it starts in reverse), then forward, a right turn, braking into reverse, a
// left turn forward again.
constexpr const char* kDrive =
    "time 0.05 key_down S\n"
    "time 0.1 key_down A\n"
    "time 0.6 key_up A\n"
    "time 1.5 key_up S\n"
    "time 1.6 key_down W\n"
    "time 2.3 key_down D\n"
    "time 3.9 key_up D\n"
    "time 5.0 key_up W\n"
    "time 5.0 key_down S\n"
    "time 8.2 key_up S\n"
    "time 8.3 key_down W\n"
    "time 8.9 key_down A\n"
    "time 10.4 key_up A\n";

struct DriveResult {
    Vector3 Position;
    Quaternion Rotation;
    std::string Recording;
};

// Plays a level-like start: the car is held (gas cut, but braking and
// steering) until 0.35 s of game time have passed, checked once a frame as
// the game's release is, and driven by `script` (with a recording made)
// until its `steps`-th fixed step. `frameSeconds` gives each frame's length.
DriveResult Drive(const std::string& script, const std::function<double(int)>& frameSeconds,
                  std::uint64_t steps) {
    Engine::VehicleControls::Instance().Reset();
    TestSupport::TestWorld::Options options;
    options.FrameSeconds = frameSeconds(0);
    TestSupport::TestWorld world(options);
    Engine::PhysicsSystem::Install(world.Runtime());
    auto& input = Engine::InputSystem::Install(world.Runtime());
    world.LoadScene(0, "Test", [](Engine::Scene&) {
        EngineTests::MakeBox("Ground", {0, -0.5f, 0}, {2000, 1, 2000}, false,
                             EngineTests::kNoBody);
    });
    input.SetScript(Engine::ScriptedInput::Parse(script));
    input.StartRecording();
    auto& tools = GameObject::Create("Tools");
    auto& replay = tools.AddComponent<Engine::DriveReplay>();
    auto& root = GameObject::Create("Player");
    auto& car = CarController::Assemble(root, Engine::CarDefinition{}, true);
    car.SetGasCut(true);
    for (int frame = 1; frame < 100000; ++frame) {
        world.Backend().SetFrameSeconds(frameSeconds(frame));
        world.Frame();
        if (car.GasCut() && Engine::Time::TimeSinceStart() >= 0.35)
            car.SetGasCut(false);
        if (replay.Stepping() && replay.Step() + 1 >= steps)
            break;
    }
    auto recorded = input.StopRecording();
    return {car.GetTransform().Position(), car.GetTransform().Rotation(),
            recorded ? recorded->ToText() : std::string()};
}

// Frame times between 1/250 and 1/145 s, as a window gives them.
double WindowFrame(int frame) {
    std::uint32_t x = static_cast<std::uint32_t>(frame) * 2654435761u;
    double unit = static_cast<double>(x % 10007u) / 10006.0;
    return 1.0 / 250.0 + unit * (1.0 / 145.0 - 1.0 / 250.0);
}

double HeadlessFrame(int) {
    return 1.0 / 60.0;
}

}  // namespace

// A drive recorded in a window (a varying frame rate, keyboard input by
// time) replays headless, at another frame rate, to the very same pose, and
// the replay's own recording holds the same drive.
TEST(DriveReplayTest, ADriveRecordedAtAVaryingFrameRateReplaysIdenticallyHeadless) {
    const std::uint64_t steps = 600;  // 12 s of the car
    DriveResult window = Drive(kDrive, WindowFrame, steps);
    ASSERT_NE(window.Recording.find("mark\n"), std::string::npos) << window.Recording;
    ASSERT_NE(window.Recording.find(" drive "), std::string::npos) << window.Recording;
    ASSERT_NE(window.Recording.find(" release\n"), std::string::npos) << window.Recording;
    EXPECT_GT(window.Position.Magnitude(), 5.0f) << "the script drove the car";

    DriveResult headless = Drive(window.Recording, HeadlessFrame, steps);
    EXPECT_EQ(headless.Position, window.Position);
    EXPECT_EQ(headless.Rotation.x, window.Rotation.x);
    EXPECT_EQ(headless.Rotation.y, window.Rotation.y);
    EXPECT_EQ(headless.Rotation.z, window.Rotation.z);
    EXPECT_EQ(headless.Rotation.w, window.Rotation.w);
    auto drive = [](const std::string& text) { return text.substr(text.find("step ")); };
    EXPECT_EQ(drive(headless.Recording), drive(window.Recording));

    // The keyboard events alone, by time, do not give that pose: the drive
    // lines are what make the replay exact.
    std::string eventsOnly;
    for (std::size_t at = 0; at < window.Recording.size();) {
        std::size_t end = window.Recording.find('\n', at);
        std::string line = window.Recording.substr(at, end - at + 1);
        if (line.rfind("step ", 0) != 0)
            eventsOnly += line;
        at = end + 1;
    }
    DriveResult loose = Drive(eventsOnly, HeadlessFrame, steps);
    EXPECT_NE(loose.Position, window.Position);
}
