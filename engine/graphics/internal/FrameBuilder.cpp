// Builds the frame's draw list from the live cameras, renderers and particle systems.
#include "engine/graphics/internal/DrawList.h"

#include "engine/core/SceneObject.h"
#include "engine/graphics/Draw2D.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"

#include <algorithm>

namespace engine::graphics::internal {

// Empties the arrays but keeps their capacity, so a reused frame stops allocating once it has
// grown. Light, ambient, fog and size are left alone because Build overwrites them; `number` is
// left so that it goes on counting.
void Frame::Clear() {
    views.clear();
    meshes.clear();
    sprites.clear();
    particles.clear();
    shadows.clear();
    bones.clear();
    overlay2D = nullptr;
}

namespace {

// Copies the camera's matrices, axes and clip range into the view. Only `camera` still points at
// the live object, and Build reads the culling mask through it.
CameraView MakeView(const Camera& c, CameraRenderType type, int baseView) {
    CameraView v;
    v.camera = &c;
    v.type = type;
    v.baseView = baseView;
    v.view = c.ViewMatrix();
    v.projection = c.ProjectionMatrix();
    const Transform& t = c.GetTransform();
    v.position = t.Position();
    v.forward = t.Forward();
    v.right = t.Right();
    v.up = t.Up();
    v.nearClip = c.nearClipPlane;
    v.farClip = c.farClipPlane;
    v.fieldOfView = c.fieldOfView;
    v.aspect = c.Aspect();
    v.pixelWidth = c.PixelWidth();
    v.pixelHeight = c.PixelHeight();
    // An overlay ignores its own clear flags: clearing colour would wipe out what its base camera
    // has already drawn.
    v.clear = type == CameraRenderType::Overlay ? CameraClear::Depth : c.clearFlags;
    v.background = c.backgroundColor;
    return v;
}

// A camera without render data counts as a Base camera.
bool IsOverlay(const Camera& c) {
    const CameraRenderData* d = c.RenderData();
    return d && d->renderType == CameraRenderType::Overlay;
}

// Signed distance along the forward axis, not the straight-line distance: from the origin looking
// along +z, point (3, 0, 4) has depth 4, not 5. Points behind the camera are negative.
float Depth(const CameraView& v, const Vec3& p) { return glm::dot(p - v.position, v.forward); }

/// The six planes of a view's frustum (inward normals in xyz, offset in w), from its matrices.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const CameraView& v) {
        // A point is inside when -w <= x, y, z <= w in clip space. Left is w + x >= 0, so its
        // plane is row 3 plus row 0; right is w - x >= 0, row 3 minus row 0.
        Mat4 m = glm::transpose(v.projection * v.view); // rows of the clip transform as columns
        for (int i = 0; i < 3; ++i) {                   // left, bottom, near; then right, top, far
            planes[i] = m[3] + m[i];
            planes[i + 3] = m[3] - m[i];
        }
        // Unit normals make the plane distance a world-space length, which Sees compares with a
        // radius. The floor avoids dividing by zero for a degenerate matrix.
        for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-12f);
    }
    // Rejects a sphere only when it lies wholly behind one plane: at distance -0.4 a radius of 0.5
    // still passes. A sphere near a frustum corner can pass while being outside, which costs a
    // draw but loses nothing visible.
    bool Sees(const Vec3& centre, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

/// A sphere around a mesh's uploaded bounds placed by `toWorld`.
std::pair<Vec3, float> WorldSphere(const Mesh& mesh, const Transform& t) {
    const auto& [lo, hi] = mesh.UploadedBounds();
    // Absolute values, because a mirrored object has a negative scale and the radius must not turn
    // negative. The largest axis is used for all directions: a 2x2x2 box scaled by (2, 1, 1) gets
    // radius 1.73 * 2 = 3.46.
    Vec3 s = glm::abs(t.LossyScale());
    return {Vec3(t.LocalToWorldMatrix() * Vec4((lo + hi) * 0.5f, 1)),
            glm::length((hi - lo) * 0.5f) * std::max({s.x, s.y, s.z})};
}

/// How far from its root a skinned mesh reaches: its bind-pose bounds seen from the object's
/// origin, doubled, since skinned meshes bend away from their bind pose.
float SkinnedReach(const Mesh& mesh, const Transform& t) {
    constexpr float kSkinnedSlack = 2.0f;
    const auto& [lo, hi] = mesh.UploadedBounds();
    Vec3 s = glm::abs(t.LossyScale());
    // Distance to the centre of the bounds plus their half diagonal. For bounds from (-0.5, 0,
    // -0.5) to (0.5, 2, 0.5) at scale 1 that is 1 + 1.22 = 2.22, doubled to 4.45.
    return (glm::length((lo + hi) * 0.5f) + glm::length((hi - lo) * 0.5f)) * std::max({s.x, s.y, s.z}) * kSkinnedSlack;
}

} // namespace

// Fills the frame in stages that rely on each other: global settings, then views, then bones, then
// the draws of each view, which need both the view matrices and the bone offsets.
void FrameBuilder::Build(Frame& out) {
    out.Clear();
    out.width = Screen::Width();
    out.height = Screen::Height();
    out.overlay2D = &Draw2D::Current();

    const RenderSettings& rs = RenderSettings::Get();
    if (const Light* l = Light::Main()) {
        out.lightDirection = l->GetTransform().Forward();
        out.lightColor = l->color * l->intensity;
    } else {
        // Without a main light the scene is lit by white light from the default direction,
        // normalized here because the frame promises a unit vector.
        out.lightDirection = math::Normalized(rs.defaultLightDirection);
        out.lightColor = Color::White();
    }
    out.ambient = rs.ambientLight;
    out.fog = rs.fog;
    out.fogColor = rs.fogColor;
    out.fogStart = rs.fogStart;
    out.fogEnd = rs.fogEnd;

    // Views: Base cameras by depth (stable), each followed by the usable overlays of its stack.
    Camera::CompactActive();
    bases_.clear();
    for (Camera* c : Camera::Active())
        if (c && c->Enabled() && !IsOverlay(*c)) bases_.push_back(c);
    // Insertion sort: stable without a temporary buffer (there are only a few cameras).
    for (size_t i = 1; i < bases_.size(); ++i)
        for (size_t j = i; j > 0 && bases_[j]->depth < bases_[j - 1]->depth; --j) std::swap(bases_[j], bases_[j - 1]);
    // Only a strictly smaller depth moved forward above, so cameras A (depth 1), B (0) and C (0)
    // are visited as B, C, A.
    for (Camera* base : bases_) {
        // An index, not a pointer, because later push_backs may move the views.
        int baseIndex = static_cast<int>(out.views.size());
        out.views.push_back(MakeView(*base, CameraRenderType::Base, -1));
        if (const CameraRenderData* d = base->RenderData())
            for (const Ref<Camera>& entry : d->cameraStack) {
                // An overlay listed in several stacks gets one view for each, with its own
                // baseView.
                Camera* o = entry.Get();
                if (o && o != base && o->IsActiveAndEnabled() && IsOverlay(*o))
                    out.views.push_back(MakeView(*o, CameraRenderType::Overlay, baseIndex));
            }
    }

    // Bone matrices once per skinned renderer, shared by every view.
    Renderer::CompactActive();
    const auto& renderers = Renderer::Active();
    // Runs parallel to `renderers`, so index i means the same renderer in both; -1 marks one
    // without bones. The active list therefore must not change before the view loop ends.
    boneOffsets_.assign(renderers.size(), -1);
    for (size_t i = 0; i < renderers.size(); ++i) {
        auto* s = dynamic_cast<const SkinnedMeshRenderer*>(renderers[i]);
        // The cast of a null entry is null too, so empty slots drop out here.
        if (!s || !s->Enabled() || !s->sharedMesh || !s->sharedMesh->IsSkinned()) continue;
        size_t n = s->sharedMesh->bindPoses.size();
        size_t at = out.bones.size();
        // Growing may move the matrices, so draws store an offset into the array and the data
        // pointer is taken only after the resize.
        out.bones.resize(at + n);
        s->ComputeSkinMatrices(out.bones.data() + at, static_cast<int>(n));
        boneOffsets_[i] = static_cast<int>(at);
    }

    for (CameraView& view : out.views) {
        const LayerMask mask = view.camera->cullingMask;
        const Frustum frustum(view);
        // Each view appends its draws at the end of the shared arrays, so its range is the size
        // now and the growth measured after the loops.
        view.meshes.begin = static_cast<uint32_t>(out.meshes.size());
        view.sprites.begin = static_cast<uint32_t>(out.sprites.size());
        view.particles.begin = static_cast<uint32_t>(out.particles.size());
        view.shadows.begin = static_cast<uint32_t>(out.shadows.size());

        for (size_t i = 0; i < renderers.size(); ++i) {
            const Renderer* r = renderers[i];
            if (!r || !r->Enabled() || !mask.Contains(r->Owner().Layer())) continue;
            const Transform& t = r->GetTransform();
            if (auto* mr = dynamic_cast<const MeshRenderer*>(r)) {
                const Mesh* mesh = mr->DrawnMesh();
                if (!mesh || mesh->positions.empty()) continue;
                // Tested once per mesh, so all its submeshes are kept or dropped together.
                if (auto [centre, radius] = WorldSphere(*mesh, t); !frustum.Sees(centre, radius)) continue;
                const Mesh* streams = mr->UsableStreams();
                // Measured at the object's origin, not at the centre of its bounds, and shared by
                // all submeshes; between them the sequence decides the order.
                float depth = Depth(view, t.Position());
                for (int s = 0; s < mesh->SubmeshCount(); ++s) {
                    MeshDraw d;
                    d.mesh = mesh;
                    d.streams = streams;
                    d.submesh = s;
                    d.material = r->MaterialFor(s);
                    d.block = r->PropertyBlock();
                    d.model = t.LocalToWorldMatrix();
                    d.viewDepth = depth;
                    d.renderer = r;
                    d.sequence = static_cast<uint32_t>(out.meshes.size());
                    out.meshes.push_back(d);
                }
            } else if (auto* sr = dynamic_cast<const SkinnedMeshRenderer*>(r)) {
                const Mesh* mesh = sr->sharedMesh.get();
                if (!mesh || mesh->positions.empty()) continue;
                const Transform* root = sr->rootBone.Get();
                // The root bone can move away from the object's own transform, so culling and
                // sorting follow the bone when there is one.
                Vec3 anchor = root ? root->Position() : t.Position();
                if (!frustum.Sees(anchor, SkinnedReach(*mesh, t))) continue;
                float depth = Depth(view, anchor);
                for (int s = 0; s < mesh->SubmeshCount(); ++s) {
                    MeshDraw d;
                    d.mesh = mesh;
                    d.submesh = s;
                    d.material = r->MaterialFor(s);
                    d.block = r->PropertyBlock();
                    // Bone matrices already lead to world space, so `model` keeps its identity
                    // default; setting it as well would apply the object's transform twice. A mesh
                    // without bones is placed by its transform like a rigid one.
                    if (boneOffsets_[i] >= 0) {
                        d.boneOffset = boneOffsets_[i];
                        d.boneCount = static_cast<int>(mesh->bindPoses.size());
                    } else {
                        d.model = t.LocalToWorldMatrix();
                    }
                    d.viewDepth = depth;
                    d.renderer = r;
                    d.sequence = static_cast<uint32_t>(out.meshes.size());
                    out.meshes.push_back(d);
                }
                if (sr->contactShadow) {
                    const auto& [lo, hi] = mesh->UploadedBounds();
                    Vec3 scale = t.LossyScale();
                    // Slightly more than half the larger ground extent: a mesh 1 wide and 0.5 deep
                    // gives 0.6. The minimum of 0.25 keeps a shadow under very thin meshes.
                    float radius = 0.6f * std::max((hi.x - lo.x) * scale.x, (hi.z - lo.z) * scale.z);
                    // Follows the anchor sideways but takes its height from the object's origin,
                    // so the shadow does not rise and fall with the root bone.
                    out.shadows.push_back({Vec3(anchor.x, t.Position().y, anchor.z), std::max(radius, 0.25f)});
                }
            } else if (auto* sp = dynamic_cast<const SpriteRenderer*>(r)) {
                // Also drops a Simple renderer without a sprite, whose drawn size is zero. In
                // Sliced and Tiled mode a null sprite gets through and is drawn as a white quad.
                // Sprites are not tested against the frustum.
                if (!sp->HasArea()) continue;
                SpriteDraw d;
                d.sprite = sp->sprite.get();
                d.material = r->MaterialFor(0);
                d.block = r->PropertyBlock();
                d.model = t.LocalToWorldMatrix();
                d.size = sp->DrawnSize();
                d.mode = sp->drawMode;
                d.color = sp->color;
                d.flipX = sp->flipX;
                d.flipY = sp->flipY;
                d.sortingOrder = r->sortingOrder;
                d.viewDepth = Depth(view, t.Position());
                d.sequence = static_cast<uint32_t>(out.sprites.size());
                out.sprites.push_back(d);
            }
        }
        for (const ParticleSystem* ps : ParticleSystem::Active()) {
            if (!ps || ps->ParticleCount() == 0 || !mask.Contains(ps->Owner().Layer())) continue;
            ParticleDraw d;
            d.system = ps;
            d.material = ps->material.get();
            // Particles simulated in any other space keep the identity matrix.
            if (ps->main.simulationSpace == SimulationSpace::Local) d.toWorld = ps->GetTransform().LocalToWorldMatrix();
            d.viewDepth = Depth(view, ps->GetTransform().Position());
            d.sequence = static_cast<uint32_t>(out.particles.size());
            out.particles.push_back(d);
        }

        // The counts are taken before sorting, which reorders only this view's tail of each array
        // and leaves earlier views' ranges intact.
        view.meshes.count = static_cast<uint32_t>(out.meshes.size()) - view.meshes.begin;
        view.sprites.count = static_cast<uint32_t>(out.sprites.size()) - view.sprites.begin;
        view.particles.count = static_cast<uint32_t>(out.particles.size()) - view.particles.begin;
        view.shadows.count = static_cast<uint32_t>(out.shadows.size()) - view.shadows.begin;

        // Opaque meshes first (front to back), transparent ones after (back to front). Ties keep
        // submission order (std::sort with a sequence tie-break: stable without allocating).
        std::sort(out.meshes.begin() + view.meshes.begin, out.meshes.end(), [](const MeshDraw& a, const MeshDraw& b) {
            // Opaque draws at depths 2 and 9 and transparent ones at 3 and 7 come out as 2, 9, 7,
            // 3. Near opaque surfaces first lets the depth test reject hidden pixels; blending
            // needs what lies behind to be drawn already.
            if (a.Transparent() != b.Transparent()) return !a.Transparent();
            if (a.viewDepth != b.viewDepth)
                return a.Transparent() ? a.viewDepth > b.viewDepth : a.viewDepth < b.viewDepth;
            return a.sequence < b.sequence;
        });
        std::sort(out.sprites.begin() + view.sprites.begin, out.sprites.end(),
                  [](const SpriteDraw& a, const SpriteDraw& b) {
                      // Sorting order outranks depth: order 0 at depths 5 and 8 and order 1 at
                      // depth 20 draw as 8, 5, 20, so the farthest sprite ends up on top.
                      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                      if (a.viewDepth != b.viewDepth) return a.viewDepth > b.viewDepth;
                      return a.sequence < b.sequence;
                  });
        std::sort(out.particles.begin() + view.particles.begin, out.particles.end(),
                  [](const ParticleDraw& a, const ParticleDraw& b) {
                      if (a.viewDepth != b.viewDepth) return a.viewDepth > b.viewDepth;
                      return a.sequence < b.sequence;
                  });
    }
    // Clear does not reset this, so a Frame that is reused gets a new number with each build,
    // starting at 1.
    ++out.number;
}

} // namespace engine::graphics::internal
