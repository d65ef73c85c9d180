/*
 * Asks the level screen for the brake tutorial when a collider tagged "Player" first enters.
 */
#include "level/TutorialTrigger.h"

#include "engine/physics/Collider.h"
#include "level/GameManager.h"
#include "level/UiManager.h"

void TutorialTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (Triggered || !other.CompareTag("Player"))
        return;
    // Set before the level check, so a touch on another level uses the trigger up too.
    Triggered = true;
    TriggerAction();
}

void TutorialTrigger::TriggerAction() {
    if (GameManager::CurrentLevel != BrakeTutorialLevel)
        return;
    if (UiManager* screen = UiManager::Instance.Get())
        screen->ShowBrakeTutorial();
}
