/*
 * Opens a configured link on a press and ties the red dot to a flag in the settings store. Awake
 * reads the flag to decide whether the dot stays, and OpenLink sets it and hides the dot at once.
 */
#include "meta/menu/OpenLinkButton.h"

#include "analytics/events/AnalyticsEvents.h"
#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "host/KorinManager.h"

namespace {

Engine::ISettingsStore& Settings() {
    return Engine::Runtime::Current().Settings();
}

void Hide(const Engine::UI::UiRef<Engine::UI::Widget>& widget) {
    if (Engine::UI::Widget* w = widget.Get())
        w->SetActive(false);
}

}  // namespace

// Only a stored 1 counts as clicked, so an unset key keeps the dot.
bool OpenLinkButton::HasBeenClicked() const {
    return Settings().GetInt(ClickSaveKey, 0) == 1;
}

void OpenLinkButton::SetHasBeenClicked(bool clicked) {
    Settings().SetInt(ClickSaveKey, clicked ? 1 : 0);
}

void OpenLinkButton::Awake() {
    if (HasBeenClicked())
        Hide(RedDotNotification);
}

void OpenLinkButton::OpenLink() {
    if (auto* analytics = KorinManager::Analytics())
        Tarn::Services::AnalyticsEvents::FirstTimeEver(*analytics, Settings(), "DiscordButton");
    SetHasBeenClicked(true);
    Hide(RedDotNotification);
    Engine::Application::OpenURL(LinkToOpen);
}
