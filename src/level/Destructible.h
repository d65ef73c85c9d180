#pragma once

#include "engine/core/Component.h"

// A breakable prop of a level. It registers itself with the level lifecycle
// (GameManager::Destructibles) when it is created, so that every level set-up
// puts it back in place through Reset(). The prop's own behaviour (knocking
// over, paying mayhem score, fading) builds on this class.
class Destructible : public Engine::Component {
public:
    // Derived types that override Awake call this one first.
    void Awake() override;

    // Puts the prop back as it was when the level started. The base prop has
    // nothing of its own to restore.
    virtual void Reset() {}
};
