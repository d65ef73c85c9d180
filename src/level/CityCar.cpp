#include "level/CityCar.h"

#include "level/GameManager.h"

void CityCar::Awake() {
    GameManager::CityCars.emplace_back(*this);
}
