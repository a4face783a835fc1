#pragma once
// SkinnedMeshRecolorable: colours each submesh of a skinned character mesh (a base colour in the
// vertex colours, a specular colour in texture-coordinate channel 2) without touching materials,
// by showing a copy of the mesh with those colours. Copies are cached for the whole process by
// source mesh and colour key, so every character in the same colours shares one copy.
//
//   recolorable->RuntimeRecolorBase(0, playerColor);  // copy-on-write through the cache
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SkinnedMeshRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace Ostrane::Runtime::MeshUtility {

class SkinnedMeshRecolorable : public engine::Component {
public:
    /// The colours of one submesh.
    struct Colors {
        engine::Color baseColor{0, 0, 0, 0};     ///< written to the vertex colours
        engine::Color specularColor{0, 0, 0, 0}; ///< written to texture-coordinate channel 2
        void Fields(engine::FieldVisitor& v) {
            v("baseColor", baseColor);
            v("specularColor", specularColor);
        }
    };

    engine::Ref<engine::SkinnedMeshRenderer> renderer;
    std::vector<Colors> colors;               ///< entry i for submesh i; fitted to the submesh count at creation
    std::shared_ptr<engine::Mesh> originMesh; ///< the source mesh the copies are made of

    void Fields(engine::FieldVisitor& v) override {
        v("renderer", renderer);
        v("colors", colors);
        v("originMesh", originMesh);
    }

    void OnCreate() override;

    /// Submesh `subMesh`'s colours. Changing them does not touch the mesh until the next recolour.
    /// An index past the list throws (logged by the dispatcher's guard).
    Colors& operator[](int subMesh) { return colors.at(static_cast<size_t>(subMesh)); }
    int SubMeshCount() const { return colorMesh ? colorMesh->SubmeshCount() : 0; }
    bool Instantiated() const { return instantiated_; }
    /// The copy the renderer shows (null until set up).
    const std::shared_ptr<engine::Mesh>& ColorMesh() const { return colorMesh; }
    const std::string& ColorKey() const { return colorKey; }
    const std::vector<std::vector<int>>& SubMeshVerticies() const { return subMeshVerticies; }

    /// Per submesh, the distinct vertex indices of its triangles in order of first use (ascending
    /// when `sort`).
    static std::vector<std::vector<int>> OneVertexArrPerSubmesh(const engine::Mesh& mesh, bool sort);

    /// Sets submesh `index`'s base colour and shows the cached copy for the new colours (made on
    /// first use). Without a renderer, a source mesh or such a submesh, nothing happens.
    void RuntimeRecolorBase(int index, const engine::Color& color);
    /// Sets submesh `index`'s specular colour and rewrites channel 2 of the current copy in place:
    /// every component sharing that copy shows the change.
    void RuntimeRecolorSpecular(int index, const engine::Color& color);

    /// Mesh copies held by the process-wide cache (it never shrinks: one per source mesh and
    /// distinct colours used in the run).
    static int CachedCopyCount();

private:
    std::vector<std::vector<int>> subMeshVerticies;
    std::shared_ptr<engine::Mesh> colorMesh;
    std::string colorKey;
    bool instantiated_ = false;

    std::string BuildColorKey() const;
    /// The cache's copy of `originMesh` for `colorKey`, made and stored when it is not there yet.
    std::shared_ptr<engine::Mesh> CachedCopy();
    bool CanRecolor(int index) const;
};

} // namespace Ostrane::Runtime::MeshUtility
