#pragma once
// Physics settings of the project: world gravity, which layers collide with which, and whether
// queries report trigger colliders by default. Set them with `Physics::SetSettings`, or from the
// "physics" section of the project settings with `PhysicsSettings::FromJson`.
#include "engine/core/Layers.h"
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>

namespace engine {

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};     ///< world gravity (m/s²)
    bool queriesHitTriggers = true; ///< queries report trigger colliders unless a query says otherwise
    /// Row i, bit j: layer i collides with layer j. Kept symmetric by SetLayersCollide.
    std::array<uint32_t, kLayerCount> layerCollisionMask;

    PhysicsSettings() { layerCollisionMask.fill(0xFFFFFFFFu); }

    bool LayersCollide(int a, int b) const {
        if (!IsLayer(a) || !IsLayer(b)) return false;
        return (layerCollisionMask[a] >> b) & 1u;
    }
    void SetLayersCollide(int a, int b, bool collide);

    /// Reads a settings section such as
    ///   {"gravity": [0, -9.81, 0], "queriesHitTriggers": true,
    ///    "ignoreLayerCollisions": [["Ragdoll", "Player"], [8, 8]],
    ///    "layerCollisionMatrix": [4294967295, ...]   (32 row masks, optional)}
    /// Layers are names (see `Layers`) or numbers. Bad entries are logged and skipped.
    static PhysicsSettings FromJson(const nlohmann::json& section);
};

} // namespace engine
