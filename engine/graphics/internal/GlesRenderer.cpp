// The OpenGL ES 3.0 renderer (see GpuRenderer.h for what it draws).
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/graphics/Draw2D.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/internal/DrawList.h"
#include "engine/graphics/internal/Gl.h"
#include "engine/graphics/internal/GlesBackend.h"
#include "engine/graphics/internal/Shaders.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <unordered_map>

namespace engine::graphics::internal {
namespace {

// Turns a Frame into GL draw calls, view by view, through two paths that share one vertex array
// object. Meshes are cached on the GPU by Upload, grouped by BatchMeshes and drawn instanced by
// DrawBatch; shadows, sprites, particles and the 2D overlay become quads that Quad gathers and
// FlushQuads sends. Init must succeed before Render, which uploads bones first and then draws
// opaque meshes, shadows, sprites, transparent meshes and particles for each view. GL state
// carries over between these steps, so program, depth mask, scissor and culling are set or
// restored at fixed points. Cache entries are stamped with the frame counter, and Collect drops
// those left idle.
struct QuadVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
    float mode; // see the quad shader
};

/// Modes of the quad shader, per vertex, so quads that differ only in them share a draw call.
enum QuadMode : int { kTextured = 0, kCoverage = 1, kSoftDisc = 2, kUntextured = 3 };

// Size of the per-vertex stream arrays in GpuMesh. Upload indexes them by attribute location, so
// the locations of the mesh streams, kPosition to kBoneWeight, have to stay below it.
constexpr int kAttributeCount = 7;

// GPU copy of one Mesh. The cache is keyed by address, which a new mesh can reuse after an old one
// is freed, so instanceId is compared as well as version before the buffers are reused.
struct GpuMesh {
    int instanceId = 0;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
    GLuint vbo[kAttributeCount] = {};
    // Whether the stream was uploaded with one element per vertex. When false, the buffer may hold
    // nothing or old data, and BindAttribute uses a fallback instead.
    bool has[kAttributeCount] = {};
    // One index buffer per submesh. It never shrinks when a mesh loses submeshes; count has the
    // current number of entries and is what the range check in BatchMeshes uses.
    std::vector<GLuint> ebo;
    std::vector<GLsizei> count;
};

struct GpuTexture {
    int instanceId = 0;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
    GLuint name = 0;
};

/// What a run of quads shares; a change starts a new draw call. Texture 0: the quad samples none,
/// so it joins a run with any texture.
struct QuadState {
    GLuint texture = 0;
    BlendMode blend = BlendMode::Alpha;
    // Left, bottom, right and top in pixels; all zeros means no scissor. For example (10, 20, 110,
    // 70) becomes a 100 by 50 scissor box at (10, 20).
    Vec4 clip{0};
    bool Joins(const QuadState& o) const {
        // Blend and clip are fixed for a whole draw call, so they must match exactly. With texture
        // 0 on either side the textures cannot conflict.
        return blend == o.blend && clip == o.clip && (texture == 0 || o.texture == 0 || texture == o.texture);
    }
};

/// Per-instance data of an instanced mesh draw (the mesh shader's per-instance attributes).
struct InstanceData {
    // DrawBatch reads these fields by offsetof as floats, so a change of type or size here needs a
    // matching change in its attribute pointers and in the mesh shader.
    Mat4 model;
    Color baseColor;
    float boneOffset; // -1: not skinned
    // Rounds the stride up to a multiple of 16 bytes: 64 for the matrix, 16 for the colour, 4 for
    // the offset and 12 here make 96.
    float pad[3];
};

/// What the instances of one draw call share.
struct MeshBatch {
    const Mesh* mesh;
    const Mesh* streams;
    int submesh;
    const Material* material;
    const Texture* texture;
    Color emission;
    bool skinned;
    // Points into meshes_. Elements of an unordered_map keep their address when it grows, so later
    // uploads leave this valid; Collect, which erases entries, runs after the frame's batches are
    // drawn.
    GpuMesh* gpu;
    GpuMesh* gpuStreams;
    // While BatchMeshes fills the instance buffer, count doubles as the write cursor of the batch
    // and ends at its full value again.
    uint32_t first, count; // into the instance buffer
    // The GpuMesh pointers are left out because they follow from mesh and streams. Materials
    // compare by address, so two equal materials still make two batches.
    bool SameAs(const MeshBatch& o) const {
        return mesh == o.mesh && streams == o.streams && submesh == o.submesh && material == o.material &&
               texture == o.texture && emission == o.emission && skinned == o.skinned;
    }
};

struct MeshUniforms {
    // Init fills this by position, so the order of these fields must match the order of its
    // lookups.
    GLint viewProj, bones, mainTex, emission, lit, lightDir, lightColor, ambient, cameraPos, fogColor, fog;
};
struct QuadUniforms {
    GLint viewProj, tex;
};

// Property names are turned into ids once, at start-up, so the lookups for each draw compare ids
// and not strings.
const int kBaseColorId = Shader::PropertyToID(props::kBaseColor);
const int kColorId = Shader::PropertyToID(props::kColor);
const int kSpecColorId = Shader::PropertyToID(props::kSpecColor);
const int kMainTexId = Shader::PropertyToID(props::kMainTex);
const int kEmissionId = Shader::PropertyToID(props::kEmission);

// The block overrides the material as a whole: its kColor wins even over the material's
// kBaseColor. Within each of them kBaseColor comes first, and white is the neutral result when
// neither sets a colour.
Color ResolveColor(const Material* m, const MaterialPropertyBlock* b) {
    if (b && b->HasColor(kBaseColorId)) return b->GetColor(kBaseColorId);
    if (b && b->HasColor(kColorId)) return b->GetColor(kColorId);
    if (m && m->properties.HasColor(kBaseColorId)) return m->properties.GetColor(kBaseColorId);
    if (m && m->properties.HasColor(kColorId)) return m->properties.GetColor(kColorId);
    return Color::White();
}

// Returns a borrowed pointer; the block or material must keep the texture alive until the draw is
// done. Null means no texture was set, which meshes draw as white and particles as a soft disc.
const Texture* ResolveTexture(const Material* m, const MaterialPropertyBlock* b) {
    if (b && b->HasTexture(kMainTexId)) return b->GetTexture(kMainTexId).get();
    if (m && m->properties.HasTexture(kMainTexId)) return m->properties.GetTexture(kMainTexId).get();
    return nullptr;
}

// Sets blending and depth writes together. Blended modes are still depth tested but write no
// depth, so they do not hide what is drawn behind them later. The mask stays off afterwards, and
// Render turns it on before clearing.
void SetBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case BlendMode::Alpha:
        glEnable(GL_BLEND);
        // Alpha has its own factors so the target's coverage adds up correctly: 0.5 drawn over 0.5
        // gives 0.5 + 0.5 * 0.5 = 0.75. Using the colour factors for it would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // Adds light and leaves the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
}

class GlesRenderer final : public GpuRenderer {
public:
    explicit GlesRenderer(GlContext& ctx) : ctx_(ctx) {}
    ~GlesRenderer() override;
    bool Init();
    void Render(const Frame& frame) override;
    const RenderStats& Stats() const override { return stats_; }

private:
    GpuMesh* Upload(const Mesh& mesh);
    GLuint TextureName(const Texture* t);
    void UploadBones(const Frame& frame);
    void BindAttribute(int location, const GpuMesh* primary, const GpuMesh* override, int comps, Vec4 fallback);
    void DrawMeshes(const Frame& frame, const CameraView& view, bool transparent);
    void BatchMeshes(const Frame& frame, const CameraView& view, bool transparent);
    void DrawBatch(const MeshBatch& b);
    void DrawShadows(const Frame& frame, const CameraView& view);
    void DrawSprites(const Frame& frame, const CameraView& view);
    void DrawParticles(const Frame& frame, const CameraView& view);
    void Draw2DList(const Draw2D& list);
    void AppendSprite(const SpriteDraw& d);
    void Quad(const QuadState& s, const QuadVertex& a, const QuadVertex& b, const QuadVertex& c, const QuadVertex& d);
    void FlushQuads();
    void Collect();

    // Held by reference, so the context has to outlive the renderer.
    GlContext& ctx_;
    // A single vertex array object serves both meshes and quads, so each path has to set up the
    // attributes it uses before drawing.
    GLuint meshProgram_ = 0, quadProgram_ = 0, vao_ = 0, quadVbo_ = 0, quadEbo_ = 0, boneTexture_ = 0, white_ = 0;
    GLuint instanceVbo_ = 0;
    size_t quadCapacity_ = 0; // quads the index buffer covers
    // Rows currently allocated in the bone texture; it only grows.
    int boneRows_ = 0;
    MeshUniforms mu_{};
    QuadUniforms qu_{};
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::vector<QuadVertex> quads_;
    std::vector<float> boneScratch_;
    std::vector<MeshBatch> batches_; // of the pass being drawn
    std::vector<int> batchOfDraw_;   // per draw of the view: its batch, or -1
    std::vector<InstanceData> instances_;
    // State of the quads waiting in quads_. It is stale while quads_ is empty, and Quad then
    // overwrites it.
    QuadState quadState_;
    // Counts rendered frames and serves as the clock for the lastFrame stamps.
    uint64_t frame_ = 0;
    RenderStats stats_;
};

// Creates the GL objects that live as long as the renderer. On failure it returns at once; the
// destructor then copes with the names still at 0, since GL ignores deleting those.
bool GlesRenderer::Init() {
    if (!ctx_.MakeCurrent()) return false;
    meshProgram_ = BuildProgram("Mesh", kMeshVertex, kMeshFragment);
    quadProgram_ = BuildProgram("Quad", kQuadVertex, kQuadFragment);
    if (!meshProgram_ || !quadProgram_) return false;
    // A uniform missing from the linked program gives location -1, which the glUniform calls
    // silently ignore.
    auto u = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    mu_ = {u(meshProgram_, "uViewProj"),   u(meshProgram_, "uBones"),   u(meshProgram_, "uMainTex"),
           u(meshProgram_, "uEmission"),   u(meshProgram_, "uLit"),     u(meshProgram_, "uLightDir"),
           u(meshProgram_, "uLightColor"), u(meshProgram_, "uAmbient"), u(meshProgram_, "uCameraPos"),
           u(meshProgram_, "uFogColor"),   u(meshProgram_, "uFog")};
    qu_ = {u(quadProgram_, "uViewProj"), u(quadProgram_, "uTex")};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &quadEbo_);
    glGenBuffers(1, &instanceVbo_);
    glGenTextures(1, &boneTexture_);
    glBindTexture(GL_TEXTURE_2D, boneTexture_);
    // Float textures cannot be filtered linearly in core ES 3.0, and the default minifying filter
    // expects mipmaps. Without these two settings the bone texture would be incomplete and could
    // not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The name can be kept because Collect exempts the white texture and TextureName reuses a name
    // when it uploads again.
    white_ = TextureName(Texture::White().get());
    return CheckGlError("Renderer::Init");
}

GlesRenderer::~GlesRenderer() {
    for (auto& [m, g] : meshes_) {
        glDeleteBuffers(kAttributeCount, g.vbo);
        if (!g.ebo.empty()) glDeleteBuffers(static_cast<GLsizei>(g.ebo.size()), g.ebo.data());
    }
    for (auto& [t, g] : textures_) glDeleteTextures(1, &g.name);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &quadEbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteTextures(1, &boneTexture_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(quadProgram_);
}

// Returns the cached GPU copy, uploading when the mesh is new or its version has changed. The
// lastFrame stamp is set on a cache hit too, which is what keeps a mesh in use from being
// collected.
GpuMesh* GlesRenderer::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[&mesh];
    g.lastFrame = frame_;
    if (g.instanceId == mesh.GetInstanceID() && g.version == mesh.UploadVersion()) return &g;
    if (!g.vbo[0]) glGenBuffers(kAttributeCount, g.vbo);
    g.instanceId = mesh.GetInstanceID();
    g.version = mesh.UploadVersion();
    const size_t n = mesh.positions.size();
    auto put = [&](int loc, const void* data, size_t count, size_t bytesPer) {
        // A stream counts only with exactly one element per vertex. With 100 positions and 90
        // normals the normals are dropped and the fallback normal is used, so the GPU never reads
        // past the end of a short buffer.
        g.has[loc] = count == n && n > 0;
        if (!g.has[loc]) return;
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo[loc]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * bytesPer), data, GL_STATIC_DRAW);
    };
    put(kPosition, mesh.positions.data(), mesh.positions.size(), sizeof(Vec3));
    put(kNormal, mesh.normals.data(), mesh.normals.size(), sizeof(Vec3));
    put(kUV0, mesh.uv0.data(), mesh.uv0.size(), sizeof(Vec2));
    put(kColor, mesh.colors.data(), mesh.colors.size(), sizeof(Color));
    put(kUV2, mesh.uv2.data(), mesh.uv2.size(), sizeof(Vec4));
    // Index and weight are interleaved per vertex in the mesh but go to separate float attributes,
    // so they are split first. Indices become floats because BindAttribute describes its streams
    // as GL_FLOAT.
    if (mesh.boneWeights.size() == n && n > 0) {
        std::vector<Vec4> idx(n), w(n);
        for (size_t i = 0; i < n; ++i) {
            const BoneWeight& b = mesh.boneWeights[i];
            idx[i] = Vec4(b.index[0], b.index[1], b.index[2], b.index[3]);
            w[i] = Vec4(b.weight[0], b.weight[1], b.weight[2], b.weight[3]);
        }
        put(kBoneIndex, idx.data(), n, sizeof(Vec4));
        put(kBoneWeight, w.data(), n, sizeof(Vec4));
    } else {
        g.has[kBoneIndex] = g.has[kBoneWeight] = false;
    }
    const size_t subs = mesh.submeshes.size();
    // Creates just the missing buffers. Going from 1 to 3 submeshes keeps the first and generates
    // two; going from 3 to 1 keeps all three for reuse, while count shrinks to one entry.
    if (g.ebo.size() < subs) {
        size_t old = g.ebo.size();
        g.ebo.resize(subs);
        glGenBuffers(static_cast<GLsizei>(subs - old), g.ebo.data() + old);
    }
    g.count.assign(subs, 0);
    for (size_t s = 0; s < subs; ++s) {
        const auto& idx = mesh.submeshes[s];
        // The index buffer binding belongs to the bound vertex array object, so this replaces the
        // binding of whatever was drawn last. DrawBatch and FlushQuads bind their own index buffer
        // before drawing.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo[s]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        g.count[s] = static_cast<GLsizei>(idx.size());
    }
    return &g;
}

// Returns the GL name for a texture, with null standing for white, and uploads it when new or
// changed. An upload binds it to the active texture unit, but a cache hit binds nothing, so
// callers must bind the name themselves.
GLuint GlesRenderer::TextureName(const Texture* t) {
    if (!t) t = Texture::White().get();
    GpuTexture& g = textures_[t];
    g.lastFrame = frame_;
    if (g.name && g.instanceId == t->GetInstanceID() && g.version == t->Version()) return g.name;
    if (!g.name) glGenTextures(1, &g.name);
    g.instanceId = t->GetInstanceID();
    g.version = t->Version();
    glBindTexture(GL_TEXTURE_2D, g.name);
    // Rows are tightly packed. With the default alignment of 4, an Alpha8 texture 5 pixels wide
    // would be read as 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool alpha = t->Format() == TextureFormat::Alpha8;
    // Alpha8 is stored in the red channel, as ES 3.0 has no sized alpha format. Draw2DList
    // therefore marks such quads as kCoverage so the shader can treat them differently.
    if (t->Width() > 0 && t->Height() > 0)
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t->Width(), t->Height(), 0, alpha ? GL_RED : GL_RGBA,
                     GL_UNSIGNED_BYTE, t->Pixels().data());
    // Just level 0 is uploaded, so the minifying filter must be one that needs no mipmaps.
    GLint filter = t->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.name;
}

// Writes the frame's bone matrices into a float texture, one column per texel and four texels per
// matrix. It runs once per frame before the views, which share the result, and leaves the texture
// bound on unit 1 where uBones looks for it.
void GlesRenderer::UploadBones(const Frame& frame) {
    if (frame.bones.empty()) return;
    const int texels = static_cast<int>(frame.bones.size()) * 4;
    // Rounds up to full rows: one texel more than a row holds takes two rows.
    const int rows = (texels + kBoneTextureWidth - 1) / kBoneTextureWidth;
    // Sized for full rows, four floats per texel, because GL reads whole rows. The memcpy fills
    // only the part that holds matrices; the rest of the last row is padding.
    boneScratch_.resize(static_cast<size_t>(rows) * kBoneTextureWidth * 4);
    std::memcpy(boneScratch_.data(), frame.bones.data(), frame.bones.size() * sizeof(Mat4));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, boneTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // New storage is allocated only when more rows are needed; otherwise the first rows are
    // overwritten and the remaining ones keep old matrices that no draw of this frame should
    // index.
    if (rows > boneRows_) {
        boneRows_ = rows;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kBoneTextureWidth, rows, 0, GL_RGBA, GL_FLOAT, boneScratch_.data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kBoneTextureWidth, rows, GL_RGBA, GL_FLOAT, boneScratch_.data());
    }
    // Back to unit 0, since TextureName binds on the active unit and would otherwise replace the
    // bone texture.
    glActiveTexture(GL_TEXTURE0);
}

// Picks the source of one vertex attribute: the override mesh if it has the stream, then the mesh
// itself, then a constant. The same indices read both meshes, so an override needs at least as
// many vertices as the mesh drawn.
void GlesRenderer::BindAttribute(int loc, const GpuMesh* primary, const GpuMesh* over, int comps, Vec4 fallback) {
    const GpuMesh* src = over && over->has[loc] ? over : (primary->has[loc] ? primary : nullptr);
    if (!src) {
        // With its array disabled, an attribute takes this constant for each vertex, so meshes
        // lacking a stream need no shader of their own.
        glDisableVertexAttribArray(loc);
        glVertexAttrib4f(loc, fallback.x, fallback.y, fallback.z, fallback.w);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, src->vbo[loc]);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, comps, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// Draws sharing mesh, submesh, material and what the material resolves to (texture, emission)
// become one instanced draw call; the base colour, model matrix and bone offset vary per
// instance. Opaque draws gather in batches in order of their first draw (the depth test makes
// their order moot); transparent ones join only their neighbour, so back to front holds.
void GlesRenderer::BatchMeshes(const Frame& frame, const CameraView& view, bool transparent) {
    auto draws = Frame::Of(frame.meshes, view.meshes);
    // The batch lists are members so their memory is reused; each call replaces the previous
    // pass's contents.
    batches_.clear();
    batchOfDraw_.assign(draws.size(), -1);
    int last = -1;
    for (size_t i = 0; i < draws.size(); ++i) {
        const MeshDraw& d = draws[i];
        if (d.Transparent() != transparent) continue;
        // Uploading has to come before the checks below, which read the index counts and the
        // streams it fills in.
        GpuMesh* g = Upload(*d.mesh);
        GpuMesh* st = d.streams ? Upload(*d.streams) : nullptr;
        // Skipped draws keep -1 in batchOfDraw_, so the fill pass below passes over them as well.
        if (d.submesh >= static_cast<int>(g->count.size()) || g->count[d.submesh] == 0) continue;
        const Material* m = d.material;
        MeshBatch k{d.mesh,
                    d.streams,
                    d.submesh,
                    m,
                    ResolveTexture(m, d.block),
                    d.block && d.block->HasColor(kEmissionId) ? d.block->GetColor(kEmissionId)
                    : m                                       ? m->properties.GetColor(kEmissionId, Color::Black())
                                                              : Color::Black(),
                    d.boneOffset >= 0 && g->has[kBoneIndex],
                    g,
                    st,
                    0,
                    0};
        int found = -1;
        // Tries the batch of the previous kept draw first, which is the usual hit for runs of
        // equal objects and the sole candidate for transparent draws. Transparent draws A, A, B, A
        // thus give three batches, while opaque ones give two.
        if (last >= 0 && batches_[static_cast<size_t>(last)].SameAs(k)) found = last;
        for (size_t b = 0; found < 0 && !transparent && b < batches_.size(); ++b)
            if (batches_[b].SameAs(k)) found = static_cast<int>(b);
        if (found < 0) {
            found = static_cast<int>(batches_.size());
            batches_.push_back(k);
        }
        ++batches_[static_cast<size_t>(found)].count;
        batchOfDraw_[i] = last = found;
    }
    // Gives each batch a contiguous range of the instance buffer. Batches of 3 and 2 draws get
    // first 0 and 3, with a total of 5; the counts restart at 0 for the fill pass.
    uint32_t total = 0;
    for (MeshBatch& b : batches_) {
        b.first = total;
        total += b.count;
        b.count = 0;
    }
    instances_.resize(total);
    for (size_t i = 0; i < draws.size(); ++i) {
        if (batchOfDraw_[i] < 0) continue;
        const MeshDraw& d = draws[i];
        MeshBatch& b = batches_[static_cast<size_t>(batchOfDraw_[i])];
        // Places the instance at the next free slot of its batch, so instances keep the order of
        // their draws, which transparent batches rely on.
        InstanceData& inst = instances_[b.first + b.count++];
        inst.model = d.model;
        inst.baseColor = ResolveColor(d.material, d.block);
        inst.boneOffset = b.skinned ? static_cast<float>(d.boneOffset) : -1.0f;
    }
}

// Draws one pass of meshes, opaque or transparent. It changes the current program when there is
// something to draw, so the quad program must be selected again afterwards.
void GlesRenderer::DrawMeshes(const Frame& frame, const CameraView& view, bool transparent) {
    BatchMeshes(frame, view, transparent);
    if (batches_.empty()) return;
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, glm::value_ptr(view.projection * view.view));
    glUniform1i(mu_.mainTex, 0);
    glUniform1i(mu_.bones, 1);
    glUniform3fv(mu_.lightDir, 1, &frame.lightDirection.x);
    glUniform3f(mu_.lightColor, frame.lightColor.r, frame.lightColor.g, frame.lightColor.b);
    glUniform3f(mu_.ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
    glUniform3fv(mu_.cameraPos, 1, &view.position.x);
    glUniform4f(mu_.fogColor, frame.fogColor.r, frame.fogColor.g, frame.fogColor.b, 1);
    // Fog distances are given as fractions of the far clip distance: a start of 0.5 with a far
    // clip of 200 begins at 100. The third component switches fog on or off.
    glUniform3f(mu_.fog, frame.fogStart * view.farClip, frame.fogEnd * view.farClip, frame.fog ? 1.0f : 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The instances of all batches go up in one buffer, and DrawBatch selects its range by offset.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)), instances_.data(),
                 GL_STREAM_DRAW);
    for (const MeshBatch& b : batches_) DrawBatch(b);
    // Leaves no mesh array enabled, so the quad draws that follow do not fetch from mesh or
    // instance buffers.
    for (int loc = 0; loc < kAttributesEnd; ++loc) glDisableVertexAttribArray(loc);
    // Quads must be visible from both sides; a flipped sprite, for example, has reversed winding.
    glDisable(GL_CULL_FACE);
}

void GlesRenderer::DrawBatch(const MeshBatch& b) {
    const Material* m = b.material;
    SetBlend(m ? m->blend : BlendMode::Opaque);
    if (m && m->cullBackFaces) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW); // our meshes wind clockwise as seen from their front
        glCullFace(GL_BACK);
    } else
        glDisable(GL_CULL_FACE);
    glUniform3f(mu_.emission, b.emission.r, b.emission.g, b.emission.b);
    // Lit is the default: a draw without a material, or with a shader name other than "Unlit", is
    // lit.
    glUniform1i(mu_.lit, m && m->shader == "Unlit" ? 0 : 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureName(b.texture));
    // Goes in as the constant for kUV2 when neither mesh has that stream, so the attribute carries
    // the specular colour per vertex or for the whole batch.
    Color spec =
        m ? m->properties.GetColor(kSpecColorId, Color(0.2f, 0.2f, 0.2f, 0.3f)) : Color(0.2f, 0.2f, 0.2f, 0.3f);
    const GpuMesh* g = b.gpu;
    BindAttribute(kPosition, g, nullptr, 3, Vec4(0));
    BindAttribute(kNormal, g, nullptr, 3, Vec4(0, 1, 0, 0));
    BindAttribute(kUV0, g, nullptr, 2, Vec4(0));
    BindAttribute(kColor, g, b.gpuStreams, 4, Vec4(1));
    BindAttribute(kUV2, g, b.gpuStreams, 4, spec.ToVec4());
    BindAttribute(kBoneIndex, g, nullptr, 4, Vec4(0));
    // The full weight on the first bone index, so that the weights still sum to 1.
    BindAttribute(kBoneWeight, g, nullptr, 4, Vec4(1, 0, 0, 0));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // ES 3.0 has no draw call with a base instance, so the pointers themselves start at the
    // batch's first instance. With first 3 and a stride of 96, column 1 of the matrix starts at 3
    // * 96 + 16 = 304. Divisor 1 advances the attribute once per instance.
    auto perInstance = [&](int loc, int comps, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, comps, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              BufferOffset(b.first * sizeof(InstanceData) + offset));
        glVertexAttribDivisor(loc, 1);
    };
    // A matrix attribute takes four consecutive locations, one per column.
    for (int c = 0; c < 4; ++c) perInstance(kModel + c, 4, offsetof(InstanceData, model) + c * sizeof(Vec4));
    perInstance(kBaseColor, 4, offsetof(InstanceData, baseColor));
    perInstance(kBoneOffset, 1, offsetof(InstanceData, boneOffset));
    const GLsizei indices = g->count[b.submesh];
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo[b.submesh]);
    glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    ++stats_.drawCalls;
    // For example 36 indices drawn for 10 instances add 120 triangles.
    stats_.triangles += indices / 3 * static_cast<int>(b.count);
}

// Appends one quad, first flushing the waiting ones if they cannot share its draw call. Corners
// must go round the outline, because FlushQuads splits them into triangles a, b, c and a, c, d.
// Submission order is kept, so blending stays right.
void GlesRenderer::Quad(const QuadState& s, const QuadVertex& a, const QuadVertex& b, const QuadVertex& c,
                        const QuadVertex& d) {
    if (!quads_.empty() && !s.Joins(quadState_)) FlushQuads();
    // A run that began untextured takes on the first real texture that joins. Textures 0, 5, 0
    // form one run with texture 5, and a following 7 starts a new one.
    if (quads_.empty() || quadState_.texture == 0) quadState_.texture = s.texture;
    quadState_.blend = s.blend;
    quadState_.clip = s.clip;
    quads_.push_back(a);
    quads_.push_back(b);
    quads_.push_back(c);
    quads_.push_back(d);
}

// Draws the waiting quads in one call and empties the list. The caller must have selected the quad
// program and set its matrix, and must flush before changing either, or waiting quads would be
// drawn with the new values.
void GlesRenderer::FlushQuads() {
    if (quads_.empty()) return;
    const size_t count = quads_.size() / 4;
    if (count > quadCapacity_) {
        // The index pattern is the same for any quads, so it is rebuilt only on growth. Growing at
        // least twofold keeps that rare: with a capacity of 100, 120 quads raise it to 200.
        quadCapacity_ = std::max(count, quadCapacity_ * 2);
        std::vector<uint32_t> idx(quadCapacity_ * 6);
        for (size_t i = 0; i < quadCapacity_; ++i) {
            // Four vertices per quad: quad 1 starts at vertex 4 and gets the indices 4, 5, 6 and
            // 4, 6, 7.
            uint32_t v = static_cast<uint32_t>(i * 4);
            uint32_t* q = &idx[i * 6];
            q[0] = v;
            q[1] = v + 1;
            q[2] = v + 2;
            q[3] = v;
            q[4] = v + 2;
            q[5] = v + 3;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }
    SetBlend(quadState_.blend);
    if (quadState_.clip != Vec4(0)) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(quadState_.clip.x), static_cast<GLint>(quadState_.clip.y),
                  static_cast<GLsizei>(quadState_.clip.z - quadState_.clip.x),
                  static_cast<GLsizei>(quadState_.clip.w - quadState_.clip.y));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE0);
    // Untextured runs still bind white, so the sampler has a complete texture whatever the vertex
    // modes are.
    glBindTexture(GL_TEXTURE_2D, quadState_.texture ? quadState_.texture : white_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads_.size() * sizeof(QuadVertex)), quads_.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
    glEnableVertexAttribArray(kUV0);
    glVertexAttribPointer(kUV0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), BufferOffset(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), BufferOffset(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(kQuadMode);
    glVertexAttribPointer(kQuadMode, 1, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          BufferOffset(offsetof(QuadVertex, mode)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(count * 2);
    quads_.clear();
    glDisableVertexAttribArray(kQuadMode);
    // A scissor left on would also cut off later mesh draws and the clears of the next view.
    glDisable(GL_SCISSOR_TEST);
}

// Draws each shadow as a flat, soft-edged black disc in the XZ plane. They need no texture and
// share one state, so they go out as a single draw call.
void GlesRenderer::DrawShadows(const Frame& frame, const CameraView& view) {
    auto shadows = Frame::Of(frame.shadows, view.shadows);
    if (shadows.empty()) return;
    const QuadState s{0, BlendMode::Alpha, Vec4(0)};
    const Color c(0, 0, 0, 0.45f);
    const float m = kSoftDisc;
    for (const ShadowDraw& d : shadows) {
        // Lifted slightly so the disc does not fight in the depth test with a floor at the same
        // height.
        Vec3 p = d.position + Vec3(0, 0.02f, 0);
        float r = d.radius;
        Quad(s, {p + Vec3(-r, 0, -r), {0, 0}, c, m}, {p + Vec3(-r, 0, r), {0, 1}, c, m},
             {p + Vec3(r, 0, r), {1, 1}, c, m}, {p + Vec3(r, 0, -r), {1, 0}, c, m});
    }
    FlushQuads();
}

// Turns a sprite into one quad (simple), up to nine (sliced) or a grid (tiled). Corners are
// computed in the sprite's own space around the pivot and then moved by its model matrix. Without
// a sprite a white rectangle is drawn.
void GlesRenderer::AppendSprite(const SpriteDraw& d) {
    const Sprite* sp = d.sprite;
    QuadState s{TextureName(sp ? sp->GetTexture().get() : nullptr), d.material ? d.material->blend : BlendMode::Alpha,
                Vec4(0)};
    // Quads here are always blended, so an opaque material does not make the sprite's transparent
    // texels solid or write depth.
    if (s.blend == BlendMode::Opaque) s.blend = BlendMode::Alpha;
    const Color tint = d.color * ResolveColor(d.material, d.block);
    const Vec2 size = d.size;
    const Vec2 pivot = sp ? sp->Pivot() : Vec2(0.5f);
    const Vec4 uv = sp ? sp->UVRect() : Vec4(0, 0, 1, 1);
    // The pivot lies at the local origin. Pivot (0.5, 0) and size (2, 4) span -1 to 1 across and 0
    // to 4 up.
    const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    auto emit = [&](float ax, float ay, float bx, float by, float u0, float v0, float u1, float v1) {
        // Drops empty pieces, such as the edge patches of a sliced sprite whose border is 0 on
        // that side.
        if (bx <= ax || by <= ay) return;
        auto w = [&](float x, float y) {
            // Mirrors the positions about the pivot and leaves the UVs alone, so a sliced or tiled
            // sprite flips as a whole and not piece by piece.
            if (d.flipX) x = -x;
            if (d.flipY) y = -y;
            return Vec3(d.model * Vec4(x, y, 0, 1));
        };
        const float m = kTextured;
        Quad(s, {w(ax, ay), {u0, v0}, tint, m}, {w(ax, by), {u0, v1}, tint, m}, {w(bx, by), {u1, v1}, tint, m},
             {w(bx, ay), {u1, v0}, tint, m});
    };
    if (!sp || d.mode == SpriteDrawMode::Simple) {
        emit(x0, y0, x0 + size.x, y0 + size.y, uv.x, uv.y, uv.z, uv.w);
        return;
    }
    const float ppu = sp->PixelsPerUnit();
    const auto& tex = sp->GetTexture();
    // The fallback of 1 keeps the divisions below valid for a missing or empty texture.
    const float tw = tex && tex->Width() > 0 ? static_cast<float>(tex->Width()) : 1.0f;
    const float th = tex && tex->Height() > 0 ? static_cast<float>(tex->Height()) : 1.0f;
    if (d.mode == SpriteDrawMode::Sliced) {
        const Vec4 b = sp->Border(); // left, bottom, right, top (pixels)
        // Borders are in pixels and the size in world units, hence the division: 16 pixels at 100
        // pixels per unit are 0.16 units.
        const Vec4 fit = FitSliceBorder(b / ppu, size);
        const float bl = fit.x, bb = fit.y, br = fit.z, bt = fit.w;
        const float xs[4] = {x0, x0 + bl, x0 + size.x - br, x0 + size.x};
        const float ys[4] = {y0, y0 + bb, y0 + size.y - bt, y0 + size.y};
        // UVs use the border in pixels, not the fitted one, so a border fitted to a small sprite
        // is scaled and not cropped. In a texture 64 wide, a left border of 16 moves u by 0.25.
        const float us[4] = {uv.x, uv.x + b.x / tw, uv.z - b.z / tw, uv.z};
        const float vs[4] = {uv.y, uv.y + b.y / th, uv.w - b.w / th, uv.w};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) emit(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
        return;
    }
    // Tiled: whole tiles from the bottom left, the last row and column cropped.
    // Past 64 tiles a side the tiles grow instead, so the area stays covered.
    constexpr int kMaxTiles = 64;
    Vec2 tile = sp->Size();
    if (tile.x <= 0 || tile.y <= 0) return;
    // A width of 128 with tiles of 1 would need 128 columns; the tile grows to 2 instead, which
    // gives 64.
    tile = glm::max(tile, size / static_cast<float>(kMaxTiles));
    // The small subtraction absorbs rounding, so a quotient of 3.00001 gives 3 tiles and not a
    // fourth, sliver-thin one.
    const int nx = std::min(static_cast<int>(std::ceil(size.x / tile.x - 1e-4f)), kMaxTiles);
    const int ny = std::min(static_cast<int>(std::ceil(size.y / tile.y - 1e-4f)), kMaxTiles);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            float ax = x0 + i * tile.x, ay = y0 + j * tile.y;
            float bx = std::min(ax + tile.x, x0 + size.x), by = std::min(ay + tile.y, y0 + size.y);
            // The part of the tile that is visible, used to crop the UVs equally. A width of 2.5
            // with tiles of 1 gives three columns, the last from 2 to 2.5 with fu = 0.5, showing
            // half of the image.
            float fu = (bx - ax) / tile.x, fv = (by - ay) / tile.y;
            emit(ax, ay, bx, by, uv.x, uv.y, uv.x + (uv.z - uv.x) * fu, uv.y + (uv.w - uv.y) * fv);
        }
}

void GlesRenderer::DrawSprites(const Frame& frame, const CameraView& view) {
    for (const SpriteDraw& d : Frame::Of(frame.sprites, view.sprites)) AppendSprite(d);
    FlushQuads();
}

// Builds a camera-facing quad per particle from the view's right and up vectors, so the quads have
// to be rebuilt for each view.
void GlesRenderer::DrawParticles(const Frame& frame, const CameraView& view) {
    for (const ParticleDraw& d : Frame::Of(frame.particles, view.particles)) {
        const ParticleSystem& ps = *d.system;
        const Texture* tex = ResolveTexture(d.material, nullptr);
        // Passes 0 and not the white texture when there is none, so these quads can join a run
        // that has a texture.
        QuadState s{tex ? TextureName(tex) : 0, d.material ? d.material->blend : BlendMode::Alpha, Vec4(0)};
        const float m = tex ? kTextured : kSoftDisc;
        if (s.blend == BlendMode::Opaque) s.blend = BlendMode::Alpha;
        const Color tint = ResolveColor(d.material, nullptr);
        const bool local = ps.main.simulationSpace == SimulationSpace::Local;
        for (const Particle& p : ps.Particles()) {
            // Local particles move with their system and are transformed here; the others already
            // hold world positions.
            Vec3 c = local ? Vec3(d.toWorld * Vec4(p.position, 1)) : p.position;
            float h = ps.SizeOf(p) * 0.5f;
            float rad = p.rotation * math::kDeg2Rad;
            // The camera axes turned by the particle's rotation and scaled to half its size. At 90
            // degrees r points along up and u along minus right, a counter-clockwise turn as seen
            // by the camera.
            Vec3 r = (view.right * std::cos(rad) + view.up * std::sin(rad)) * h;
            Vec3 u = (view.up * std::cos(rad) - view.right * std::sin(rad)) * h;
            Color col = ps.ColorOf(p) * tint;
            Quad(s, {c - r - u, {0, 0}, col, m}, {c - r + u, {0, 1}, col, m}, {c + r + u, {1, 1}, col, m},
                 {c + r - u, {1, 0}, col, m});
        }
    }
    FlushQuads();
}

// Draws the overlay in pixels with the origin at the bottom left, the same space glScissor uses,
// so clip rectangles need no conversion. Depth testing is off, so the list order decides what lies
// on top.
void GlesRenderer::Draw2DList(const Draw2D& list) {
    if (list.Quads().empty()) return;
    glDisable(GL_DEPTH_TEST);
    glUseProgram(quadProgram_);
    glUniform1i(qu_.tex, 0);
    Mat4 ortho =
        glm::ortho(0.0f, static_cast<float>(ctx_.Width()), 0.0f, static_cast<float>(ctx_.Height()), -1.0f, 1.0f);
    glUniformMatrix4fv(qu_.viewProj, 1, GL_FALSE, glm::value_ptr(ortho));
    for (const Quad2D& q : list.Quads()) {
        QuadState s{q.texture ? TextureName(q.texture) : 0, BlendMode::Alpha, q.clip};
        const float m = !q.texture ? kUntextured : q.texture->Format() == TextureFormat::Alpha8 ? kCoverage : kTextured;
        auto v = [&](int i) { return QuadVertex{Vec3(q.corners[i], 0), q.uvs[i], q.color, m}; };
        Quad(s, v(0), v(1), v(2), v(3));
    }
    FlushQuads();
    glEnable(GL_DEPTH_TEST);
}

// An entry dropped while its mesh or texture is still alive does no harm: the next draw uploads it
// again. Keys are compared but never dereferenced, since the object behind one may be gone.
void GlesRenderer::Collect() {
    // Buffers of meshes and textures not drawn for a while (likely freed) are released.
    constexpr uint64_t kIdleFrames = 600;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastFrame > kIdleFrames) {
            glDeleteBuffers(kAttributeCount, it->second.vbo);
            if (!it->second.ebo.empty())
                glDeleteBuffers(static_cast<GLsizei>(it->second.ebo.size()), it->second.ebo.data());
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        // White is exempt because white_ holds its name, and FlushQuads uses that without
        // refreshing the lastFrame stamp.
        if (it->first != Texture::White().get() && frame_ - it->second.lastFrame > kIdleFrames) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlesRenderer::Render(const Frame& frame) {
    // Reset before the context check, so a skipped frame reports zeros and not the previous
    // frame's numbers.
    stats_ = {};
    if (!ctx_.MakeCurrent()) return;
    ++frame_;
    glBindFramebuffer(GL_FRAMEBUFFER, ctx_.TargetFramebuffer());
    glBindVertexArray(vao_);
    glViewport(0, 0, ctx_.Width(), ctx_.Height());
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Without a view nothing else would clear the target, and the overlay would be drawn over old
    // contents.
    if (frame.views.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    UploadBones(frame);
    for (const CameraView& view : frame.views) {
        ++stats_.views;
        // glClear obeys the depth mask, and the blended draws of the previous view left it off;
        // without this the depth buffer would not be cleared.
        glDepthMask(GL_TRUE);
        if (view.clear == CameraClear::Color) {
            glClearColor(view.background.r, view.background.g, view.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (view.clear == CameraClear::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        // Opaque meshes go first so their depth hides the blended draws behind them. Those write
        // no depth, so among themselves the order of the calls below decides what covers what.
        DrawMeshes(frame, view, false);
        glUseProgram(quadProgram_);
        glUniform1i(qu_.tex, 0);
        glUniformMatrix4fv(qu_.viewProj, 1, GL_FALSE, glm::value_ptr(view.projection * view.view));
        DrawShadows(frame, view);
        DrawSprites(frame, view);
        DrawMeshes(frame, view, true);
        // DrawMeshes may have switched to the mesh program, so the quad program has to be selected
        // again before the particles.
        glUseProgram(quadProgram_);
        glUniformMatrix4fv(qu_.viewProj, 1, GL_FALSE, glm::value_ptr(view.projection * view.view));
        DrawParticles(frame, view);
    }
    if (frame.overlay2D) Draw2DList(*frame.overlay2D);
    glDepthMask(GL_TRUE);
    // Looking every 120 frames keeps the sweep cheap; with a limit of 600 idle frames, an entry
    // goes 601 to 720 frames after its last use.
    if (frame_ % 120 == 0) Collect();
    CheckGlError("Renderer::Render");
}

} // namespace

// On failure the half-built renderer is destroyed on return, and its destructor releases what Init
// had created.
std::unique_ptr<GpuRenderer> CreateGlesRenderer(GlContext& context) {
    auto r = std::make_unique<GlesRenderer>(context);
    if (!r->Init()) {
        Log::Error("Renderer: OpenGL ES 3.0 setup failed; nothing will be drawn");
        return nullptr;
    }
    return r;
}

} // namespace engine::graphics::internal
