#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Color.h"

// The family of shapes a car's model is built from.
enum class CarBodyStyle { Hatchback, Saloon, Estate, Suv, Sports, Van };

// One purchasable car, in shop order. The four stats are on a 0 to 100 scale
// (drawn as stat bars); the car template turns them into driving physics.
struct CarConfig {
    std::string BrandName;
    std::string ModelName;
    std::int32_t Price = 0;
    std::int32_t MaxSpeed = 0;
    std::int32_t BrakePower = 0;
    std::int32_t Acceleration = 0;
    std::int32_t Weight = 0;
    // Name of the template that builds the car's object tree.
    std::string CarTemplate;
    // Look of the body, used by the car template.
    Engine::Color BodyColor = Engine::Color::White();
    // Shape of the body, used by the car template.
    CarBodyStyle BodyStyle = CarBodyStyle::Hatchback;

    // The car's name in analytics: brand, one blank, model.
    std::string GetFullName() const { return BrandName + " " + ModelName; }
};
