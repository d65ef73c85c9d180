#pragma once

#include <string>
#include <string_view>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/loop/Runtime.h"
#include "engine/setup/InteractionSystems.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "foundation/errors/Exceptions.h"

namespace TestSupport {

// Input and UI helpers on top of a TestWorld (or any runtime):
//
//   TestSupport::Interaction ui(world.Runtime());   // installs the systems
//   EXPECT_TRUE(ui.Click(*playButton));             // hit-tested press + release
//   auto pressed = ui.Press("Accept");               // by name, as a click
//   EXPECT_TRUE(pressed) << pressed.Error;
//   ui.Key(Engine::KeyCode::Enter);                  // down and up, next frame
//   ui.Script("frame 3 key_down Space\nframe 5 key_up Space");
//   world.Pump(6);
class Interaction {
public:
    explicit Interaction(Engine::Runtime& runtime) : _runtime(runtime) {
        Engine::InstallInteractionSystems(runtime);
    }

    Engine::UI::UiSystem& Ui() const { return *_runtime.GetSystem<Engine::UI::UiSystem>(); }
    Engine::InputSystem& Input() const { return *_runtime.GetSystem<Engine::InputSystem>(); }

    // Presses and releases at the widget's centre through the hit test, now.
    // True when the click reached the widget.
    bool Click(Engine::UI::Widget& widget) const { return Ui().Click(widget); }
    bool Click(const Engine::UI::UiRef<Engine::UI::Widget>& widget) const {
        return widget && Ui().Click(*widget);
    }
    Engine::UI::UiRef<Engine::UI::Widget> ClickAt(Engine::Vector2 screenPoint) const {
        return Ui().ClickAt(screenPoint);
    }

    // Presses the control named `name` now, as a click through the hit test
    // (see UiSystem::PressByName); the result's Error says why it was not.
    Engine::UI::UiSystem::PressResult Press(std::string_view name) const {
        return Ui().PressByName(name);
    }
    // The control holding the keyboard / gamepad focus, or nullptr.
    Engine::UI::Widget* Focused() const { return Ui().Focus().Focused(); }
    // A key pressed and released, fed for the next frame.
    void Key(Engine::KeyCode key) const {
        Feed(Engine::InputEvent::KeyDown(key));
        Feed(Engine::InputEvent::KeyUp(key));
    }

    // Events for the next frame, as the window would feed them.
    void Feed(const Engine::InputEvent& e) const { Input().Feed(e); }
    // A scripted timeline (text form of ScriptedInput); bad text throws.
    void Script(const std::string& text) const {
        Input().SetScript(Engine::ScriptedInput::Parse(text));
    }
    void Script(Engine::ScriptedInput script) const { Input().SetScript(std::move(script)); }

private:
    Engine::Runtime& _runtime;
};

}  // namespace TestSupport
