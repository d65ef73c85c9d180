#pragma once

#include "engine/core/Component.h"

// Bobs its object up and down and turns it slowly, so the arrow over the
// parking zone catches the eye.
class ArrowBob : public Engine::Component {
public:
    void Start() override;
    void Update() override;

private:
    float _baseHeight = 0;
    float _time = 0;
};
