/*
 * Mixes the raw pose bytes of the scene's rigid bodies into a running hash at each fixed step,
 * until the first late update that finds the level complete prints the result and sets _reported,
 * which stops both callbacks.
 */
#include "game/PoseHash.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "level/GameManager.h"

using namespace Engine;

void PoseHash::Fold(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        // Each byte is mixed in before the multiplication, so the result depends on the order of
        // bytes, bodies and steps.
        _hash ^= p[i];
        _hash *= 1099511628211ull;  // FNV-1a prime
    }
}

void PoseHash::FixedUpdate() {
    if (_reported)
        return;
    ++_steps;
    // The scene's bodies in hierarchy order, which every run builds alike.
    for (const auto& root : SceneManager::GetActiveScene().GetRootGameObjects()) {
        if (!root)
            continue;
        for (Rigidbody* body : root->GetComponentsInChildren<Rigidbody>(true)) {
            // The pose as the simulation has it, not the Transform's copy.
            Vector3 position = body->Position();
            Quaternion rotation = body->Rotation();
            // Seven floats without padding, hashed bit for bit: even a difference in the last
            // digit changes the result.
            float values[7] = {position.x, position.y, position.z, rotation.x,
                               rotation.y, rotation.z, rotation.w};
            Fold(values, sizeof values);
        }
    }
}

void PoseHash::LateUpdate() {
    if (_reported || !GameManager::IsLevelComplete)
        return;
    _reported = _hash;
    std::printf("pose hash: %016llx after %llu steps\n", static_cast<unsigned long long>(_hash),
                static_cast<unsigned long long>(_steps));
    std::fflush(stdout);
}
