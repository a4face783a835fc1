#pragma once
// VertexStreamsRecolorable: colours a static mesh per submesh without copying it or its materials.
// When created it gives the mesh renderer a light second mesh (positions, vertex colours = each
// submesh's base colour, channel 2 = its specular colour) as additional vertex streams. Stream
// meshes are cached for the whole process by source mesh and colour key, so props with the same
// mesh and colours share one. A colour list shorter than the submesh count is padded with white
// base and half-white specular entries. No mesh filter, no mesh or no renderer: nothing happens.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace Ostrane::Runtime::MeshUtility {

class VertexStreamsRecolorable : public engine::Component {
public:
    struct Colors {
        std::string name; ///< a label for people; not part of the key
        engine::Color baseColor = engine::Color::White();
        engine::Color specularColor{0.5f, 0.5f, 0.5f, 0.5f};
        void Fields(engine::FieldVisitor& v) {
            v("name", name);
            v("baseColor", baseColor);
            v("specularColor", specularColor);
        }
    };

    static constexpr const char* baseColorName = "_BaseColor";
    static constexpr const char* specularColorName = "_SpecColor";

    /// Submesh `subMesh`'s colours; an index past the list throws (logged by the dispatcher's guard).
    Colors& operator[](int subMesh) { return colors.at(static_cast<size_t>(subMesh)); }
    /// The filter's mesh's submesh count, 0 without a filter or mesh.
    int SubMeshCount() const;
    const std::shared_ptr<engine::Mesh>& VertexStreamsMesh() const { return vertexStreamsMesh; }
    const std::string& ColorKey() const { return colorKey; }
    const std::vector<std::vector<int>>& SubMeshVerticies() const { return subMeshVerticies; }

    /// Per submesh, the distinct vertex indices of its triangles in order of first use (ascending
    /// when `sort`).
    static std::vector<std::vector<int>> OneVertexArrPerSubmesh(const engine::Mesh& mesh, bool sort);
    /// Stream meshes held by the process-wide cache (it never shrinks).
    static int CachedStreamCount();

    void OnCreate() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::MeshFilter> filter;
    engine::Ref<engine::MeshRenderer> renderer;
    std::shared_ptr<engine::Material> vertexColorMaterial; ///< for the art: the material reading the streams
    std::vector<Colors> colors;                            ///< entry i for submesh i

private:
    std::vector<std::vector<int>> subMeshVerticies;
    std::shared_ptr<engine::Mesh> vertexStreamsMesh;
    std::string colorKey;

    std::string BuildColorKey() const;
    std::shared_ptr<engine::Mesh> NewStreamsMesh(const engine::Mesh& source) const;
    void WriteColors(const engine::Mesh& source);
};

} // namespace Ostrane::Runtime::MeshUtility
