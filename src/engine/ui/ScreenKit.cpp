/*
 * Builds themed widgets for screens: each builder adds a child to the given parent, copies sizes,
 * colours and sprites from the current UiTheme and returns a reference for further set-up. Nothing
 * here re-applies the theme, so these values stay as they were at build time. Larger builders use
 * the smaller ones: a titled card adds a label to a card, and a button gets its text from
 * AddLabel. AddIcon finds that text again by its fixed name, so it belongs after AddButton. Place,
 * Row and Column work out centre-anchored layouts to pass to the builders.
 */
#include "engine/ui/ScreenKit.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiTheme.h"

namespace Engine::UI {
namespace {

const UiTheme::ButtonLook& LookOf(const UiTheme& t, ButtonRole role) {
    switch (role) {
        case ButtonRole::Secondary:
            return t.Secondary;
        case ButtonRole::Danger:
            return t.Danger;
        case ButtonRole::Primary:
            break;
    }
    // Primary leaves the switch to end up here, so a value outside the enum gets the primary look
    // too.
    return t.Primary;
}

// AddButton gives its text child this name and LabelOf searches for it, so both must use the same
// constant.
constexpr const char* kLabelName = "Label";

}  // namespace

// Negative radii become 0 and fractions round to the nearest whole number, so 12.5 gives
// "Rounded:13".
std::string ScreenKit::Rounded(float radius) {
    return "Rounded:" + std::to_string(static_cast<int>(std::lround(std::max(radius, 0.0f))));
}

Panel& ScreenKit::AddBlockingPanel(Widget& parent, std::string name, bool navigable) {
    const UiTheme& t = UiTheme::Current();
    // The blocking comes from Panel itself, which fills its parent and is a raycast target; this
    // adds the backdrop colour and the choice of key navigation.
    auto& panel = parent.AddChild<Panel>(std::move(name), t.Backdrop);
    panel.SetNavigable(navigable);
    return panel;
}

Widget& ScreenKit::AddCard(Widget& parent, std::string name, Vector2 size, Vector2 offset) {
    const UiTheme& t = UiTheme::Current();
    // The card is a plain widget that carries the layout. Shadow and surface are its first two
    // children, so content added by the caller follows them in tree order.
    auto& card = parent.AddChild<Widget>(std::move(name));
    card.SetLayout(Place(offset, size));
    // A shadow a little below and larger than the card lifts it off the
    // backdrop.
    auto& shadow = card.AddChild<Image>("Shadow", t.Shadow);
    // A negative inset grows the shadow past the card. With SpacingSmall at 8 it reaches 4 units
    // beyond each side; the shift of 8 below then puts its bottom edge 12 under the card and its
    // top edge 4 inside it.
    shadow.SetLayout(RectTransform::Stretch(-t.SpacingSmall * 0.5f));
    shadow.SetAnchoredPosition({0, t.SpacingSmall});
    // The radius grows by as much as the edges do, so the shadow's corners follow the card's.
    shadow.SetSprite(Rounded(t.CardRadius + t.SpacingSmall * 0.5f));
    // Presses on the shadow's rim pass by it, while the surface stays a raycast target and catches
    // those on the card.
    shadow.SetRaycastTarget(false);
    auto& surface = card.AddChild<Image>("Surface", t.Panel);
    surface.SetLayout(RectTransform::Stretch());
    surface.SetSprite(Rounded(t.CardRadius));
    return card;
}

Widget& ScreenKit::AddTitledCard(Widget& parent, std::string name, std::string title, Vector2 size,
                                 Vector2 offset) {
    const UiTheme& t = UiTheme::Current();
    Widget& card = AddCard(parent, std::move(name), size, offset);
    // A strip along the card's top edge: stretched in width, pinned in height, with the pivot on
    // top so that it hangs down from the padding. With a padding of 40, a card 600 wide gets a
    // title 520 wide.
    RectTransform top;
    top.AnchorMin = {0, 0};
    top.AnchorMax = {1, 0};
    top.Pivot = {0.5f, 0};
    top.AnchoredPosition = {0, t.CardPadding};
    top.SizeDelta = {-2 * t.CardPadding, t.HeadingSize * 1.3f};
    AddLabel(card, "Title", std::move(title), TextRole::Heading, top);
    return card;
}

Text& ScreenKit::AddLabel(Widget& parent, std::string name, std::string text, TextRole role,
                          const RectTransform& layout) {
    const UiTheme& t = UiTheme::Current();
    auto& label = parent.AddChild<Text>(std::move(name), std::move(text));
    label.SetLayout(layout);
    // Starts from the body look; each role overrides just what differs.
    float size = t.BodySize;
    bool bold = false;
    Color color = t.Text;
    switch (role) {
        case TextRole::Display:
            size = t.DisplaySize;
            bold = true;
            color = t.Accent;
            break;
        case TextRole::Title:
            size = t.TitleSize;
            bold = true;
            break;
        case TextRole::Heading:
            size = t.HeadingSize;
            bold = true;
            break;
        case TextRole::Body:
            break;
        case TextRole::Small:
            size = t.SmallSize;
            color = t.TextMuted;
            break;
        case TextRole::HudNumber:
            size = t.HudNumberSize;
            bold = true;
            break;
        case TextRole::HudValue:
            size = t.HudValueSize;
            bold = true;
            break;
    }
    label.SetFontSize(size);
    label.SetBold(bold);
    label.SetColor(color);
    return label;
}

Button& ScreenKit::AddButton(Widget& parent, std::string name, std::string label, ButtonRole role,
                             const RectTransform& layout) {
    const UiTheme& t = UiTheme::Current();
    const UiTheme::ButtonLook& look = LookOf(t, role);
    auto& button = parent.AddChild<Button>(std::move(name));
    button.SetLayout(layout);
    button.SetSprite(Rounded(t.ButtonRadius));
    button.StateColors = look.Fill;
    Text& text = AddLabel(button, kLabelName, std::move(label), TextRole::Body,
                          RectTransform::Stretch(t.SpacingSmall));
    // Has to follow AddLabel, which has just applied the plain body weight and colour.
    text.SetBold(true);
    text.SetColor(look.Label);
    UiRef<Text> ref(text);
    // Copied by value because the handler can run long after `look` has gone out of scope.
    Color enabled = look.Label, disabled = look.LabelDisabled;
    button.OnInteractableChanged.Add([ref, enabled, disabled](bool on) {
        // The label may have been removed while the button lives on, so the reference is checked
        // on each change.
        if (Text* l = ref.Get())
            l->SetColor(on ? enabled : disabled);
    });
    return button;
}

Text* ScreenKit::LabelOf(Button& button) {
    Widget* w = button.Find(kLabelName);
    // The kind test makes the cast valid, since a child of this name could be some other widget.
    // Callers must expect nullptr.
    return w && w->Kind() == WidgetKind::Text ? static_cast<Text*>(w) : nullptr;
}

Image& ScreenKit::AddIcon(Button& button, std::string sprite, bool trailing, float degrees) {
    const UiTheme& t = UiTheme::Current();
    Text* label = LabelOf(button);
    // Depends on the button's laid-out height, so its layout must be final before the icon is
    // added. With height 80, IconScale 0.5, Spacing 16 and SpacingSmall 8: side is 40, room 48,
    // and edge 16 + 20 = 36.
    const float side = button.LocalRect().height * t.IconScale;
    const float room = side + t.SpacingSmall;
    const float edge = t.Spacing + side * 0.5f;
    // `edge` is measured to the icon's centre, so in that example a leading icon covers 16 to 56
    // from the left. It takes the label's present colour, or the theme's text colour on a button
    // without a label.
    Image& icon = AddImage(button, "Icon", std::move(sprite), label ? label->GetColor() : t.Text,
                           RectTransform::At({trailing ? 1.0f : 0.0f, 0.5f},
                                             {trailing ? -edge : edge, 0}, {side, side}));
    icon.SetLocalEulerAngles({0, 0, degrees});
    if (label != nullptr) {
        RectTransform rest = RectTransform::Stretch(t.SpacingSmall);
        // Narrowing by `room` and shifting by half of it moves just the edge next to the icon. On
        // a button 400 wide with room 48, the text area goes from 8..392 to 56..392 for a leading
        // icon.
        rest.SizeDelta.x -= room;
        rest.AnchoredPosition.x = (trailing ? -room : room) * 0.5f;
        label->SetLayout(rest);
        // Runs after the label's own handler, so the picture greys with it.
        UiRef<Text> labelRef(*label);
        UiRef<Image> iconRef(icon);
        button.OnInteractableChanged.Add([labelRef, iconRef](bool) {
            if (Text* l = labelRef.Get())
                if (Image* i = iconRef.Get())
                    i->SetColor(l->GetColor());
        });
    }
    return icon;
}

Image& ScreenKit::AddImage(Widget& parent, std::string name, std::string sprite, Color color,
                           const RectTransform& layout) {
    const UiTheme& t = UiTheme::Current();
    auto& image = parent.AddChild<Image>(std::move(name), color);
    image.SetLayout(layout);
    // Without a sprite the image becomes a rounded rectangle in the given colour.
    image.SetSprite(sprite.empty() ? Rounded(t.ControlRadius) : std::move(sprite));
    // Decoration must not catch presses, or an icon would take clicks meant for the button under
    // it.
    image.SetRaycastTarget(false);
    return image;
}

Image& ScreenKit::AddProgressBar(Widget& parent, std::string name, const RectTransform& layout,
                                 float fill) {
    const UiTheme& t = UiTheme::Current();
    auto& track = parent.AddChild<Image>(std::move(name), t.Border);
    track.SetLayout(layout);
    // Half the height gives fully round ends, capped by the theme's bar height: with BarHeight 20,
    // a track 12 high gets radius 6 and one 40 high gets 10.
    float radius = std::min(track.LocalRect().height, t.BarHeight) * 0.5f;
    track.SetSprite(Rounded(radius));
    track.SetRaycastTarget(false);
    auto& bar = track.AddChild<Image>("Fill", t.Accent);
    bar.SetLayout(RectTransform::Stretch());
    bar.SetSprite(Rounded(radius));
    bar.SetType(ImageType::Filled);
    bar.SetFillMethod(FillMethod::Horizontal);
    // Clamped to 0..1; NaN is ignored, which leaves the bar at its initial full amount.
    bar.SetFillAmount(fill);
    bar.SetRaycastTarget(false);
    // Returns the fill, not the track, so callers can set the amount directly. To move or hide the
    // whole bar, use its parent.
    return bar;
}

Toggle& ScreenKit::AddToggle(Widget& parent, std::string name, bool on,
                             const RectTransform& layout) {
    const UiTheme& t = UiTheme::Current();
    auto& toggle = parent.AddChild<Toggle>(std::move(name));
    toggle.SetLayout(layout);
    // Read after SetLayout, because corners and knob are sized from the resulting height.
    float height = toggle.LocalRect().height;
    toggle.SetSprite(Rounded(height * 0.5f));
    // Off: the neutral secondary look; on: the accent, a little lighter
    // when hovered or focused.
    toggle.OffColors = t.Secondary.Fill;
    // The values are positional, so their order must match the members of the colour struct.
    toggle.OnColors = {t.Positive, Color::Lerp(t.Positive, Color::White(), 0.15f),
                       Color::Lerp(t.Positive, Color::Black(), 0.15f), t.Secondary.Fill.Disabled,
                       Color::Lerp(t.Positive, Color::White(), 0.1f)};
    // A tenth of the height but at least 2 units: height 60 gives inset 6 and a knob of 48, height
    // 10 gives inset 2 and a knob of 6. The floor of 1 below keeps the knob's size positive on
    // very low toggles.
    float inset = std::max(height * 0.1f, 2.0f);
    float side = std::max(height - 2 * inset, 1.0f);
    auto& knob = toggle.AddChild<Image>("Knob", Color::White());
    // Anchor and pivot are both at the left middle, so `inset` is the gap between the toggle's
    // left edge and the knob's.
    knob.SetLayout(RectTransform::At({0, 0.5f}, {inset, 0}, {side, side}, {0, 0.5f}));
    knob.SetSprite("Circle");
    knob.SetRaycastTarget(false);
    toggle.Knob = UiRef<Widget>(knob);
    toggle.KnobInset = inset;
    // Comes last, once the colours, the knob and its inset are in place for the toggle to use.
    toggle.SetIsOnWithoutNotify(on);
    return toggle;
}

InputField& ScreenKit::AddTextInput(Widget& parent, std::string name, std::string placeholder,
                                    const RectTransform& layout) {
    const UiTheme& t = UiTheme::Current();
    auto& field = parent.AddChild<InputField>(std::move(name));
    field.SetLayout(layout);
    field.SetPlaceholder(std::move(placeholder));
    field.BackgroundColor = t.PanelRaised;
    field.BackgroundSprite = Rounded(t.ControlRadius);
    field.TextColor = t.Text;
    field.PlaceholderColor = t.TextMuted;
    field.FontSize = t.BodySize;
    field.TextPadding = t.Spacing;
    // The field is returned empty and with no character limit; the caller sets one if the text
    // needs it.
    return field;
}

// `offset` runs from the parent's centre to the widget's centre, with +Y down.
RectTransform ScreenKit::Place(Vector2 offset, Vector2 size) {
    return RectTransform::At({0.5f, 0.5f}, offset, size);
}

RectTransform ScreenKit::Place(Vector2 offset) {
    return Place(offset, UiTheme::Current().ButtonSize);
}

RectTransform ScreenKit::Row(std::size_t index, std::size_t count, float y, Vector2 size) {
    const float gap = UiTheme::Current().Spacing;
    // A count of 0 is treated as 1; otherwise the unsigned `count - 1` would wrap to a huge
    // number.
    count = std::max<std::size_t>(count, 1);
    float total = static_cast<float>(count) * size.x + static_cast<float>(count - 1) * gap;
    // Centres the whole row on the parent. Three items 200 wide with a gap of 20 total 640, so
    // their centres fall at -320 + 100 = -220, then 0 and 220. An index past the count continues
    // to the right.
    float x = -total * 0.5f + size.x * 0.5f + static_cast<float>(index) * (size.x + gap);
    return Place({x, y}, size);
}

RectTransform ScreenKit::Column(std::size_t index, float top, Vector2 size) {
    const float gap = UiTheme::Current().Spacing;
    // `top` is the upper edge of the first item, measured from the parent's centre, and the column
    // grows down from there. With top -200, height 80 and gap 20 the centres are -160, -60 and 40.
    float y = top + size.y * 0.5f + static_cast<float>(index) * (size.y + gap);
    return Place({0, y}, size);
}

Text& ScreenKit::AddLabel(Widget& parent, std::string name, std::string text, TextRole role,
                          Vector2 offset, Vector2 size, TextAlignment align) {
    Text& label = AddLabel(parent, std::move(name), std::move(text), role, Place(offset, size));
    // The other overload leaves alignment alone, so it is set here on the finished label.
    label.SetAlignment(align);
    return label;
}

Button& ScreenKit::AddButton(Widget& parent, std::string name, std::string label, ButtonRole role,
                             Vector2 offset, Vector2 size) {
    return AddButton(parent, std::move(name), std::move(label), role, Place(offset, size));
}

}  // namespace Engine::UI
