#pragma once
// Shader sources of the renderer: the lit/unlit mesh program (GPU skinning from a bone texture)
// and the quad program shared by sprites, particles, contact shadows and the 2D list.
namespace engine::graphics::internal {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

/// Vertex attribute locations: per vertex, then per instance (the model matrix takes four).
enum Attribute { kPosition = 0, kNormal = 1, kUV0 = 2, kColor = 3, kUV2 = 4, kBoneIndex = 5, kBoneWeight = 6 };
enum InstanceAttribute { kModel = 7, kBaseColor = 11, kBoneOffset = 12, kAttributesEnd = 13 };
/// The quad program's per-vertex mode (see the quad fragment shader) rides in this location.
inline constexpr int kQuadMode = kUV2;
/// Matrices per row of the bone texture (four RGBA32F texels each).
inline constexpr int kBoneTextureWidth = 1024;

} // namespace engine::graphics::internal
