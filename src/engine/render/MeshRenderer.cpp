/*
 * Tracks the enabled renderers in one shared list and turns that list into draw items on request.
 * Each renderer remembers its own index there, so it can leave without a search, and both
 * disabling and destruction go through the same removal.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace Engine {

namespace {

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> enabled;
    return enabled;
}

}  // namespace

MeshRenderer::~MeshRenderer() {
    Unregister();
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() {
    return Registry();
}

void MeshRenderer::OnEnable() {
    if (_slot != kNoSlot)
        return;
    _slot = Registry().size();
    Registry().push_back(this);
}

void MeshRenderer::OnDisable() {
    Unregister();
}

void MeshRenderer::Unregister() {
    if (_slot == kNoSlot)
        return;
    auto& list = Registry();
    // Keep the list dense: the last renderer takes this one's place.
    MeshRenderer* last = list.back();
    list[_slot] = last;
    last->_slot = _slot;
    list.pop_back();
    // Reset last: when this renderer is itself the final entry, the line above writes through the
    // same field.
    _slot = kNoSlot;
}

void MeshRenderer::CollectAll(DrawList& list) {
    for (MeshRenderer* r : Registry())
        list.Add(r->_mesh, r->GetTransform().LocalToWorldMatrix(), r->_material);
}

}  // namespace Engine
