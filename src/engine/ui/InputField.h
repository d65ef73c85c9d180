#pragma once

#include <string>

#include "engine/app/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace Engine::UI {

// A one-line text entry. A press focuses it; while focused, typed text is
// appended (up to CharacterLimit characters, 0 = no limit), Backspace removes
// the last character, and Enter, Escape or a press elsewhere end the edit
// (OnEndEdit with the text). OnValueChanged follows every change.
class InputField final : public Widget {
public:
    explicit InputField(std::string name = "InputField") : Widget(std::move(name)) {
        SetRaycastTarget(true);
    }
    WidgetKind Kind() const override { return WidgetKind::InputField; }
    bool HandlesPointer() const override { return true; }

    const std::string& GetText() const { return _text; }
    // Cut to CharacterLimit; raises OnValueChanged when it changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    const std::string& Placeholder() const { return _placeholder; }
    void SetPlaceholder(std::string text) { _placeholder = std::move(text); }
    // In characters (UTF-8 code points); 0 = no limit.
    int CharacterLimit() const { return _limit; }
    void SetCharacterLimit(int limit);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);

    bool IsFocused() const { return _focused; }
    void Focus();
    // Ends the edit (OnEndEdit) when focused.
    void EndEdit();
    // Typing, from the UI system while focused.
    void Type(const std::string& utf8);
    void Backspace();

    Event<const std::string&> OnValueChanged;
    Event<const std::string&> OnEndEdit;

    // Look, for the renderer.
    Color BackgroundColor = Color::White();
    std::string BackgroundSprite;  // e.g. "Rounded:16"
    TextAlignment Alignment = TextAlignment::MiddleLeft;
    Color TextColor = Color::Black();
    Color PlaceholderColor{0.2f, 0.2f, 0.2f, 0.5f};
    float FontSize = 36;
    // Space between the left and right edges and the text.
    float TextPadding = 0;

protected:
    bool SelfInteractable() const override { return _interactable; }
    void Click(const PointerEventData&) override { Focus(); }
    void Deactivated() override { EndEdit(); }

private:
    void Change(std::string text, bool notify);
    std::string _text;
    std::string _placeholder;
    int _limit = 0;
    bool _interactable = true;
    bool _focused = false;
};

}  // namespace Engine::UI
