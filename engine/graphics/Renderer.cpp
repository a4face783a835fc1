/*
 * Keeps one shared list of enabled renderers, joined in OnEnable and left in OnDisable or the
 * destructor through listSlot_. Materials and property overrides stay per renderer.
 */
#include "engine/graphics/Renderer.h"

#include "engine/core/Fields.h"

namespace engine {
namespace {
ActiveList<Renderer>& List() {
    static ActiveList<Renderer> list;
    return list;
}
} // namespace

// A renderer destroyed while still listed would otherwise leave a dangling pointer behind.
Renderer::~Renderer() { List().Remove(listSlot_); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials[0] = std::move(m);
}

const Material* Renderer::MaterialFor(int submesh) const {
    if (materials.empty()) return nullptr;
    // With two materials, submesh 5 gives index 1, the last; -1 is raised to 0 before the unsigned
    // cast, so it picks the first.
    size_t i = std::min(static_cast<size_t>(std::max(submesh, 0)), materials.size() - 1);
    return materials[i].get();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    if (hasBlock_)
        out = block_;
    else
        out.Clear();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
    hasBlock_ = !block.IsEmpty();
}

void Renderer::Fields(FieldVisitor& v) {
    v("materials", materials);
    v("sortingOrder", sortingOrder);
}

void Renderer::OnEnable() { List().Add(this, listSlot_); }
void Renderer::OnDisable() { List().Remove(listSlot_); }

const std::vector<Renderer*>& Renderer::Active() { return List().Items(); }
void Renderer::CompactActive() { List().Compact(); }

} // namespace engine
