/*
 * Runs a screen that belongs to a game object inside a live test world, and checks that input,
 * scene changes and tweens treat it as part of the scene. The fixture's scene builder creates the
 * object, its canvas and a centred button, and keeps weak references to them. Tests then advance
 * frames and look at whether those references, the click count and the tweens are still alive.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/loop/Time.h"
#include "engine/tweens/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"
#include "support/UiTestHelpers.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// A scene with one screen: a button in the centre that counts its clicks.
class SceneUiTest : public ::testing::Test {
protected:
    // These members must stay above world. The scene builder passed to world fills them during
    // construction, and if they came later their own initialisers would run afterwards and wipe
    // what it stored.
    Ref<GameObject> hud;
    UiRef<Button> pause;
    int clicks = 0;

    // The scene is built before the systems are installed: its canvas joins
    // the UI system when the system is installed.
    SceneUiTest() : interaction(world.Runtime()) {}

    TestSupport::TestWorld world{[this](Scene& scene) {
        auto& object = scene.CreateGameObject("Hud");
        auto& canvas = object.AddComponent<CanvasComponent>();
        auto& button = canvas.Root().AddChild<Button>("Pause");
        button.SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 0}, {200, 100}));
        button.OnClick.Add([this] { ++clicks; });
        hud = Ref<GameObject>(object);
        pause = UiRef<Button>(button);
    }};
    TestSupport::Interaction interaction;
};

TEST_F(SceneUiTest, ScriptedPointerEventsClickTheButton) {
    interaction.Script("frame 2 pointer_down 960 540\nframe 3 pointer_up 962 541\n");
    // Runs frames 0 to 2, so the press has arrived but the release has not, and no click may be
    // counted yet. The release comes a pixel or two away, still on the button.
    world.Pump(3);
    EXPECT_EQ(clicks, 0);
    world.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(interaction.Click(*pause));
    EXPECT_EQ(clicks, 2);
}

TEST_F(SceneUiTest, TheScreenFollowsItsObjectAndDiesWithIt) {
    hud->SetActive(false);
    EXPECT_FALSE(pause->ActiveInHierarchy());
    EXPECT_FALSE(interaction.Click(*pause));
    hud->SetActive(true);
    EXPECT_TRUE(interaction.Click(*pause));

    Destroy(hud);
    // Destruction is completed by running a frame; after it the reference to the button tests
    // false and the canvas has left the UI system.
    world.Frame();
    EXPECT_FALSE(pause);
    EXPECT_TRUE(interaction.Ui().Canvases().empty());
    EXPECT_FALSE(interaction.ClickAt({960, 540}));
}

TEST_F(SceneUiTest, ANewSceneReplacesTheScreen) {
    world.RegisterScene(1, "Other", [](Scene&) {});
    world.Runtime().LoadScene(1);
    world.Frame();
    EXPECT_FALSE(pause);
    EXPECT_TRUE(interaction.Ui().BuildDrawList().empty());
}

TEST_F(SceneUiTest, TweensRunOnGameTimeAndStopWithTheScale) {
    Tween t = Tweens::FadeTo(*pause, 0, 1).SetEase(Ease::Linear);
    // A linear fade from 1 to 0 over one second stands at 0.5 after half a second. The tolerance
    // allows for whole frames.
    world.PumpSeconds(0.5);
    EXPECT_NEAR(pause->Alpha(), 0.5f, 0.02f);
    Time::SetTimeScale(0);
    float held = pause->Alpha();
    world.PumpSeconds(1);
    EXPECT_FLOAT_EQ(pause->Alpha(), held);
    // The scale is set through a static call, not on this world, so it also has to be back at 1
    // when the test ends.
    Time::SetTimeScale(1);
    // With the first 0.5 seconds this makes 1.1, just past the end of the tween, so it must have
    // finished.
    world.PumpSeconds(0.6);
    EXPECT_FLOAT_EQ(pause->Alpha(), 0);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(SceneUiTest, TweensOfASceneObjectDieWithIt) {
    auto& cone = world.ActiveScene().CreateGameObject("Cone");
    Tween t = Tweens::MoveTo(cone.GetTransform(), {0, 0, 10}, 1);
    // Well short of the tween's one second, so it can only become inactive below because its
    // target was destroyed.
    world.PumpSeconds(0.2);
    EXPECT_GT(cone.GetTransform().Position().z, 0);
    Destroy(cone);
    world.Pump(2);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
