#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"

// Folds the pose of every rigid body of the active scene into one 64-bit hash
// at each fixed step, until the level is complete; then prints
// "pose hash: <16 hex digits>" once. Two runs of the same level, seed and
// input give the same hash only if every body moved alike at every step, so a
// change of physics or of frame order shows as a different value.
class PoseHash : public Engine::Component {
public:
    void FixedUpdate() override;
    void LateUpdate() override;

    std::uint64_t Value() const { return _hash; }
    std::uint64_t Steps() const { return _steps; }
    // The value printed at the level's completion; none before it.
    std::optional<std::uint64_t> Reported() const { return _reported; }

private:
    void Fold(const void* bytes, std::size_t size);

    std::uint64_t _hash = 14695981039346656037ull;  // FNV-1a offset basis
    std::uint64_t _steps = 0;
    std::optional<std::uint64_t> _reported;
};
