#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace engine {

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("Layer pair ({}, {}) is out of range 0..31", a, b);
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
int LayerOf(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        int l = j.get<int>();
        return l >= 0 && l <= 31 ? l : -1;
    }
    if (j.is_string()) return Layers::NameToLayer(j.get<std::string>());
    return -1;
}
} // namespace

PhysicsSettings PhysicsSettings::FromJson(const nlohmann::json& section) {
    PhysicsSettings s;
    if (section.is_null()) return s;
    if (!section.is_object()) {
        Log::Error("Physics settings: expected an object");
        return s;
    }
    if (auto g = section.find("gravity"); g != section.end()) {
        if (g->is_array() && g->size() == 3 && (*g)[0].is_number() && (*g)[1].is_number() && (*g)[2].is_number())
            s.gravity = {(*g)[0].get<float>(), (*g)[1].get<float>(), (*g)[2].get<float>()};
        else
            Log::Error("Physics settings: 'gravity' must be three numbers");
    }
    if (auto q = section.find("queriesHitTriggers"); q != section.end()) {
        if (q->is_boolean())
            s.queriesHitTriggers = q->get<bool>();
        else
            Log::Error("Physics settings: 'queriesHitTriggers' must be true or false");
    }
    if (auto m = section.find("layerCollisionMatrix"); m != section.end()) {
        if (m->is_array() && m->size() == 32) {
            for (int i = 0; i < 32; ++i)
                if ((*m)[i].is_number_unsigned() || (*m)[i].is_number_integer())
                    s.layerCollisionMask[i] = static_cast<uint32_t>((*m)[i].get<int64_t>());
                else
                    Log::Error("Physics settings: 'layerCollisionMatrix' row {} is not a number", i);
        } else {
            Log::Error("Physics settings: 'layerCollisionMatrix' must list 32 row masks");
        }
    }
    if (auto ig = section.find("ignoreLayerCollisions"); ig != section.end()) {
        if (!ig->is_array()) {
            Log::Error("Physics settings: 'ignoreLayerCollisions' must be a list of layer pairs");
        } else {
            for (const auto& pair : *ig) {
                int a = pair.is_array() && pair.size() == 2 ? LayerOf(pair[0]) : -1;
                int b = pair.is_array() && pair.size() == 2 ? LayerOf(pair[1]) : -1;
                if (a < 0 || b < 0) {
                    Log::Error("Physics settings: bad layer pair {}", pair.dump());
                    continue;
                }
                s.SetLayersCollide(a, b, false);
            }
        }
    }
    return s;
}

} // namespace engine
