/*
 * Produces a navmesh and hands it to NavigationWorld as the current one, with this component as
 * its owner. Build loads the baked file when one is named, otherwise it gathers NavWalkable
 * geometry and builds from that. The result is kept in navMesh_, so enabling the surface again
 * publishes it without another build.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavWalkable.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/scene/Content.h"

ENGINE_REGISTER_COMPONENT(engine::NavMeshSurface, "NavMeshSurface")

namespace engine {
namespace {
// Shared by both Gather overloads, so a scene-wide and a children-only build skip the same
// objects.
bool Counts(const NavWalkable& w) { return w.Enabled() && w.Owner().ActiveInHierarchy() && !w.Owner().Dormant(); }
} // namespace

void NavMeshSurface::Fields(FieldVisitor& v) {
    v("bakedFile", bakedFile);
    v("childrenOnly", childrenOnly);
}

void NavMeshSurface::OnStart() { Build(); }

void NavMeshSurface::OnEnable() {
    if (navMesh_) NavigationWorld::Get().SetCurrent(navMesh_, this);
}

void NavMeshSurface::OnDisable() { NavigationWorld::Get().ClearIfOwner(this); }

void NavMeshSurface::OnDestroy() { NavigationWorld::Get().ClearIfOwner(this); }

bool NavMeshSurface::Build() {
    std::string error;
    std::shared_ptr<NavMesh> mesh;
    if (!bakedFile.empty()) {
        std::filesystem::path file(bakedFile);
        mesh = NavMesh::Load(file.is_absolute() ? file : Content::Resolve(bakedFile), error);
    } else {
        NavGeometry geometry;
        if (childrenOnly)
            Gather(Owner(), geometry);
        else
            Gather(Owner().GetScene(), geometry);
        mesh = NavMesh::Build(geometry, NavigationSettings::Project(), error);
    }
    if (!mesh) {
        Log::Error("NavMeshSurface on '{}': {}", Owner().Name(), error);
        return false;
    }
    // Reached only with a valid mesh, so a failed rebuild never replaces the old one. A surface
    // that is not active stores the result unpublished, and OnEnable hands it over later.
    navMesh_ = std::move(mesh);
    if (IsActiveAndEnabled()) NavigationWorld::Get().SetCurrent(navMesh_, this);
    return true;
}

void NavMeshSurface::Gather(const Scene* scene, NavGeometry& out) {
    for (Component* c : World::Get().LiveComponents())
        if (auto* w = dynamic_cast<NavWalkable*>(c))
            if (Counts(*w) && (!scene || w->Owner().GetScene() == scene)) w->AddTo(out);
}

void NavMeshSurface::Gather(const SceneObject& root, NavGeometry& out) {
    std::vector<NavWalkable*> found;
    root.GetComponentsInChildren(found);
    for (NavWalkable* w : found)
        if (Counts(*w)) w->AddTo(out);
}

} // namespace engine
