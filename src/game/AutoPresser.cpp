#include "game/AutoPresser.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace {

// The first widget of the subtree, shown and of this name, that `accept`
// takes. The walk reads the tree without changing it, so it goes over the
// children in place rather than through snapshots, and a child of a shown
// widget is shown when it is active itself: this runs over the whole UI for
// every name, every frame of a run.
template <class Accept>
Engine::UI::Widget* FindShownNamed(Engine::UI::Widget& widget, const std::string& name,
                                   const Accept& accept) {
    if (widget.Name() == name && accept(widget))
        return &widget;
    for (std::size_t i = 0, n = widget.ChildCount(); i < n; ++i) {
        Engine::UI::Widget& child = widget.GetChild(i);
        if (!child.ActiveSelf() || child.IsDestroyQueued())
            continue;
        if (auto* found = FindShownNamed(child, name, accept))
            return found;
    }
    return nullptr;
}

// The first shown, pressable button of this name in the subtree.
Engine::UI::Button* FindShownButton(Engine::UI::Widget& root, const std::string& name) {
    if (!root.ActiveInHierarchy())
        return nullptr;
    auto* found = FindShownNamed(root, name, [](Engine::UI::Widget& w) {
        auto* button = dynamic_cast<Engine::UI::Button*>(&w);
        return button && button->IsInteractable();
    });
    return static_cast<Engine::UI::Button*>(found);
}

// The first shown widget of this name in the subtree.
Engine::UI::Widget* FindShown(Engine::UI::Widget& root, const std::string& name) {
    if (!root.ActiveInHierarchy())
        return nullptr;
    return FindShownNamed(root, name, [](Engine::UI::Widget&) { return true; });
}

}  // namespace

AutoPresser::AutoPresser(std::vector<std::string> buttonNames) {
    for (auto& name : buttonNames)
        Add(std::move(name));
}

void AutoPresser::Add(std::string name, Condition when, bool once) {
    Target target;
    target.Name = std::move(name);
    target.When = std::move(when);
    target.Once = once;
    _targets.push_back(std::move(target));
}

void AutoPresser::AddTap(std::string name) {
    Target target;
    target.Name = std::move(name);
    target.Tap = true;
    _targets.push_back(std::move(target));
}

void AutoPresser::Update() {
    auto* ui = Engine::UI::UiSystem::TryCurrent();
    auto* input = Engine::InputSystem::TryCurrent();
    if (!ui || !input)
        return;
    if (_tapDown) {
        input->Feed(Engine::InputEvent::PointerUp(*_tapDown));
        _tapDown.reset();
        return;
    }
    const double now = Engine::Time::UnscaledTimeSinceStart();
    auto canvases = ui->Canvases();
    // The top-most canvas first, as a press would reach it.
    std::reverse(canvases.begin(), canvases.end());
    for (auto& target : _targets) {
        if (target.LastPress >= 0 && now - target.LastPress < RepeatSeconds)
            continue;
        if (target.When && !target.When()) {
            target.Spent = false;
            continue;
        }
        if (target.Once && target.Spent)
            continue;
        if (target.Tap) {
            for (const auto& canvas : canvases) {
                if (auto* area = FindShown(*canvas, target.Name)) {
                    _tapDown = area->ScreenCenter();
                    input->Feed(Engine::InputEvent::PointerDown(*_tapDown));
                    target.LastPress = now;
                    ++_presses;
                    return;
                }
            }
            continue;
        }
        for (const auto& canvas : canvases) {
            auto* button = FindShownButton(*canvas, target.Name);
            // A covered button is left alone (a click there would press what
            // covers it); another name may be the one on top.
            if (!button || ui->PressTarget(button->ScreenCenter()) != button)
                continue;
            input->Feed(Engine::InputEvent::NamedPress(target.Name));
            target.LastPress = now;
            target.Spent = true;
            ++_presses;
            return;  // one press per frame, then the screens move on
        }
    }
}
