/*
 * Gives a mesh renderer per-submesh colours through a second mesh, which comes from a process-wide
 * cache. OnCreate drives everything: it pads the colour list, collects each submesh's vertices,
 * builds the key, then finds or makes the stream mesh, fills it and hands it to the renderer. The
 * order matters, because the key and the colour writing both read the padded list.
 */
#include "Runtime/MeshUtility/VertexStreamsRecolorable.h"

#include "engine/core/ResetRegistry.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <map>

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::MeshUtility::VertexStreamsRecolorable,
                          "Ostrane.Runtime.MeshUtility.VertexStreamsRecolorable")

namespace Ostrane::Runtime::MeshUtility {
namespace {
/// Source mesh -> colour key -> stream mesh, for the whole process (tests reset it).
using Cache = std::map<std::shared_ptr<engine::Mesh>, std::map<std::string, std::shared_ptr<engine::Mesh>>>;
Cache& CachedRecolors() {
    static Cache cache;
    // A static initialiser runs once, so the reset hook is added on the first call only, however
    // often the cache is used.
    static const bool registered = engine::ResetRegistry::Add([] { cache.clear(); });
    (void)registered;
    return cache;
}
} // namespace

void VertexStreamsRecolorable::Fields(engine::FieldVisitor& v) {
    v("filter", filter);
    v("renderer", renderer);
    v("vertexColorMaterial", vertexColorMaterial);
    v("colors", colors);
}

int VertexStreamsRecolorable::SubMeshCount() const {
    return filter && filter->sharedMesh ? filter->sharedMesh->SubmeshCount() : 0;
}

int VertexStreamsRecolorable::CachedStreamCount() {
    int n = 0;
    // Sums the inner tables: one source mesh with two colour keys and another with one give 3.
    for (const auto& [mesh, table] : CachedRecolors()) n += static_cast<int>(table.size());
    return n;
}

std::vector<std::vector<int>> VertexStreamsRecolorable::OneVertexArrPerSubmesh(const engine::Mesh& mesh, bool sort) {
    std::vector<std::vector<int>> result(static_cast<size_t>(mesh.SubmeshCount()));
    std::vector<char> seen(static_cast<size_t>(mesh.VertexCount()));
    for (int s = 0; s < mesh.SubmeshCount(); ++s) {
        // Cleared for each submesh, so a vertex shared by two submeshes is listed in both; within
        // one, indices 0 1 2 2 1 3 give 0 1 2 3.
        std::fill(seen.begin(), seen.end(), 0);
        for (uint32_t index : mesh.submeshes[static_cast<size_t>(s)]) {
            if (index >= seen.size() || seen[index]) continue; // an index past the vertices names none
            seen[index] = 1;
            result[static_cast<size_t>(s)].push_back(static_cast<int>(index));
        }
        if (sort) std::sort(result[static_cast<size_t>(s)].begin(), result[static_cast<size_t>(s)].end());
    }
    return result;
}

// Joins base and specular hex text in list order, so the same colours in another order make a
// different key. Names are left out, so relabelling an entry still finds the same stream mesh.
std::string VertexStreamsRecolorable::BuildColorKey() const {
    std::string key;
    key.reserve(colors.size() * 16);
    for (const Colors& c : colors) key += engine::text::ColorHex(c.baseColor) + engine::text::ColorHex(c.specularColor);
    return key;
}

void VertexStreamsRecolorable::OnCreate() {
    if (!filter || !filter->sharedMesh || !renderer) return;
    const std::shared_ptr<engine::Mesh>& source = filter->sharedMesh;
    // Short (or absent) lists are padded, so every submesh has colours and the key says which.
    if (colors.size() < static_cast<size_t>(source->SubmeshCount()))
        colors.resize(static_cast<size_t>(source->SubmeshCount()));
    subMeshVerticies = OneVertexArrPerSubmesh(*source, false);
    colorKey = BuildColorKey();

    auto& table = CachedRecolors()[source];
    // Looked up under this source mesh only; equal colours on another mesh have their own entry,
    // since vertex lists and positions differ.
    auto found = table.find(colorKey);
    if (found != table.end()) {
        vertexStreamsMesh = found->second;
    } else {
        vertexStreamsMesh = NewStreamsMesh(*source);
        table.emplace(colorKey, vertexStreamsMesh);
    }
    // Runs for a found mesh as well as a new one, so the shared mesh is refilled and uploaded each
    // time a component picks it up.
    WriteColors(*source);
    renderer->additionalVertexStreams = vertexStreamsMesh;
}

std::shared_ptr<engine::Mesh> VertexStreamsRecolorable::NewStreamsMesh(const engine::Mesh& source) const {
    auto mesh = std::make_shared<engine::Mesh>();
    // Same positions in the same order, so vertex n here is vertex n of the source.
    mesh->positions = source.positions;
    mesh->SetName(source.Name() + " " + std::to_string(GetInstanceID()));
    return mesh;
}

// Needs subMeshVerticies and vertexStreamsMesh set, and a colours entry for every submesh, which
// the padding in OnCreate ensures. Both channels start at zero, so a vertex that no submesh uses
// keeps zero in each.
void VertexStreamsRecolorable::WriteColors(const engine::Mesh& source) {
    const size_t vertexCount = static_cast<size_t>(source.VertexCount());
    std::vector<engine::Color> vertexColors(vertexCount, engine::Color{0, 0, 0, 0});
    std::vector<engine::Vec4> channel2(vertexCount, engine::Vec4(0));
    // Later submeshes win on shared vertices.
    for (size_t s = 0; s < subMeshVerticies.size(); ++s)
        for (int v : subMeshVerticies[s]) {
            vertexColors[static_cast<size_t>(v)] = colors[s].baseColor;
            const engine::Color& spec = colors[s].specularColor;
            channel2[static_cast<size_t>(v)] = {spec.r, spec.g, spec.b, spec.a};
        }
    vertexStreamsMesh->colors = std::move(vertexColors);
    vertexStreamsMesh->uv2 = std::move(channel2);
    vertexStreamsMesh->Upload();
}

} // namespace Ostrane::Runtime::MeshUtility
