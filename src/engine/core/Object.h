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

private:
    friend class Runtime;
    ObjectId _id;
    bool _destroyQueued = false;
};

}  // namespace Engine
