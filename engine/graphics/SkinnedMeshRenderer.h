#pragma once
// SkinnedMeshRenderer: draws a mesh deformed by bone transforms (skinning on the GPU). It is a
// renderer but not a mesh renderer: it holds its own mesh. `bones[i]` pairs with the mesh's
// `bindPoses[i]`; the root bone only anchors bounds and the contact shadow.
#include "engine/core/Ref.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"

#include <memory>
#include <vector>

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    bool contactShadow = true; ///< a soft dark disc on the ground under the root bone

    /// Bone matrices for the GPU: bone world matrix × bind pose, one per bind pose. A missing bone
    /// uses the renderer's own transform. Writes `count` matrices into `out`; returns the count.
    int ComputeSkinMatrices(Mat4* out, int capacity) const;
    /// Finds `bones` by the mesh's bone names under `root` (for meshes authored with names).
    void BindBonesByName(Transform& root);

    void Fields(FieldVisitor& v) override;
};

} // namespace engine
