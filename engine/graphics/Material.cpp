/*
 * Turns property names into hashed ids, reads values by id with a fallback, and duplicates
 * materials.
 */
#include "engine/graphics/Material.h"

namespace engine {

int Shader::PropertyToID(std::string_view name) {
    // FNV-1a: stable across runs, so ids can live in statics and scene data.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // Two names with the same hash would share one property.
    return static_cast<int>(h);
}

Color PropertySet::GetColor(int id, Color fallback) const {
    const Color* c = Find(colors_, id);
    return c ? *c : fallback;
}

float PropertySet::GetFloat(int id, float fallback) const {
    const float* f = Find(floats_, id);
    return f ? *f : fallback;
}

// Null means either unset or set to null; HasTexture tells them apart.
std::shared_ptr<Texture> PropertySet::GetTexture(int id) const {
    const auto* t = Find(textures_, id);
    return t ? *t : nullptr;
}

void PropertySet::Clear() {
    colors_.clear();
    floats_.clear();
    textures_.clear();
}

// Textures are shared with the copy, not cloned. A field added to Material must be added here too.
std::shared_ptr<Material> Material::Copy() const {
    auto m = std::make_shared<Material>();
    m->SetName(Name());
    m->shader = shader;
    m->blend = blend;
    m->cullBackFaces = cullBackFaces;
    m->renderQueue = renderQueue;
    m->properties = properties;
    return m;
}

} // namespace engine
