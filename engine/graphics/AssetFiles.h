#pragma once
// Loading graphics assets from content files (JSON). Each function logs what is wrong (file and
// field named) and returns null on bad data. They are registered with the scene module's asset
// registry (`Assets::Load<Mesh>("meshes/Crate.mesh.json")`, also Material, Sprite and Texture
// for .png files; texture paths inside materials and sprites are content paths too); they can
// also be used directly on files.
//
// Mesh ("*.mesh.json"): {"name", "positions", "normals", "uv0", "uv2", "colors", "boneWeights",
//   "bindPoses", "boneNames", "submeshes"}. Vector lists are either nested ([[x, y, z], ...]) or
//   flat ([x, y, z, x, y, z, ...]); colours are [r, g, b, a]; boneWeights entries are
//   {"index": [4 ints], "weight": [4 floats]} or flat groups of 8 numbers; bindPoses are 16
//   numbers, column major; submeshes are lists of vertex indices, three per triangle.
// Material ("*.material.json"): {"name", "shader", "blend": "Opaque"|"Alpha"|"Additive",
//   "renderQueue", "colors": {"_BaseColor": [r, g, b, a]}, "floats": {...}, "textures": {"_MainTex": "path"}}.
// Sprite ("*.sprite.json"): {"name", "texture": "path" (optional: white), "rect": [x, y, w, h],
//   "pivot": [x, y], "pixelsPerUnit", "border": [l, b, r, t]}.
// Texture paths are resolved by `resolveTexture` (relative to the content folder by the caller).
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Sprite.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

using TextureResolver = std::function<std::shared_ptr<Texture>(const std::string& path)>;

std::shared_ptr<Mesh> LoadMeshFile(const std::string& path);
/// `source` names the text in error messages; with `error`, bad data is reported there instead
/// of the log.
std::shared_ptr<Mesh> ParseMeshJson(std::string_view text, const std::string& source, std::string* error = nullptr);
/// Writes a mesh in the format above (flat lists).
std::string MeshToJson(const Mesh& mesh);

std::shared_ptr<Material> LoadMaterialFile(const std::string& path, const TextureResolver& resolveTexture = {});
std::shared_ptr<Material> ParseMaterialJson(std::string_view text, const std::string& source,
                                            const TextureResolver& resolveTexture = {}, std::string* error = nullptr);

std::shared_ptr<Sprite> LoadSpriteFile(const std::string& path, const TextureResolver& resolveTexture = {});
std::shared_ptr<Sprite> ParseSpriteJson(std::string_view text, const std::string& source,
                                        const TextureResolver& resolveTexture = {}, std::string* error = nullptr);

} // namespace engine
