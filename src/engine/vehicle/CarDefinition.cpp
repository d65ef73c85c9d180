/*
 * Checks the numbers of a car definition before they are used to build a car. Problem walks the
 * fields in a fixed order and returns a message for the first bad one, or an empty string.
 * Validate turns a non-empty message into an exception, so callers can either ask or insist.
 */
#include "engine/vehicle/CarDefinition.h"

#include <cmath>
#include <stdexcept>

namespace Engine {

std::string CarDefinition::Problem() const {
    // The finiteness test rejects NaN and infinity, which a bare comparison with zero could let
    // through.
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0; };
    if (!positive(BodySize.x) || !positive(BodySize.y) || !positive(BodySize.z))
        return "BodySize must be positive in every axis";
    if (!positive(Mass))
        return "Mass must be positive";
    if (!positive(MaxSpeedKmh))
        return "MaxSpeedKmh must be positive";
    if (!positive(MaxReverseSpeedKmh))
        return "MaxReverseSpeedKmh must be positive";
    if (!positive(EngineForce))
        return "EngineForce must be positive";
    if (!positive(BrakeForce))
        return "BrakeForce must be positive";
    if (!nonNegative(HandbrakeForce))
        return "HandbrakeForce must not be negative";
    if (!nonNegative(CoastDeceleration))
        return "CoastDeceleration must not be negative";
    // Zero is allowed and gives a car that cannot steer; 79.9 passes and 80 fails.
    if (!nonNegative(MaxSteerAngle) || MaxSteerAngle >= 80)
        return "MaxSteerAngle must be 0 to below 80 degrees";
    if (!positive(SteerSpeed))
        return "SteerSpeed must be positive";
    if (!nonNegative(HighSpeedSteerFactor) || HighSpeedSteerFactor > 1)
        return "HighSpeedSteerFactor must be 0 to 1";
    if (!positive(WheelRadius) || !positive(WheelWidth))
        return "WheelRadius and WheelWidth must be positive";
    if (!positive(WheelBase) || !positive(TrackWidth))
        return "WheelBase and TrackWidth must be positive";
    if (!positive(SuspensionRestLength) || !nonNegative(SuspensionTravel))
        return "SuspensionRestLength must be positive and SuspensionTravel not negative";
    if (!positive(SuspensionStiffness))
        return "SuspensionStiffness must be positive";
    if (!nonNegative(SuspensionDampingCompression) || !nonNegative(SuspensionDampingRelaxation))
        return "suspension damping must not be negative";
    if (!positive(TyreGrip))
        return "TyreGrip must be positive";
    if (!nonNegative(RollInfluence))
        return "RollInfluence must not be negative";
    // The negated comparison also rejects a NaN MaxRpm, because any comparison with NaN is false.
    // Equal values fail too: 800 with 800 leaves no range above idle.
    if (!positive(IdleRpm) || !(MaxRpm > IdleRpm))
        return "MaxRpm must be above a positive IdleRpm";
    // Validate takes the empty string to mean the definition is usable.
    return {};
}

void CarDefinition::Validate() const {
    std::string problem = Problem();
    if (!problem.empty())
        throw std::invalid_argument("car definition: " + problem);
}

}  // namespace Engine
