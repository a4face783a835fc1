#include "Runtime/MeshUtility/SkinnedMeshRecolorable.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::MeshUtility::SkinnedMeshRecolorable,
                          "Ostrane.Runtime.MeshUtility.SkinnedMeshRecolorable")

namespace Ostrane::Runtime::MeshUtility {

namespace {

using engine::Color;
using engine::Mesh;

const Color kWhite{1, 1, 1, 1};
const Color kHalfWhite{0.5f, 0.5f, 0.5f, 0.5f};

/// Source mesh -> colour key -> copy. Process-wide and never cleared while the game runs; the
/// copies are never destroyed.
using CopyTable = std::unordered_map<std::string, std::shared_ptr<Mesh>>;
std::map<std::shared_ptr<Mesh>, CopyTable>& CachedRecolors() {
    static std::map<std::shared_ptr<Mesh>, CopyTable> cache;
    return cache;
}
int cachedCopies = 0;
const bool registered = engine::ResetRegistry::Add([] {
    CachedRecolors().clear();
    cachedCopies = 0;
});

engine::Vec4 AsVector(const Color& c) { return {c.r, c.g, c.b, c.a}; }

} // namespace

std::vector<std::vector<int>> SkinnedMeshRecolorable::OneVertexArrPerSubmesh(const Mesh& mesh, bool sort) {
    std::vector<std::vector<int>> out(static_cast<size_t>(mesh.SubmeshCount()));
    std::vector<bool> seen(static_cast<size_t>(mesh.VertexCount()));
    for (int s = 0; s < mesh.SubmeshCount(); ++s) {
        std::fill(seen.begin(), seen.end(), false);
        auto& list = out[static_cast<size_t>(s)];
        for (uint32_t v : mesh.submeshes[static_cast<size_t>(s)]) {
            if (v >= seen.size() || seen[v]) continue; // an index past the vertices names no vertex
            seen[v] = true;
            list.push_back(static_cast<int>(v));
        }
        if (sort) std::sort(list.begin(), list.end());
    }
    return out;
}

int SkinnedMeshRecolorable::CachedCopyCount() { return cachedCopies; }

std::string SkinnedMeshRecolorable::BuildColorKey() const {
    std::string key;
    key.reserve(colors.size() * 16);
    for (const Colors& c : colors) key += engine::text::ColorHex(c.baseColor) + engine::text::ColorHex(c.specularColor);
    return key;
}

std::shared_ptr<Mesh> SkinnedMeshRecolorable::CachedCopy() {
    CopyTable& table = CachedRecolors()[originMesh];
    std::shared_ptr<Mesh>& copy = table[colorKey];
    if (!copy) {
        copy = originMesh->Copy();
        copy->SetName(originMesh->Name() + " " + std::to_string(GetInstanceID()));
        ++cachedCopies;
        // The cache only grows: this line makes its growth visible in a run's log.
        engine::Log::Info("Recolour cache: made '{}' ({} copies cached)", copy->Name(), cachedCopies);
    }
    return copy;
}

void SkinnedMeshRecolorable::OnCreate() {
    if (!renderer) return;
    if (!originMesh) {
        engine::Log::Warning("No mesh selected");
        return;
    }
    // The key comes from the colours as authored, before they are fitted to the mesh.
    colorKey = BuildColorKey();
    colorMesh = CachedCopy();

    // Fit the colours to the copy's submeshes, repeating the last given colours.
    const size_t n = static_cast<size_t>(colorMesh->SubmeshCount());
    if (colors.size() > n) {
        colors.resize(n);
    } else if (colors.size() < n) {
        std::vector<Colors> fitted(n);
        fitted[0] = colors.empty() ? Colors{kWhite, kHalfWhite} : colors[0];
        for (size_t i = 1; i < n; ++i) fitted[i] = i < colors.size() ? colors[i] : fitted[i - 1];
        colors = std::move(fitted);
    }

    subMeshVerticies = OneVertexArrPerSubmesh(*colorMesh, false);
    // A vertex used by several submeshes ends with the last one's colours; one used by none, zero.
    const size_t vertices = static_cast<size_t>(colorMesh->VertexCount());
    colorMesh->colors.assign(vertices, Color{0, 0, 0, 0});
    colorMesh->uv2.assign(vertices, engine::Vec4(0));
    for (size_t i = 0; i < subMeshVerticies.size(); ++i)
        for (int v : subMeshVerticies[i]) {
            colorMesh->colors[static_cast<size_t>(v)] = colors[i].baseColor;
            colorMesh->uv2[static_cast<size_t>(v)] = AsVector(colors[i].specularColor);
        }
    colorMesh->Upload();
    renderer->sharedMesh = colorMesh;
    instantiated_ = true;
}

bool SkinnedMeshRecolorable::CanRecolor(int index) const {
    // A destroyed renderer reads empty; a component that never set up has no copy to recolour.
    return renderer && instantiated_ && index >= 0 && static_cast<size_t>(index) < colors.size();
}

void SkinnedMeshRecolorable::RuntimeRecolorBase(int index, const Color& color) {
    if (!CanRecolor(index)) return;
    colors[static_cast<size_t>(index)].baseColor = color;
    colorKey = BuildColorKey();
    colorMesh = CachedCopy();
    // Only the vertex colours are written: a cached copy keeps channel 2 as its last writer left it.
    colorMesh->colors.assign(static_cast<size_t>(colorMesh->VertexCount()), Color{0, 0, 0, 0});
    for (size_t i = 0; i < subMeshVerticies.size() && i < colors.size(); ++i)
        for (int v : subMeshVerticies[i]) colorMesh->colors[static_cast<size_t>(v)] = colors[i].baseColor;
    colorMesh->Upload();
    renderer->sharedMesh = colorMesh;
}

void SkinnedMeshRecolorable::RuntimeRecolorSpecular(int index, const Color& color) {
    if (!CanRecolor(index)) return;
    colors[static_cast<size_t>(index)].specularColor = color;
    colorMesh->uv2.assign(static_cast<size_t>(colorMesh->VertexCount()), engine::Vec4(0));
    for (size_t i = 0; i < subMeshVerticies.size() && i < colors.size(); ++i)
        for (int v : subMeshVerticies[i]) colorMesh->uv2[static_cast<size_t>(v)] = AsVector(colors[i].specularColor);
    colorMesh->Upload();
}

} // namespace Ostrane::Runtime::MeshUtility
