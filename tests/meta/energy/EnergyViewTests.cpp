/*
 * Checks that the energy view follows the manager: its texts, its bar, the floating label and the
 * blinking colours. The world starts the manager first and enables the view a frame later, so the
 * view reads a restored energy when it is shown. Tests then spend, refuse or report a regain and
 * pump 0.05 s frames to look at the animations at chosen moments. The view reacts to the manager's
 * events while it is enabled, and its elements are read directly to see the result.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/ui/CanvasComponent.h"
#include "meta/energy/EnergyManager.h"
#include "meta/energy/EnergyView.h"
#include "support/TestWorld.h"

namespace {

using namespace Engine;
using namespace Engine::UI;

// The manager (restored to `energy` by the start-up focus) and a view with
// every element, shown from the start.
struct ViewWorld {
    // The energy is stored before the scene exists, because the manager reads it when the start-up
    // focus arrives. No saved time goes with it, and the tests expect the stored number unchanged.
    explicit ViewWorld(std::int32_t energy) : World(Options()) {
        Runtime::Current().Settings().SetInt(EnergyManager::EnergyKey, energy);
        World.LoadScene(0, "Energy", [this](Scene& s) {
            s.CreateGameObject("EnergyManager").AddComponent<EnergyManager>();
            GameObject& screen = s.CreateGameObject("Screen");
            Canvas& root = screen.AddComponent<CanvasComponent>().Root();
            // The view is enabled after the focus frame has restored the energy.
            GameObject& viewObject = s.CreateGameObject("EnergyView");
            // Kept inactive while the elements are assigned, so the view is not enabled with half
            // of its references set.
            viewObject.SetActive(false);
            EnergyView& v = viewObject.AddComponent<EnergyView>();
            v._slider = root.AddChild<Slider>("Bar");
            v._currentEnergyText = root.AddChild<Text>("Current");
            v._maxEnergyText = root.AddChild<Text>("Max");
            v._ReceiveEnergyText = root.AddChild<Text>("Floating");
            v._sliderBackgroundImage = root.AddChild<Image>("Background");
            v._sliderFillImage = root.AddChild<Image>("Fill");
            // The member initialisers have already run when the constructor body loads the scene,
            // so their nullptr does not overwrite what is stored here.
            View = &v;
            ViewObject = viewObject;
        });
        World.Frame();
        ViewObject->SetActive(true);
        World.Frame();
    }
    static TestSupport::TestWorldOptions Options() {
        TestSupport::TestWorldOptions o;
        o.InstallInteraction = true;
        o.FrameSeconds = 0.05;
        return o;
    }
    EnergyManager& Manager() { return *EnergyManager::Instance; }

    TestSupport::TestWorld World;
    EnergyView* View = nullptr;
    Ref<GameObject> ViewObject;
};

// Compares with a tolerance because animated colours are computed in floating point. The limit of
// 0.001 is smaller than one step of an 8-bit channel, about 0.004.
bool Same(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f &&
           std::abs(a.b - b.b) < 1e-3f && std::abs(a.a - b.a) < 1e-3f;
}

}  // namespace

TEST(EnergyViewTest, ShownItReadsTheManager) {
    ViewWorld w(37);
    EXPECT_EQ(w.View->_currentEnergyText->GetText(), "37");
    EXPECT_EQ(w.View->_maxEnergyText->GetText(), "/110");
    EXPECT_FLOAT_EQ(w.View->_slider->Value(), 37);
    EXPECT_FLOAT_EQ(w.View->_slider->MaxValue(), 110);
    EXPECT_FLOAT_EQ(w.View->_ReceiveEnergyText->GetColor().a, 0) << "the label starts hidden";
}

// Two animations run side by side from the spending: the bar slides from 50 to 48 in 2.5 s, while
// the label stays opaque for 2 s and fades over the next 2 s. The checks fall at 1.25 s, 2.55 s
// and 4.05 s, so each lies clearly inside or just past a phase.
TEST(EnergyViewTest, SpendingShowsMinusTwoAndSlidesTheBarOverTwoAndAHalfSeconds) {
    ViewWorld w(50);
    w.Manager().RemoveEnergyOnLevelStart();
    auto& label = *w.View->_ReceiveEnergyText;
    EXPECT_EQ(label.GetText(), "-2");
    EXPECT_TRUE(Same(label.GetColor(), Color::Red()));
    EXPECT_EQ(w.View->_currentEnergyText->GetText(), "48") << "the number changes at once";
    w.World.PumpSeconds(1.25);
    EXPECT_LT(w.View->_slider->Value(), 50);
    EXPECT_GT(w.View->_slider->Value(), 48);
    EXPECT_FLOAT_EQ(label.GetColor().a, 1) << "held for 2 s";
    w.World.PumpSeconds(1.3);
    EXPECT_FLOAT_EQ(w.View->_slider->Value(), 48);
    EXPECT_LT(label.GetColor().a, 1) << "then fading";
    w.World.PumpSeconds(1.5);
    EXPECT_FLOAT_EQ(label.GetColor().a, 0) << "gone after 4 s";
}

// Energy 1 is below the cost of 2, so the check raises the refusal that starts the blink. It has
// four legs of 0.2 s, to red, back, to red and back, and each pump of four frames ends on one of
// those turning points.
TEST(EnergyViewTest, RefusalBlinksRedTwiceInPointEightSeconds) {
    ViewWorld w(1);
    EXPECT_FALSE(w.Manager().HasEnoughEnergy());
    auto& fill = *w.View->_sliderFillImage;
    auto& back = *w.View->_sliderBackgroundImage;
    w.World.PumpSeconds(0.2);
    EXPECT_TRUE(Same(fill.GetColor(), Color::Red()));
    EXPECT_TRUE(Same(back.GetColor(), Color::Red()));
    w.World.PumpSeconds(0.2);
    EXPECT_TRUE(Same(fill.GetColor(), w.View->orinignalColorFill));
    w.World.PumpSeconds(0.2);
    EXPECT_TRUE(Same(fill.GetColor(), Color::Red())) << "the second blink";
    w.World.PumpSeconds(0.2);
    EXPECT_TRUE(Same(fill.GetColor(), w.View->orinignalColorFill));
    EXPECT_TRUE(Same(back.GetColor(), w.View->originalColorBG));
}

TEST(EnergyViewTest, ARegainJumpsTheBarAndFloatsPlusOne) {
    ViewWorld w(100);
    // Called directly with the new total, while the manager itself still holds 100. The view must
    // therefore show the number it is handed. Unlike after a spending, the bar is at 101 at once,
    // with no frame in between.
    w.View->UpdateReceiveEnergy(101);
    EXPECT_FLOAT_EQ(w.View->_slider->Value(), 101);
    EXPECT_EQ(w.View->_currentEnergyText->GetText(), "101");
    EXPECT_EQ(w.View->_ReceiveEnergyText->GetText(), "+1");
    w.World.PumpSeconds(0.2);
    EXPECT_TRUE(Same(w.View->_sliderFillImage->GetColor(), Color::Green()));
}

// The text keeps the 50 it had when the view was hidden, although the manager has gone down to 48.
TEST(EnergyViewTest, AHiddenViewNoLongerListens) {
    ViewWorld w(50);
    w.ViewObject->SetActive(false);
    w.Manager().RemoveEnergyOnLevelStart();
    EXPECT_EQ(w.View->_currentEnergyText->GetText(), "50");
}
