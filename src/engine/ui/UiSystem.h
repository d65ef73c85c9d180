#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/loop/IEngineSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiDrawItem.h"

namespace Engine {
class Input;
class Runtime;
}  // namespace Engine

namespace Engine::UI {

// Hit-tests pointer events against every registered canvas, dispatches
// presses, drags, releases and clicks, routes typing to the focused input
// field, frees destroyed widgets at the end of the frame, and lists what to
// draw. Canvases are held weakly: a canvas lives as long as its owner (the
// CanvasComponent of a scene object, so screens go with their scene).
//
// A press goes to the top-most raycast target under the pointer, over all
// canvases (higher SortOrder first, then later registered first), and from
// there to the nearest widget that handles pointers. A click is a release
// on the widget that took the press; a press that ends elsewhere only
// releases it. A mouse resting over a control marks it hovered.
//
// Keyboard and gamepad focus on the top-most navigable panel is the
// FocusNavigator's (Focus()); keys and pad buttons it acts on have their
// "down" edge consumed in Input for the frame.
class UiSystem final : public IEngineSystem {
public:
    // After the input system (which applies this frame's events first).
    static constexpr int Order = -190;

    // Adds the system (and the input system) to a runtime, between frames;
    // the canvases of scenes already loaded are registered too.
    static UiSystem& Install(Runtime& runtime);
    static UiSystem& Current();
    static UiSystem* TryCurrent();

    void AddCanvas(const std::shared_ptr<Canvas>& canvas);
    // Live, active-or-not canvases in drawing order (bottom first).
    std::vector<std::shared_ptr<Canvas>> Canvases() const;

    // Window size in pixels (the window backend sets it when it changes;
    // headless it stays 1920 x 1080).
    Vector2 ScreenSize() const { return _screenSize; }
    void SetScreenSize(Vector2 pixels);

    // The top-most raycast target under a window point over all canvases.
    Widget* Raycast(Vector2 screenPoint) const;
    // The widget a press at this point would go to (nullptr when the press
    // would be swallowed or hit nothing).
    Widget* PressTarget(Vector2 screenPoint) const;

    // Dispatches one event (pointer, key or text) / every event of a frame.
    void Dispatch(const InputEvent& event);
    void DispatchFrame(const Input& input);

    // Test presses, through the same hit test as real input. Click presses
    // and releases at the widget's centre and returns true when the click
    // reached it (false when something covers it, it is hidden or not
    // interactable). ClickAt returns the widget that got the click.
    bool Click(Widget& widget);
    UiRef<Widget> ClickAt(Vector2 screenPoint);
    // A press held down (an on-screen pedal); Release ends it at the same
    // place. Returns the pointer id used.
    int PressAt(Vector2 screenPoint);
    void MoveTo(int pointerId, Vector2 screenPoint);
    void Release(int pointerId);

    // The outcome of a press by name: pressed, or an error that names the
    // control and says why it was not pressed.
    struct PressResult {
        bool Pressed = false;
        std::string Error;
        UiRef<Widget> Target;
        explicit operator bool() const { return Pressed; }
    };
    // Presses the control named `name` (any widget that takes presses:
    // button, toggle, text field) as a mouse click would: pointer down and
    // up at its centre through the hit test. Controls inside the top-most
    // blocking panel are tried first, then every other one, top-most first.
    // A control that is hidden, not interactable or covered by something
    // else is not pressed. Scripted input reaches this with a "press NAME"
    // entry (failures are logged as errors).
    PressResult PressByName(std::string_view name);
    // The same for a control already found (nullptr: no control of that
    // name).
    PressResult PressControl(Widget* control, std::string_view name);

    // The top-most shown panel that catches presses or is navigable (over
    // all canvases, in drawing order), or nullptr.
    Panel* TopPanel() const;
    FocusNavigator& Focus() { return _focus; }
    const FocusNavigator& Focus() const { return _focus; }

    // The field that takes typing, if any.
    InputField* FocusedField() const;

    // Everything to draw this frame, bottom first.
    std::vector<UiDrawItem> BuildDrawList() const;

    void BeforeFrame() override;
    void LateFrame(float deltaTime) override;
    void EndOfFrame() override;
    void OnFocusChanged(bool hasFocus) override;

private:
    struct PressState {
        std::weak_ptr<Widget> Handler;
        Vector2 Start;
        Vector2 Last;
        bool Dragging = false;
    };
    PointerEventData MakeData(int pointerId, Vector2 screen, const PressState* press) const;
    void PointerDown(int pointerId, Vector2 screen);
    void PointerMove(int pointerId, Vector2 screen);
    void PointerUp(int pointerId, Vector2 screen, bool cancel);
    void Prune();
    float ScaleFactor() const;
    void Hover(Widget* widget);
    // Handles a key / pad event for text fields and focus; true when used.
    bool KeyOrPad(const InputEvent& event);

    std::vector<std::weak_ptr<Canvas>> _canvases;
    Vector2 _screenSize{Canvas::ReferenceWidth, Canvas::ReferenceHeight};
    std::map<int, PressState> _presses;
    std::weak_ptr<Widget> _focused;
    std::weak_ptr<Widget> _lastClicked;
    std::weak_ptr<Widget> _hovered;
    int _nextTestPointer = 1000;
    FocusNavigator _focus{*this};
    const Input* _frameInput = nullptr;  // while dispatching a frame
    std::vector<InputEvent> _consumed;
};

}  // namespace Engine::UI
