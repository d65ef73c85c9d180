/*
 * Turns input events into presses, drags, clicks, typing and focus moves on the widgets of weakly
 * held canvases. BeforeFrame refreshes the focus, dispatches the frame's events and then consumes
 * the keys that were used; LateFrame refreshes the focus again before drawing, and EndOfFrame lets
 * destroyed widgets go. Pointer events share one map of presses keyed by pointer id: PointerDown
 * adds an entry, PointerMove updates it and PointerUp removes it before telling the widget. Test
 * and scripted presses run through the same PointerDown and PointerUp, so they obey the same hit
 * test as real input.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiDrawWalker.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine::UI {

// Calling it again returns the system already there. AddCanvas ignores null and repeated canvases,
// so a canvas met twice in the loop below is registered once.
UiSystem& UiSystem::Install(Runtime& runtime) {
    if (auto* existing = runtime.GetSystem<UiSystem>())
        return *existing;
    InputSystem::Install(runtime);
    auto& system = runtime.AddSystem(std::make_unique<UiSystem>(), Order);
    // Screens of scenes loaded before the system existed join now.
    for (Scene* scene : {&runtime.PersistentScene(), &runtime.ActiveScene()}) {
        for (const auto& root : scene->GetRootGameObjects()) {
            if (!root)
                continue;
            for (auto* canvas : root->GetComponentsInChildren<CanvasComponent>(true))
                system.AddCanvas(canvas->RootPtr());
        }
    }
    return system;
}

UiSystem* UiSystem::TryCurrent() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->GetSystem<UiSystem>() : nullptr;
}

UiSystem& UiSystem::Current() {
    if (auto* system = TryCurrent())
        return *system;
    throw Tarn::Shared::InvalidOperationException(
        "No UI system: install it with UiSystem::Install on the running engine");
}

// Registration order matters: Canvases() uses it to break ties between equal sort orders. The
// canvas gets the current size here because SetScreenSize does nothing while the size stays the
// same.
void UiSystem::AddCanvas(const std::shared_ptr<Canvas>& canvas) {
    if (!canvas)
        return;
    Prune();
    for (const auto& c : _canvases) {
        if (c.lock() == canvas)
            return;
    }
    canvas->SetScreenSize(_screenSize);
    _canvases.push_back(canvas);
}

void UiSystem::Prune() {
    std::erase_if(_canvases, [](const std::weak_ptr<Canvas>& c) {
        auto s = c.lock();
        return !s || s->IsGone();
    });
}

// Returns owning pointers, so a canvas stays alive while a caller loops, and listeners may
// register canvases without disturbing that loop.
std::vector<std::shared_ptr<Canvas>> UiSystem::Canvases() const {
    std::vector<std::shared_ptr<Canvas>> out;
    for (const auto& c : _canvases) {
        if (auto s = c.lock(); s && !s->IsGone())
            out.push_back(std::move(s));
    }
    // The sort must be stable to keep registration order among equals: A (order 0), B (5), C (0)
    // become A, C, B, and hit tests, reading backwards, try B, C, A.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->SortOrder() < b->SortOrder(); });
    return out;
}

// Rejects zero, negative, infinite and NaN sizes and keeps the last good one, so ScaleFactor stays
// above zero.
void UiSystem::SetScreenSize(Vector2 pixels) {
    if (!(std::isfinite(pixels.x) && std::isfinite(pixels.y) && pixels.x > 0 && pixels.y > 0))
        return;
    // Every registered canvas already has the current size (AddCanvas gives
    // it): an unchanged size, reported each frame by the renderer, is a no-op.
    if (pixels == _screenSize)
        return;
    _screenSize = pixels;
    for (auto& c : Canvases())
        c->SetScreenSize(pixels);
}

// The smaller ratio wins, so the whole reference area fits the window: 1600 x 1080 against 1920 x
// 1080 gives min(0.833, 1) = 0.833.
float UiSystem::ScaleFactor() const {
    return std::min(_screenSize.x / Canvas::ReferenceWidth,
                    _screenSize.y / Canvas::ReferenceHeight);
}

Widget* UiSystem::Raycast(Vector2 screenPoint) const {
    auto canvases = Canvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (Widget* hit = (*it)->Raycast(screenPoint))
            return hit;
    }
    return nullptr;
}

// Climbs from the hit widget to the nearest one that handles pointers, so a press on a label
// inside a button goes to the button. If that widget is not interactable the press is swallowed:
// neither its ancestors nor the widgets beneath are tried.
Widget* UiSystem::PressTarget(Vector2 screenPoint) const {
    Widget* w = Raycast(screenPoint);
    while (w && !w->HandlesPointer())
        w = w->Parent();
    if (!w || !w->IsInteractable())
        return nullptr;
    return w;
}

// Position is in canvas units and the Screen fields are in pixels. ScreenDelta is measured from
// press->Last, so callers must build the event before they move Last to the new point.
PointerEventData UiSystem::MakeData(int pointerId, Vector2 screen, const PressState* press) const {
    PointerEventData e;
    e.PointerId = pointerId;
    e.ScreenPosition = screen;
    float s = ScaleFactor();
    e.Position = s > 0 ? screen / s : screen;
    if (press) {
        e.ScreenDelta = screen - press->Last;
        e.PressScreenPosition = press->Start;
        e.Dragging = press->Dragging;
    } else {
        e.PressScreenPosition = screen;
    }
    return e;
}

void UiSystem::PointerDown(int pointerId, Vector2 screen) {
    if (_presses.count(pointerId))
        PointerUp(pointerId, screen, true);  // a lost release: end the old press first
    Widget* target = PressTarget(screen);
    // A press anywhere but on the focused field ends its edit.
    if (auto focused = _focused.lock(); focused && focused.get() != target) {
        // Cleared before EndEdit, so whatever EndEdit sets off already finds no focused field.
        _focused.reset();
        if (!focused->IsGone())
            static_cast<InputField&>(*focused).EndEdit();
    }
    if (!target)
        return;
    // The shared pointer keeps the widget alive while its listeners run.
    auto handler = target->shared_from_this();
    PressState press{handler, screen, screen, false};
    // Stored before the widget is told, so a listener already finds the press in the map. The
    // event is built from the local copy and does not depend on the entry surviving.
    _presses[pointerId] = press;
    handler->NotifyPointerDown(MakeData(pointerId, screen, &press));
}

// Moves the hover flag from the old widget to the new one; nullptr just clears it.
void UiSystem::Hover(Widget* widget) {
    auto old = _hovered.lock();
    if (old.get() == widget)
        return;
    if (old)
        old->_hovered = false;
    _hovered.reset();
    if (widget) {
        widget->_hovered = true;
        _hovered = widget->weak_from_this();
    }
}

void UiSystem::PointerMove(int pointerId, Vector2 screen) {
    auto it = _presses.find(pointerId);
    if (it == _presses.end()) {
        // The mouse moving with no button held: what it rests over.
        if (pointerId < 0)
            Hover(PressTarget(screen));
        return;
    }
    auto handler = it->second.Handler.lock();
    // A widget hidden or destroyed while held loses its press here without an end-drag or release
    // event.
    if (!handler || handler->IsGone() || !handler->ActiveInHierarchy()) {
        _presses.erase(it);
        return;
    }
    // An unchanged position is no drag. Dispatch sends a move before each release, and this keeps
    // a still press and release a plain click.
    if (screen == it->second.Last)
        return;
    PressState& press = it->second;
    // The first real movement starts the drag; there is no minimum distance. Begin-drag and the
    // first drag event carry the same delta, because Last has not moved yet.
    if (!press.Dragging) {
        press.Dragging = true;
        handler->NotifyBeginDrag(MakeData(pointerId, screen, &press));
    }
    PointerEventData e = MakeData(pointerId, screen, &press);
    // Moved only after the event is built: from (100, 50) to (110, 50) the event reports a delta
    // of (10, 0), and the next one starts from (110, 50).
    press.Last = screen;
    handler->NotifyDrag(e);
}

void UiSystem::PointerUp(int pointerId, Vector2 screen, bool cancel) {
    auto it = _presses.find(pointerId);
    if (it == _presses.end())
        return;
    // Copied and erased before any notification, so a listener that starts or ends presses finds
    // this one already over.
    PressState press = it->second;
    _presses.erase(it);
    auto handler = press.Handler.lock();
    if (!handler || handler->IsGone())
        return;
    PointerEventData e = MakeData(pointerId, screen, &press);
    // Read before the notifications: a widget that was already hidden gets no end-drag and no
    // click, whatever the listeners do.
    bool alive = handler->ActiveInHierarchy();
    if (handler->IsPressed())
        handler->NotifyPointerUp(e);
    if (press.Dragging && alive)
        handler->NotifyEndDrag(e);
    // A cancelled press still gets its release and end-drag above, but stops short of the click.
    if (cancel || !alive || handler->IsGone())
        return;
    // Hit-tests again after the listeners have run, so a widget they have just hidden or covered
    // gets no click. A drag that ends on its own widget still clicks.
    if (PressTarget(screen) == handler.get()) {
        // Set before NotifyClick; ClickAt reads it to learn which widget was reached.
        _lastClicked = handler;
        if (handler->Kind() == WidgetKind::InputField)
            _focused = handler;
        // Keyboard focus follows a click on the navigable panel.
        _focus.SetFocus(*handler);
        handler->NotifyClick(e);
    }
}

void UiSystem::Dispatch(const InputEvent& event) {
    switch (event.Type) {
        case InputEventType::PointerDown:
            // Only the left button and touches press widgets.
            if (event.PointerId >= 0 || event.PointerId == MouseLeftPointer)
                PointerDown(event.PointerId, event.Position);
            break;
        case InputEventType::PointerMove:
            PointerMove(event.PointerId, event.Position);
            break;
        case InputEventType::PointerUp:
            // The release point may differ from the last move, so the held widget gets that last
            // stretch as a drag before the press ends.
            PointerMove(event.PointerId, event.Position);
            PointerUp(event.PointerId, event.Position, false);
            break;
        case InputEventType::PointerCancel:
            PointerUp(event.PointerId, event.Position, true);
            break;
        case InputEventType::Text:
            if (InputField* f = FocusedField())
                f->Type(event.Text);
            break;
        case InputEventType::KeyDown:
        case InputEventType::GamepadButtonDown:
        case InputEventType::GamepadAxis:
            if (KeyOrPad(event))
                _consumed.push_back(event);
            break;
        case InputEventType::NamedPress:
            if (auto result = PressByName(event.Text); !result)
                Tarn::Shared::PlatformLog::Error("Scripted press: " + result.Error);
            break;
        default:
            break;
    }
}

// Returning false leaves the event to the game. While a field is edited that covers gamepad events
// and ordinary keys, whose characters arrive separately as Text events.
bool UiSystem::KeyOrPad(const InputEvent& event) {
    InputField* f = FocusedField();
    if (!f)
        return _focus.Handle(event, _frameInput);
    // While a field takes typing, keys edit it; Tab ends the edit and moves
    // on.
    if (event.Type != InputEventType::KeyDown)
        return false;
    switch (event.Key) {
        case KeyCode::Backspace:
            f->Backspace();
            return true;
        case KeyCode::Enter:
        case KeyCode::Escape:
            _focused.reset();
            f->EndEdit();
            return true;
        case KeyCode::Tab:
            // The field must be let go before the Tab is passed on, so the focus navigator acts
            // with no edit in progress.
            _focused.reset();
            f->EndEdit();
            _focus.Handle(event, _frameInput);
            return true;
        default:
            return false;
    }
}

// An event given straight to Dispatch, outside this call, reaches the focus navigator with a null
// input.
void UiSystem::DispatchFrame(const Input& input) {
    _frameInput = &input;
    // A snapshot: a press may change what is on screen, never the events.
    for (const auto& e : input.FrameEvents())
        Dispatch(e);
    _frameInput = nullptr;
}

// The field must also report itself focused, so an edit that the field ended on its own stops
// typing even while _focused still points to it.
InputField* UiSystem::FocusedField() const {
    auto f = _focused.lock();
    if (!f || f->IsGone())
        return nullptr;
    // The cast holds because PointerUp stores only widgets of kind InputField in _focused.
    auto* field = static_cast<InputField*>(f.get());
    return field->IsFocused() && field->ActiveInHierarchy() ? field : nullptr;
}

namespace {

// Gathers matches in drawing order, parents before children, and does not test `w` itself. Hidden
// controls are included so that PressControl can say they are hidden.
void CollectNamed(Widget& w, std::string_view name, std::vector<Widget*>& out) {
    for (std::size_t i = 0; i < w.ChildCount(); ++i) {
        Widget& c = w.GetChild(i);
        if (c.IsDestroyQueued())
            continue;
        if (c.Name() == name && c.HandlesPointer())
            out.push_back(&c);
        CollectNamed(c, name, out);
    }
}

// The last panel in drawing order under `w` that blocks or is navigable.
Panel* LastPanel(const Widget& w) {
    // Runs backwards and looks inside each child before testing the child itself, because later
    // siblings and descendants draw on top.
    for (std::size_t i = w.ChildCount(); i-- > 0;) {
        const Widget& c = w.GetChild(i);
        if (!c.ActiveSelf() || c.IsDestroyQueued())
            continue;
        // A group that lets raycasts through is skipped with its whole subtree.
        if (c.Kind() == WidgetKind::CanvasGroup &&
            !static_cast<const CanvasGroup&>(c).BlocksRaycasts())
            continue;
        if (Panel* inner = LastPanel(c))
            return inner;
        if (auto* panel = dynamic_cast<const Panel*>(&c);
            panel && (panel->RaycastTarget() || panel->Navigable()))
            return const_cast<Panel*>(panel);
    }
    return nullptr;
}

}  // namespace

Panel* UiSystem::TopPanel() const {
    auto canvases = Canvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (!(*it)->ActiveSelf())
            continue;
        if (Panel* panel = LastPanel(**it))
            return panel;
    }
    return nullptr;
}

UiSystem::PressResult UiSystem::PressByName(std::string_view name) {
    std::vector<Widget*> found;
    for (const auto& canvas : Canvases())
        CollectNamed(*canvas, name, found);
    // Top-most first, and those on the top-most blocking panel before all.
    std::reverse(found.begin(), found.end());
    // With A, B, C found bottom to top and only B inside the top panel, the reversal gives C, B, A
    // and the partition B, C, A.
    if (Panel* top = TopPanel())
        std::stable_partition(found.begin(), found.end(),
                              [top](Widget* w) { return w->IsChildOf(*top); });
    // Keeps the error of the first candidate tried, the one most likely meant, in case none can be
    // pressed.
    PressResult first;
    for (Widget* w : found) {
        PressResult r = PressControl(w, name);
        if (r)
            return r;
        if (first.Error.empty())
            first = r;
    }
    return found.empty() ? PressControl(nullptr, name) : first;
}

// The checks run from the plainest reason to the least obvious, so the error names the first thing
// that stands in the way.
UiSystem::PressResult UiSystem::PressControl(Widget* control, std::string_view name) {
    PressResult r;
    const std::string quoted = "'" + std::string(name) + "'";
    if (!control) {
        r.Error = "no control named " + quoted + " is on screen";
        return r;
    }
    r.Target = UiRef<Widget>(control);
    if (!control->ActiveInHierarchy()) {
        r.Error = quoted + " is not pressed: it is hidden";
        return r;
    }
    if (!control->IsInteractable()) {
        r.Error = quoted + " is not pressed: it is not interactable";
        return r;
    }
    Vector2 centre = control->ScreenCenter();
    // The centre must lead back to this very control; a hit on one of its own non-handling
    // children still does, because PressTarget climbs.
    if (PressTarget(centre) != control) {
        Widget* over = Raycast(centre);
        r.Error = over && over != control
                      ? quoted + " is not pressed: it is covered by '" + over->Name() + "'"
                      : quoted + " is not pressed: nothing takes a press at its centre";
        return r;
    }
    r.Pressed = Click(*control);
    if (!r.Pressed)
        r.Error = quoted + " is not pressed: the press did not reach it";
    return r;
}

// A listener that destroys the widget does not turn the result false, since Destroy only queues it
// and the reference stays valid until the flush.
bool UiSystem::Click(Widget& widget) {
    if (!widget.ActiveInHierarchy())
        return false;
    auto clicked = ClickAt(widget.ScreenCenter());
    return clicked.Get() == &widget;
}

// Each test press takes a new id, counting up from 1000. _lastClicked is cleared before and after,
// so an older click is not mistaken for this one.
UiRef<Widget> UiSystem::ClickAt(Vector2 screenPoint) {
    int id = _nextTestPointer++;
    _lastClicked.reset();
    PointerDown(id, screenPoint);
    PointerUp(id, screenPoint, false);
    auto w = _lastClicked.lock();
    _lastClicked.reset();
    return UiRef<Widget>(w.get());
}

// Returns an id even when nothing took the press; MoveTo and Release then find no entry and do
// nothing.
int UiSystem::PressAt(Vector2 screenPoint) {
    int id = _nextTestPointer++;
    PointerDown(id, screenPoint);
    return id;
}

void UiSystem::MoveTo(int pointerId, Vector2 screenPoint) {
    PointerMove(pointerId, screenPoint);
}

// Releases at the last point the pointer was moved to, so after MoveTo that is the new place and
// not the place of the press.
void UiSystem::Release(int pointerId) {
    auto it = _presses.find(pointerId);
    if (it == _presses.end())
        return;
    PointerUp(pointerId, it->second.Last, false);
}

// Each canvas is walked with its own scale and full opacity into one shared list, so higher
// canvases land later and draw on top.
std::vector<UiDrawItem> UiSystem::BuildDrawList() const {
    std::vector<UiDrawItem> out;
    for (const auto& canvas : Canvases()) {
        if (!canvas->ActiveSelf())
            continue;
        UiDrawWalker(canvas->ScaleFactor(), out, _focus.Focused())
            .Walk(*canvas, canvas->CanvasBounds(), Affine2D::Identity(), 1.0f);
    }
    return out;
}

void UiSystem::BeforeFrame() {
    // A panel shown since the last frame gets its focus before keys act.
    _focus.Update();
    auto* input = InputSystem::TryCurrent();
    if (!input)
        return;
    // Drops entries left by events that were dispatched outside this method.
    _consumed.clear();
    DispatchFrame(input->State());
    for (const auto& e : _consumed)
        input->MutableState().ConsumeDown(e);
    _consumed.clear();
}

void UiSystem::LateFrame(float) {
    // Screens opened or closed by this frame's game code: the focus (and its
    // ring) follows before drawing.
    _focus.Update();
}

// Destroy only queues widgets, so plain pointers taken during the frame are not cut short by it.
// Inactive canvases are flushed too.
void UiSystem::EndOfFrame() {
    for (auto& c : Canvases())
        c->FlushDestroyed();
    Prune();
}

void UiSystem::OnFocusChanged(bool hasFocus) {
    if (hasFocus)
        return;
    // The input system cancels the held pointers at the next frame; end the
    // presses here too, for pointers it never saw (test presses).
    std::vector<int> ids;
    // The ids are copied first because PointerUp erases from the map, which would break a loop
    // running over it.
    for (const auto& [id, press] : _presses)
        ids.push_back(id);
    for (int id : ids)
        PointerUp(id, _presses[id].Last, true);
}

}  // namespace Engine::UI
