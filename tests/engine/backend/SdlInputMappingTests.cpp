/*
 * Checks how SDL key codes, controller buttons and axes translate into the engine's own input
 * values, and how raw axis readings become floats. The key, button and axis lookups return an
 * optional, so an input without a counterpart gives an empty result instead of a default. The
 * longer checks walk a local table of cases, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/backend/SdlInputMapping.h"

using namespace Engine;

namespace {

TEST(SdlInputMappingTest, KeysMapByMeaning) {
    struct Case {
        SDL_Keycode Sdl;
        KeyCode Key;
    };
    // The mapping is not one to one: Return and keypad Enter both give Enter, so it cannot simply
    // be run backwards.
    const Case cases[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_w, KeyCode::W},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F11, KeyCode::F11},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_RETURN, KeyCode::Enter},
        {SDLK_KP_ENTER, KeyCode::Enter},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_BACKSPACE, KeyCode::Backspace},
    };
    for (const Case& c : cases) {
        auto key = SdlInputMapping::Key(c.Sdl);
        // Stops the test before the next line would read an empty optional.
        ASSERT_TRUE(key.has_value()) << SDL_GetKeyName(c.Sdl);
        EXPECT_EQ(*key, c.Key) << SDL_GetKeyName(c.Sdl);
    }
    for (SDL_Keycode unknown : {SDLK_CAPSLOCK, SDLK_PRINTSCREEN, SDLK_KP_5, SDLK_F13})
        EXPECT_FALSE(SdlInputMapping::Key(unknown).has_value()) << SDL_GetKeyName(unknown);
}

TEST(SdlInputMappingTest, ControllerButtonsAndAxesMapByPosition) {
    EXPECT_EQ(SdlInputMapping::Button(SDL_CONTROLLER_BUTTON_A), GamepadButton::South);
    EXPECT_EQ(SdlInputMapping::Button(SDL_CONTROLLER_BUTTON_Y), GamepadButton::North);
    EXPECT_EQ(SdlInputMapping::Button(SDL_CONTROLLER_BUTTON_START), GamepadButton::Start);
    EXPECT_EQ(SdlInputMapping::Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), GamepadButton::DPadRight);
    EXPECT_FALSE(SdlInputMapping::Button(SDL_CONTROLLER_BUTTON_GUIDE).has_value());
    EXPECT_EQ(SdlInputMapping::Axis(SDL_CONTROLLER_AXIS_LEFTX), GamepadAxis::LeftX);
    EXPECT_EQ(SdlInputMapping::Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), GamepadAxis::RightTrigger);
    // SDL's MAX value is one past the last axis, so it stands for an out-of-range input.
    EXPECT_FALSE(SdlInputMapping::Axis(SDL_CONTROLLER_AXIS_MAX).has_value());
}

TEST(SdlInputMappingTest, AxisReadingsScaleWithADeadZone) {
    struct Case {
        GamepadAxis Axis;
        Sint16 Raw;
        float Value;
    };
    // What lies beyond the dead zone of 0.08 is stretched back over the full range. 1500 is about
    // 0.046 and reads as 0; 16384 is about 0.5 and gives 0.42 / 0.92, about 0.457.
    const Case cases[] = {
        {GamepadAxis::LeftX, 0, 0.0f},
        {GamepadAxis::LeftX, 1500, 0.0f},  // inside the dead zone
        {GamepadAxis::LeftX, -1500, 0.0f},
        {GamepadAxis::LeftX, 32767, 1.0f},
        {GamepadAxis::LeftX, -32768, -1.0f},
        {GamepadAxis::LeftY, 16384, (0.5f - 0.08f) / 0.92f},
        {GamepadAxis::RightTrigger, 32767, 1.0f},
        {GamepadAxis::RightTrigger, -200, 0.0f},  // triggers never go negative
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SdlInputMapping::AxisValue(c.Axis, c.Raw), c.Value, 1e-3f) << c.Raw;
}

}  // namespace
