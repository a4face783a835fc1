#pragma once
// The draw list: what a backend consumes each frame. Built from the scene by FrameBuilder.
//
// A Frame holds the camera views in drawing order: each enabled Base camera (by depth) followed by
// the Overlay cameras of its stack. Each view names its drawables as ranges of the frame's
// arrays: mesh draws (one per submesh, skinned ones with a range of bone matrices), sprite draws,
// particle systems and contact shadows. The light, ambient and fog apply to the whole frame; the
// 2D list (user interface) draws after every view. Pointers stay valid until the frame is drawn.
#include "engine/core/Math.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SpriteRenderer.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {
class Draw2D;
class Renderer;
class ParticleSystem;
} // namespace engine

namespace engine::graphics::internal {

struct Range {
    uint32_t begin = 0, count = 0;
};

struct MeshDraw {
    const Mesh* mesh = nullptr;
    const Mesh* streams = nullptr; ///< additional vertex streams (colours, uv2) or null
    int submesh = 0;
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr;
    Mat4 model{1};       ///< identity for skinned draws (bones are in world space)
    int boneOffset = -1; ///< into Frame::bones; -1 when not skinned
    int boneCount = 0;
    float viewDepth = 0; ///< distance along the camera's forward, for sorting
    const Renderer* renderer = nullptr;
    uint32_t sequence = 0; ///< submission order, the tie-break of sorting
    bool Transparent() const { return material && material->blend != BlendMode::Opaque; }
};

struct SpriteDraw {
    const Sprite* sprite = nullptr; ///< null: a plain white quad
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr;
    Mat4 model{1};
    Vec2 size{1, 1}; ///< local units
    SpriteDrawMode mode = SpriteDrawMode::Simple;
    Color color = Color::White();
    bool flipX = false, flipY = false;
    int sortingOrder = 0;
    float viewDepth = 0;
    uint32_t sequence = 0;
};

struct ParticleDraw {
    const ParticleSystem* system = nullptr;
    const Material* material = nullptr;
    Mat4 toWorld{1}; ///< simulation space to world (identity for world-space systems)
    float viewDepth = 0;
    uint32_t sequence = 0;
};

struct ShadowDraw {
    Vec3 position{0}; ///< on the ground under the character
    float radius = 0.5f;
};

struct CameraView {
    const Camera* camera = nullptr;
    CameraRenderType type = CameraRenderType::Base;
    int baseView = -1; ///< for overlays: index of the Base view whose stack holds it
    Mat4 view{1}, projection{1};
    Vec3 position{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    float nearClip = 0.3f, farClip = 1000, fieldOfView = 60, aspect = 1;
    int pixelWidth = 0, pixelHeight = 0;
    CameraClear clear = CameraClear::Color; ///< overlays clear depth only
    Color background;
    Range meshes, sprites, particles, shadows;
};

struct Frame {
    std::vector<CameraView> views;
    std::vector<MeshDraw> meshes;    ///< per view: opaque first, then transparent back to front
    std::vector<SpriteDraw> sprites; ///< per view: by sorting order, then back to front
    std::vector<ParticleDraw> particles;
    std::vector<ShadowDraw> shadows;
    std::vector<Mat4> bones;
    Vec3 lightDirection{0, -1, 0}; ///< unit, the way the light travels
    Color lightColor = Color::White();
    Color ambient;
    bool fog = false;
    Color fogColor;
    float fogStart = 0.6f, fogEnd = 1.0f; ///< fractions of each camera's far clip distance
    const Draw2D* overlay2D = nullptr;
    int width = 0, height = 0; ///< output pixels
    uint64_t number = 0;

    void Clear();
    template <class T> static std::span<const T> Of(const std::vector<T>& v, Range r) {
        return {v.data() + r.begin, r.count};
    }
    size_t DrawCount() const { return meshes.size() + sprites.size() + particles.size() + shadows.size(); }
};

/// Builds frames from the live cameras, renderers and particle systems. Keeps its scratch
/// buffers, so building allocates nothing once warm.
class FrameBuilder {
public:
    void Build(Frame& out);

private:
    std::vector<Camera*> bases_;
    std::vector<int> boneOffsets_; // per active renderer
};

} // namespace engine::graphics::internal
