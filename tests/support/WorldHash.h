#pragma once
// A hash of the loaded scenes' state: every object's name, active flag and world transform, and
// every live particle, in hierarchy order. Two runs that end in the same state hash the same.
// Particles live and move by a generator that each system seeds from its instance id, and ids go
// on counting from one run to the next in a process: runs compared within one process leave them
// out (`particles` false).
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/ParticleSystem.h"

#include <cstddef>
#include <cstdint>

namespace test {

/// FNV-1a over `n` bytes, continuing from `h`.
inline uint64_t Mix(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

inline void HashTree(uint64_t& h, engine::SceneObject& o, bool particles) {
    h = Mix(h, o.Name().data(), o.Name().size());
    bool active = o.ActiveInHierarchy();
    h = Mix(h, &active, sizeof active);
    const engine::Mat4& m = o.GetTransform().LocalToWorldMatrix();
    h = Mix(h, &m[0][0], sizeof(float) * 16);
    auto* ps = particles ? o.GetComponent<engine::ParticleSystem>() : nullptr;
    if (ps) {
        int live = static_cast<int>(ps->Particles().size());
        h = Mix(h, &live, sizeof live);
        for (int i = 0; i < live; ++i) {
            engine::Vec3 p = ps->WorldPosition(i);
            h = Mix(h, &p, sizeof p);
        }
    }
    for (engine::Transform* c : o.GetTransform().Children()) HashTree(h, c->Owner(), particles);
}

inline uint64_t WorldHash(bool particles = true) {
    uint64_t h = 1469598103934665603ull;
    for (auto& scene : engine::World::Get().Scenes())
        for (engine::SceneObject* root : scene->Roots()) HashTree(h, *root, particles);
    return h;
}

} // namespace test
