/*
 * Edits the layer collision matrix and builds the settings from a JSON section. FromJson starts
 * from the defaults and overwrites only what it can read, passing each value through Entry so that
 * one bad value does not discard the rest. The full matrix is read before the list of ignored
 * pairs, which then clears single pairs in it.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonRead.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace engine {

// Both rows are written to keep the matrix symmetric: switching off the pair (3, 8) clears bit 8
// of row 3 and bit 3 of row 8. With a equal to b, both writes hit the same bit. A layer out of
// range changes nothing, which also keeps the shifts and indices valid.
void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (!IsLayer(a) || !IsLayer(b)) {
        Log::Error("Layer pair ({}, {}) is out of range 0..{}", a, b, kLayerCount - 1);
        return;
    }
    if (collide) {
        layerCollisionMask[a] |= 1u << b;
        layerCollisionMask[b] |= 1u << a;
    } else {
        layerCollisionMask[a] &= ~(1u << b);
        layerCollisionMask[b] &= ~(1u << a);
    }
}

namespace {
using namespace jsonread;

// Gives -1 for anything that is not a layer. The number is checked as 64 bits before narrowing, as
// 4294967296 could otherwise turn into layer 0. A fractional type such as 2.0 is not accepted.
int LayerOf(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        int64_t l = j.get<int64_t>();
        return IsLayer(l) ? static_cast<int>(l) : -1;
    }
    if (j.is_string()) return Layers::NameToLayer(j.get<std::string>());
    return -1;
}

// Each entry is read on its own: a bad one is logged and skipped, the others still apply.
void Entry(const std::function<void()>& read) {
    std::string error;
    if (!Guarded("", read, error)) Log::Error("Physics settings: {}", error);
}
} // namespace

PhysicsSettings PhysicsSettings::FromJson(const nlohmann::json& section) {
    PhysicsSettings s;
    if (section.is_null()) return s;
    if (!section.is_object()) {
        Log::Error("Physics settings: physics: expected an object");
        return s;
    }
    if (const auto* g = Member(section, "gravity"))
        Entry([&] {
            // Read into a temporary first, so that gravity is assigned only once all three numbers
            // are there.
            float v[3];
            Numbers(*g, "physics.gravity", v, 3);
            s.gravity = {v[0], v[1], v[2]};
        });
    if (Member(section, "queriesHitTriggers"))
        Entry([&] { s.queriesHitTriggers = BoolOr(section, "queriesHitTriggers", true, "physics"); });
    if (const auto* m = Member(section, "layerCollisionMatrix")) {
        // The exact size is required before the loop, because i also indexes the fixed array of
        // kLayerCount rows.
        if (!m->is_array() || m->size() != kLayerCount)
            Log::Error("Physics settings: physics.layerCollisionMatrix: expected a list of {} row masks", kLayerCount);
        else
            for (size_t i = 0; i < m->size(); ++i)
                Entry([&] {
                    s.layerCollisionMask[i] =
                        static_cast<uint32_t>(Whole((*m)[i], "physics.layerCollisionMatrix", i, 0, UINT32_MAX));
                });
    }
    // Has to come after the matrix: a pair listed here is ignored even if its rows allow it, while
    // the opposite order would let the rows overwrite it.
    if (const auto* ig = Member(section, "ignoreLayerCollisions")) {
        if (!ig->is_array()) {
            Log::Error("Physics settings: physics.ignoreLayerCollisions: expected a list of layer pairs");
        } else {
            for (size_t i = 0; i < ig->size(); ++i)
                Entry([&] {
                    const nlohmann::json& pair = (*ig)[i];
                    std::string where = At("physics.ignoreLayerCollisions", i);
                    // An entry that is not a list of exactly two takes the same -1 path as an
                    // unknown layer, so both end in one message.
                    int a = pair.is_array() && pair.size() == 2 ? LayerOf(pair[0]) : -1;
                    int b = pair.is_array() && pair.size() == 2 ? LayerOf(pair[1]) : -1;
                    if (a < 0 || b < 0) Fail("{}: bad layer pair {}", where, pair.dump());
                    s.SetLayersCollide(a, b, false);
                });
        }
    }
    return s;
}

} // namespace engine
