#include "level/Destructible.h"

#include "level/GameManager.h"

void Destructible::Awake() {
    GameManager::Destructibles.emplace_back(*this);
}
