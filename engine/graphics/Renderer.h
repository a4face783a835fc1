#pragma once
// Renderer: base of everything drawn in the 3D scene (mesh, skinned mesh and sprite renderers).
// It holds the materials (one per submesh; the last repeats) and an optional property block of
// per-renderer overrides. A renderer draws while it is enabled and its object is active.
#include "engine/core/Component.h"
#include "engine/graphics/ActiveList.h"
#include "engine/graphics/Material.h"

#include <memory>
#include <vector>

namespace engine {

class Renderer : public Component {
public:
    ~Renderer() override;

    std::vector<std::shared_ptr<Material>> materials;
    int sortingOrder = 0; ///< transparent and sprite draws: higher draws later (on top)

    /// First material, or null.
    std::shared_ptr<Material> SharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    /// Material used for a submesh (the last material repeats), or null when there are none.
    const Material* MaterialFor(int submesh) const;

    bool HasPropertyBlock() const { return hasBlock_; }
    /// Copies this renderer's overrides into `out` (empty when it has none).
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    /// Replaces the overrides; an empty block removes them.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    const MaterialPropertyBlock* PropertyBlock() const { return hasBlock_ ? &block_ : nullptr; }

    /// True when it should draw now (enabled, object active and live).
    bool IsVisible() const { return listSlot_ >= 0 && Enabled(); }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Renderers that are active and enabled, in the order they became so (may hold nulls).
    static const std::vector<Renderer*>& Active();
    static void CompactActive();

private:
    MaterialPropertyBlock block_;
    bool hasBlock_ = false;
    int listSlot_ = -1;
};

} // namespace engine
