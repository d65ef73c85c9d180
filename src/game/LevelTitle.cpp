/*
 * Sets a visible label to the zero-based current level plus one, so 4 reads "Level 5", rewriting
 * only changed text.
 */
#include "game/LevelTitle.h"

#include <string>

#include "level/GameManager.h"

void LevelTitle::LateUpdate() {
    Engine::UI::Text* label = Label.Get();
    if (!label || !label->ActiveInHierarchy())
        return;
    std::string title = "Level " + std::to_string(GameManager::CurrentLevel + 1);
    if (label->GetText() != title)
        label->SetText(std::move(title));
}
