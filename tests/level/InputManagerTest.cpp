/*
 * Tests how InputManager turns a UI slider into a throttle value. The fixture builds a small scene
 * in which the manager holds a slider, a fill image and a start button; its tests move the slider
 * or call the manager directly, then read the widgets back. The last test builds the manager
 * alone, with none of its references set.
 */
#include <gtest/gtest.h>

#include "engine/core/Lifetime.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/VehicleControls.h"
#include "level/InputManager.h"
#include "support/TestWorld.h"

namespace {

using Engine::UI::Image;
using Engine::UI::Slider;

// A game scene's accelerator: a slider, its fill image and a start button.
class InputManagerTest : public ::testing::Test {
protected:
    InputManagerTest()
        : world([this](Engine::Scene& scene) {
              auto& screen = scene.CreateGameObject("Screen");
              auto& canvas = screen.AddComponent<Engine::UI::CanvasComponent>().Root();
              slider = &canvas.AddChild<Slider>("Race");
              slider->SetSnapBackOnRelease(true);
              image = &canvas.AddChild<Image>("RaceFill");
              image->SetType(Engine::UI::ImageType::Filled);
              start = &canvas.AddChild<Engine::UI::Widget>("Start");
              input = &scene.CreateGameObject("Input").AddComponent<InputManager>();
              input->RaceSlider = *slider;
              input->SliderImage = *image;
              input->CarStartButton = *start;
          }) {}

    Slider* slider = nullptr;
    Image* image = nullptr;
    Engine::UI::Widget* start = nullptr;
    InputManager* input = nullptr;
    // Has to stay the last member: its constructor runs the scene builder, which fills the
    // pointers above, and members initialise in declaration order. Placed first, the nullptr
    // initialisers would run afterwards and wipe those pointers.
    TestSupport::TestWorld world;
};

TEST_F(InputManagerTest, ThrottleIsOnAboveTheDeadZoneAndOffAtOrBelowIt) {
    struct Case {
        float Slider;
        float Throttle;
    };
    // The dead zone includes its upper end: 0.01 still gives 0, while 0.02 gives the full 0.75.
    // Throttle is a switch, not a ramp, so 0.5 and 1.0 give the same 0.75.
    const Case cases[] = {{0.0f, 0.0f},   {0.005f, 0.0f}, {0.01f, 0.0f},
                          {0.02f, 0.75f}, {0.5f, 0.75f},  {1.0f, 0.75f}};
    for (const Case& c : cases) {
        slider->SetValue(c.Slider);
        EXPECT_FLOAT_EQ(input->GetRace(), c.Throttle) << "slider " << c.Slider;
        EXPECT_FLOAT_EQ(image->FillAmount(), c.Slider) << "fill mirrors slider " << c.Slider;
    }
}

TEST_F(InputManagerTest, IsTheInstanceAndTheCarsTouchThrottleWhileItExists) {
    EXPECT_EQ(InputManager::Instance.Get(), input);
    auto& controls = Engine::VehicleControls::Instance();
    ASSERT_TRUE(controls.ThrottleSource);
    slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(controls.ThrottleSource(), 0.75f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);

    Engine::Destroy(input->GetGameObject());
    world.Pump(1);
    EXPECT_FALSE(InputManager::Instance);
    EXPECT_FALSE(controls.ThrottleSource);
}

TEST_F(InputManagerTest, ReleaseAndResetPutTheSliderBackToZero) {
    slider->SetValue(0.8f);
    input->OnMoueUP();
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    EXPECT_FLOAT_EQ(input->GetRace(), 0.0f);

    // Moves off zero again, since OnMoueUP has already zeroed the slider and Reset would otherwise
    // have nothing to prove.
    slider->SetValue(0.6f);
    input->Reset();
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
}

TEST_F(InputManagerTest, StartButtonHidesItself) {
    ASSERT_TRUE(start->ActiveSelf());
    input->OnCarStart();
    EXPECT_FALSE(start->ActiveSelf());
}

TEST(InputManagerWithoutScreen, GivesNoThrottleWithoutASlider) {
    TestSupport::TestWorld world(
        [](Engine::Scene& scene) { scene.CreateGameObject("Input").AddComponent<InputManager>(); });
    InputManager* input = InputManager::Instance.Get();
    ASSERT_NE(input, nullptr);
    EXPECT_FLOAT_EQ(input->GetRace(), 0.0f);
    // No expectations follow: the test passes if both calls return with the widget references
    // unset.
    input->OnMoueUP();
    input->OnCarStart();
}

}  // namespace
