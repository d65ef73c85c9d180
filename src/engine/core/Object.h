#pragma once

#include "engine/core/ObjectId.h"

namespace Engine {

// Base of everything a Ref<T> can point at (game objects and components).
// Constructing one registers it with the running engine instance, which must
// exist; destroying it frees its registry slot, so every Ref to it tests false.
class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }
    // Destroy() was called; the object goes at the end of the frame.
    bool IsDestroyQueued() const { return _destroyQueued; }

protected:
    Object();
    // Destroy() was called on it, or on an object above it.
    void MarkDestroyQueued() { _destroyQueued = true; }

private:
    ObjectId _id;
    bool _destroyQueued = false;
};

}  // namespace Engine
