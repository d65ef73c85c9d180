#pragma once

#include <string>

#include "engine/core/Component.h"

// A traffic car of a level. It registers itself with the level lifecycle
// (GameManager::CityCars) when it is created, so that every level set-up
// puts it back in place through Reset(). The car's own behaviour (waking up,
// the driver's badge and mood) builds on this class.
class CityCar : public Engine::Component {
public:
    // Derived types that override Awake call this one first.
    void Awake() override;

    // The flag its driver's badge handed over in this level (a flag sprite
    // name; empty: none). The level-end screen gathers these.
    std::string flagTriggered;
    // The player has hit the car in this level.
    bool isAngry = false;

    // Puts the car back as it was when the level started. The base car has
    // nothing of its own to restore.
    virtual void Reset() {}
};
