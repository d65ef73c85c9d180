#pragma once

#include "engine/app/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRef.h"

namespace Engine::UI {

// An on/off switch: a button whose click flips IsOn and raises
// OnValueChanged. Its fill follows the state (OnColors / OffColors), and the
// optional Knob child slides to the right edge when on and to the left edge
// when off, whichever way the state was set.
class Toggle final : public Button {
public:
    explicit Toggle(std::string name = "Toggle") : Button(std::move(name)) { Refresh(); }

    bool IsOn() const { return _on; }
    // Raises OnValueChanged when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    Event<bool> OnValueChanged;

    ButtonStateColors OnColors;
    ButtonStateColors OffColors;
    UiRef<Widget> Knob;
    // Inset of the knob from the track's ends.
    float KnobInset = 0;

    // Applies the state's colours and knob place (after changing them).
    void Refresh();

protected:
    void Click(const PointerEventData& e) override;

private:
    bool _on = false;
};

}  // namespace Engine::UI
