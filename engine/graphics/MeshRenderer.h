#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on its object, one draw per submesh.
// `additionalVertexStreams` is an optional second mesh with the same vertex count whose vertex
// colours and channel-2 coordinates (when present) replace the source mesh's at draw time, so a
// shared mesh can be recoloured per renderer without copying it.
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"

#include <memory>

namespace engine {

class MeshFilter;

class MeshRenderer final : public Renderer {
public:
    std::shared_ptr<Mesh> additionalVertexStreams;

    /// The mesh filter's shared mesh, or null.
    Mesh* DrawnMesh() const;
    /// The streams mesh when it fits the drawn mesh's vertex count, else null (logged once).
    const Mesh* UsableStreams() const;

    void Fields(FieldVisitor& v) override;

private:
    mutable const Mesh* warnedStreams_ = nullptr;
};

} // namespace engine
