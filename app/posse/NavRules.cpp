/*
 * Builds a navmesh in memory from the scene's walkable objects and tests finishes and enemies
 * against it. A first pass over the objects finds the crowd, a surface without a baked file, and
 * the geometry; a second asks the finished mesh for paths and nearby points. The check ends early
 * with no report if there is no such surface or no crowd, and with one report if the mesh fails to
 * build.
 */
#include "app/posse/NavRules.h"

#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/Enemy.h"
#include "Runtime/LevelSystem/FinishTrigger.h"
#include "app/posse/SceneRules.h"

#include "engine/core/SceneObject.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavWalkable.h"
#include "engine/navigation/NavigationSettings.h"

#include <fmt/format.h>

namespace posse {
namespace {

constexpr float kOnMeshMetres = 0.5f; // an enemy further than this from the navmesh is off it

/// Whether an object and all its parents are switched on (dormant objects are never "live").
bool SwitchedOn(const engine::SceneObject& o) {
    // One switched-off parent is enough to take the object out, whatever its own switch says.
    for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent())
        if (!t->Owner().ActiveSelf()) return false;
    return true;
}

} // namespace

void CheckNavRules(const std::string& file, const std::vector<engine::SceneObject*>& objects, ContentProblems& out) {
    const engine::SceneObject* crowd = nullptr;
    bool surface = false;
    engine::NavGeometry geometry;
    for (engine::SceneObject* o : objects) {
        // The first object in the list with this component fixes the start point, so the order of
        // `objects` matters if there are several.
        if (!crowd && o->GetComponent<Ostrane::Runtime::CharacterSystem::Character>()) crowd = o;
        if (auto* s = o->GetComponent<engine::NavMeshSurface>(); s && s->bakedFile.empty()) surface = true;
        if (auto* w = o->GetComponent<engine::NavWalkable>(); w && w->Enabled() && SwitchedOn(*o)) w->AddTo(geometry);
    }
    if (!surface || !crowd) return; // no navmesh built from this scene, or nobody to walk it
    std::string error;
    auto mesh = engine::NavMesh::Build(geometry, engine::NavigationSettings::Project(), error);
    if (!mesh) {
        out.push_back({file, "", "NavMeshSurface", fmt::format("the navmesh does not build: {}", error)});
        return;
    }
    const engine::Vec3 start = crowd->GetTransform().Position();
    std::vector<engine::Vec3> corners;
    // Unlike the walkables, finishes and enemies are tested even when switched off.
    for (engine::SceneObject* o : objects) {
        if (o->GetComponent<Ostrane::Runtime::LevelSystem::FinishTrigger>() &&
            !mesh->FindPath(start, o->GetTransform().Position(), corners))
            out.push_back({file, ObjectPath(*o), "Ostrane.Runtime.LevelSystem.FinishTrigger",
                           fmt::format("not reachable on the navmesh from the crowd's start ({:.1f}, {:.1f}, {:.1f})",
                                       start.x, start.y, start.z)});
        engine::Vec3 hit;
        // An enemy 0.4 m from the mesh passes; one 0.6 m away is reported.
        if (o->GetComponent<Ostrane::Runtime::CharacterSystem::Enemy>() &&
            !mesh->SamplePosition(o->GetTransform().Position(), kOnMeshMetres, hit))
            out.push_back({file, ObjectPath(*o), "Ostrane.Runtime.CharacterSystem.Enemy",
                           fmt::format("off the navmesh: nothing walkable within {} m", kOnMeshMetres)});
    }
}

} // namespace posse
