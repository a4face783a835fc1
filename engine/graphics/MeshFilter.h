#pragma once
// MeshFilter: names the mesh a MeshRenderer on the same object draws.
#include "engine/core/Component.h"
#include "engine/graphics/Mesh.h"

#include <memory>

namespace engine {

class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;

    void Fields(FieldVisitor& v) override;
};

} // namespace engine
