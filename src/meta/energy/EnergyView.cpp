/*
 * Mirrors the shared energy count on a bar and its labels. OnEnable copies the current state and
 * subscribes to the manager; from then on a regained unit, a spent cost and a failed check each
 * arrive as an event and start their own animation. OnDisable ends the subscriptions, so a hidden
 * view does not react.
 */
#include "meta/energy/EnergyView.h"

#include <string>

#include "engine/tweens/Tweens.h"
#include "meta/energy/EnergyManager.h"

namespace {

// Sets the bar's value and the number beside it.
void ShowValue(const Engine::UI::UiRef<Engine::UI::Slider>& slider,
               const Engine::UI::UiRef<Engine::UI::Text>& text, std::int32_t value) {
    if (auto* t = text.Get())
        t->SetText(std::to_string(value));
    // Setting the value without notice keeps a display update from looking like a change made on
    // the slider.
    if (auto* s = slider.Get())
        s->SetValueWithoutNotify(static_cast<float>(value));
}

}  // namespace

void EnergyView::OnEnable() {
    EnergyManager* manager = EnergyManager::Instance.Get();
    if (!manager)
        return;
    ShowValue(_slider, _currentEnergyText, manager->GetCurrentEnergy());
    SetMaxEnergy(EnergyManager::MAX_ENERGY);
    // The bar shows the value again once the maximum is known.
    ShowValue(_slider, _currentEnergyText, manager->GetCurrentEnergy());
    _listening = manager;
    // The listeners capture this view, so they must be removed in OnDisable before the view goes
    // away.
    _increased = manager->OnEnergyIncreased.Add([this](std::int32_t e) { UpdateReceiveEnergy(e); });
    _notEnough = manager->NotEnoughEnergy.Add([this] { FlashRed(); });
    _spending = manager->SpendingEnergy.Add([this] { SpendEnergy(); });
}

void EnergyView::Start() {
    if (auto* label = _ReceiveEnergyText.Get())
        label->SetAlpha(0);
}

void EnergyView::OnDisable() {
    // The manager may have gone first (both torn down with the process).
    EnergyManager* manager = EnergyManager::Instance.Get();
    // The listener ids belong to the manager that issued them, so they are handed back only if
    // that same manager is still in use. The stored pointer is compared, not followed.
    if (_listening && manager == _listening) {
        manager->OnEnergyIncreased.Remove(_increased);
        manager->NotEnoughEnergy.Remove(_notEnough);
        manager->SpendingEnergy.Remove(_spending);
    }
    _listening = nullptr;
}

void EnergyView::SetMaxEnergy(std::int32_t MaxEnergy) {
    _maxEnergy = MaxEnergy;
    if (auto* s = _slider.Get())
        s->SetRange(0, static_cast<float>(MaxEnergy));
    if (auto* t = _maxEnergyText.Get())
        t->SetText("/" + std::to_string(MaxEnergy));
}

void EnergyView::UpdateReceiveEnergy(std::int32_t currentEnergy) {
    ShowValue(_slider, _currentEnergyText, currentEnergy);
    ReceiveEnergyAnimation();
}

void EnergyView::Blink(Engine::Color color, int times) {
    using namespace Engine;
    // Each image gets its own sequence, so background and fill blink side by side. Two blinks make
    // four steps of 0.2 seconds, 0.8 in all. The way back leads to the fixed normal colour, not to
    // the one found at the start, so a blink begun during another still ends on the right colour.
    auto blinkOne = [&](UI::Image* image, Color back) {
        if (!image)
            return;
        Sequence sequence = Tweens::CreateSequence();
        for (int i = 0; i < times; ++i) {
            sequence.Append(Tweens::ColorTo(*image, color, BLINK_DURATION));
            sequence.Append(Tweens::ColorTo(*image, back, BLINK_DURATION));
        }
        sequence.SetTarget(Tweens::TargetOf(*image));
    };
    blinkOne(_sliderBackgroundImage.Get(), originalColorBG);
    blinkOne(_sliderFillImage.Get(), orinignalColorFill);
}

void EnergyView::FloatLabel(const char* text, Engine::Color color) {
    using namespace Engine;
    UI::Text* label = _ReceiveEnergyText.Get();
    if (!label)
        return;
    label->SetText(text);
    label->SetColor(color);
    Sequence sequence = Tweens::CreateSequence();
    // The two steps take 2 seconds each, toward alpha 1 and then to 0, so the label is gone after
    // 4 seconds.
    sequence.Append(Tweens::FadeTo(*label, 1, LabelSeconds));
    sequence.Append(Tweens::FadeTo(*label, 0, LabelSeconds));
    sequence.SetTarget(Tweens::TargetOf(*label));
}

void EnergyView::ReceiveEnergyAnimation() {
    Blink(Engine::Color::Green(), 1);
    FloatLabel("+1", Engine::Color::Green());
}

void EnergyView::FlashRed() {
    Blink(Engine::Color::Red(), 2);
}

void EnergyView::SpendEnergy() {
    // The text is fixed and has to be kept in step with LEVEL_REQUIRED_ENERGY.
    FloatLabel("-2", Engine::Color::Red());
    EnergyManager* manager = EnergyManager::Instance.Get();
    if (!manager)
        return;
    // The manager subtracts before it raises the event, so this is already the lower count. The
    // number jumps to it at once while the bar slides there.
    if (auto* t = _currentEnergyText.Get())
        t->SetText(std::to_string(manager->GetCurrentEnergy()));
    if (auto* s = _slider.Get())
        Engine::Tweens::ValueTo(*s, static_cast<float>(manager->GetCurrentEnergy()),
                                SpendSlideSeconds);
}
