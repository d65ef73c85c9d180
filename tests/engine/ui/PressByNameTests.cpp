/*
 * Presses controls by their name, directly through PressByName and through a written script, and
 * checks both the clicks and the reasons given for a refusal. The menu and the pop-up are panels
 * on one canvas, the pop-up added second, so it covers the menu whenever it is active. It starts
 * hidden. A refused press clicks nothing and returns a message that names the control and the
 * cause, and a scripted press sends that message to the log.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScreenKit.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"
#include "support/UiTestHelpers.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// A menu with a "Play" button, and a pop-up that can be shown over it.
class PressByNameTest : public ::testing::Test {
protected:
    // The interaction is built on the world's runtime, so world must stay declared before it:
    // members are constructed in declaration order and destroyed in reverse.
    PressByNameTest() : interaction(world.Runtime()) {
        auto& object = world.ActiveScene().CreateGameObject("Screen");
        canvas = &object.AddComponent<CanvasComponent>().Root();
        menu = &ScreenKit::AddBlockingPanel(*canvas, "Menu");
        play = &ScreenKit::AddButton(*menu, "Play", "Play", ButtonRole::Primary,
                                     ScreenKit::Place({0, 0}));
        play->OnClick.Add([this] { ++playClicks; });
        popup = &ScreenKit::AddBlockingPanel(*canvas, "Popup");
        ok = &ScreenKit::AddButton(*popup, "Ok", "OK", ButtonRole::Primary,
                                   ScreenKit::Place({0, 200}));
        ok->OnClick.Add([this] { ++okClicks; });
        popup->SetActive(false);
        world.Frame();
    }

    TestSupport::TestWorld world;
    TestSupport::Interaction interaction;
    Canvas* canvas = nullptr;
    Panel* menu = nullptr;
    Panel* popup = nullptr;
    Button* play = nullptr;
    Button* ok = nullptr;
    int playClicks = 0, okClicks = 0;
};

TEST_F(PressByNameTest, PressesTheVisibleButtonAsAClick) {
    auto r = interaction.Ui().PressByName("Play");
    // The result tests true when the press went through; otherwise Error holds the reason, printed
    // here if the check fails.
    EXPECT_TRUE(r) << r.Error;
    EXPECT_EQ(r.Target.Get(), play);
    EXPECT_EQ(playClicks, 1);
}

TEST_F(PressByNameTest, AHiddenCoveredDisabledOrMissingControlIsNotPressedAndNamed) {
    struct Case {
        const char* Name;
        // Puts the screen into the state under test just before the press. The captured fixture
        // outlives the table.
        std::function<void()> Arrange;
        const char* Error;
    };
    const Case cases[] = {
        {"Ok", [] {}, "'Ok' is not pressed: it is hidden"},
        {"Play", [this] { popup->SetActive(true); },
         "'Play' is not pressed: it is covered by 'Popup'"},
        {"Play", [this] { play->SetInteractable(false); },
         "'Play' is not pressed: it is not interactable"},
        {"Play",
         [this] {
             auto& group = menu->AddChild<CanvasGroup>("Gate");
             group.SetLayout(RectTransform::Stretch());
             // Moves the button under the group, so it is refused because of its parent while its
             // own flag stays on. The move is not undone, and later cases find the button inside
             // the gate.
             play->SetParent(group);
             group.SetInteractable(false);
         },
         "'Play' is not pressed: it is not interactable"},
        {"Settings", [] {}, "no control named 'Settings' is on screen"},
    };
    // Cases run on this fixture in turn, each undone before the next.
    for (const Case& c : cases) {
        popup->SetActive(false);
        play->SetInteractable(true);
        // Find gives null until the case that adds the gate has run, and the cast passes that null
        // on, so earlier passes skip this step.
        if (auto* gate = dynamic_cast<CanvasGroup*>(menu->Find("Gate")))
            gate->SetInteractable(true);
        c.Arrange();
        auto r = interaction.Ui().PressByName(c.Name);
        EXPECT_FALSE(r) << c.Error;
        EXPECT_EQ(r.Error, c.Error);
    }
    EXPECT_EQ(playClicks, 0);
    EXPECT_EQ(okClicks, 0);
}

TEST_F(PressByNameTest, TheTopmostPanelsButtonWinsOverOneOfTheSameNameBelow) {
    int below = 0;
    // Same name and same place as the pop-up's button, so only visibility and stacking can decide
    // which one is pressed.
    Button& menuOk =
        ScreenKit::AddButton(*menu, "Ok", "OK", ButtonRole::Secondary, ScreenKit::Place({0, 200}));
    menuOk.OnClick.Add([&] { ++below; });
    EXPECT_TRUE(interaction.Ui().PressByName("Ok"));
    EXPECT_EQ(below, 1) << "the pop-up is hidden: the menu's Ok is the one shown";
    popup->SetActive(true);
    EXPECT_TRUE(interaction.Ui().PressByName("Ok"));
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(PressByNameTest, ScriptedPressGoesThroughTheInputAndFailuresAreLogged) {
    // Has to exist before the frame that runs the script, or the failure would be logged without
    // being captured.
    TestSupport::CapturedLog log;
    interaction.Script("frame 0 press Play\nframe 0 press Ok\n");
    world.Frame();
    EXPECT_EQ(playClicks, 1);
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(log.Sink->Count("Scripted press: 'Ok' is not pressed: it is hidden"), 1u);
    // Exactly one error in all, so the successful press of Play logged none and the refused one
    // was not reported twice.
    EXPECT_EQ(log.Sink->Count(Tarn::Shared::LogSeverity::Error), 1u);
}

}  // namespace
