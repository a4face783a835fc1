// Mesh filter, mesh renderer and skinned mesh renderer.
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"

#include <functional>

ENGINE_REGISTER_COMPONENT(engine::MeshFilter, "MeshFilter")
ENGINE_REGISTER_COMPONENT(engine::MeshRenderer, "MeshRenderer")
ENGINE_REGISTER_COMPONENT(engine::SkinnedMeshRenderer, "SkinnedMeshRenderer")

namespace engine {

void MeshFilter::Fields(FieldVisitor& v) { v("mesh", sharedMesh); }

// Looks the filter up on each call, so a swapped filter or mesh is picked up at once.
Mesh* MeshRenderer::DrawnMesh() const {
    auto* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh.get() : nullptr;
}

const Mesh* MeshRenderer::UsableStreams() const {
    const Mesh* s = additionalVertexStreams.get();
    const Mesh* m = DrawnMesh();
    if (!s || !m) return nullptr;
    if (s->VertexCount() != m->VertexCount()) {
        // Remembers the mesh last warned about, so a mismatch checked repeatedly logs once until
        // another streams mesh is found not to fit.
        if (warnedStreams_ != s) {
            warnedStreams_ = s;
            Log::Warning("MeshRenderer on '{}': additional vertex streams '{}' have {} vertices, the mesh {}",
                         Owner().Name(), s->Name(), s->VertexCount(), m->VertexCount());
        }
        return nullptr;
    }
    return s;
}

void MeshRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("additionalVertexStreams", additionalVertexStreams);
}

// Returns how many matrices were written: the smaller of the bind pose count and `capacity`, or 0
// without a mesh. With 60 bind poses and room for 50, it writes 50.
int SkinnedMeshRenderer::ComputeSkinMatrices(Mat4* out, int capacity) const {
    if (!sharedMesh) return 0;
    int n = std::min(static_cast<int>(sharedMesh->bindPoses.size()), capacity);
    const Mat4& self = GetTransform().LocalToWorldMatrix();
    for (int i = 0; i < n; ++i) {
        const Transform* b = i < static_cast<int>(bones.size()) ? bones[i].Get() : nullptr;
        // The bind pose applies first, taking a vertex from mesh to bone space; the bone's matrix
        // then takes it to the world. A missing or null bone falls back to the renderer's own
        // transform.
        out[i] = (b ? b->LocalToWorldMatrix() : self) * sharedMesh->bindPoses[i];
    }
    return n;
}

// Replaces the whole bone list, in the order of the mesh's bone names, so that bones[i] pairs with
// bindPoses[i].
void SkinnedMeshRenderer::BindBonesByName(Transform& root) {
    if (!sharedMesh) return;
    bones.assign(sharedMesh->boneNames.size(), {});
    // A std::function, since the lambda has to call itself. The search is depth first with parents
    // before children, so the first of several objects with the same name wins.
    std::function<Transform*(Transform&, const std::string&)> find = [&](Transform& t,
                                                                         const std::string& name) -> Transform* {
        if (t.Owner().Name() == name) return &t;
        for (Transform* c : t.Children())
            if (Transform* f = find(*c, name)) return f;
        return nullptr;
    };
    for (size_t i = 0; i < sharedMesh->boneNames.size(); ++i) {
        Transform* t = find(root, sharedMesh->boneNames[i]);
        if (!t)
            Log::Warning("SkinnedMeshRenderer on '{}': no bone named '{}'", Owner().Name(), sharedMesh->boneNames[i]);
        // An unmatched name stores null and keeps its slot, so later bones do not shift.
        bones[i] = t;
    }
}

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("mesh", sharedMesh);
    v("bones", bones);
    v("rootBone", rootBone);
    v("contactShadow", contactShadow);
}

} // namespace engine
