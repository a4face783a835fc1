// The game's part of the run report (docs/run-report.md): the level, where it stands, the crowd,
// the bystanders still waiting, the enemies and the recolour cache.
#include "Framework/PlayerStats/PlayerStatistics.h"
#include "Game/GameManager.h"
#include "Game/LevelBuilder.h"
#include "Game/SceneWalk.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"
#include "Runtime/MeshUtility/SkinnedMeshRecolorable.h"

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/RunReport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

namespace {

using Ostrane::Runtime::CharacterSystem::CharacterAnimator;

// Fills the game's keys of the report. With no manager, builder or character the key is still
// written, as "none" or null.
void WriteGameSection(nlohmann::ordered_json& report) {
    report["level"] = Pelkor::PlayerStats::PlayerStatistics::Level();
    GameManager* game = GameManager::Instance();
    report["state"] = game ? GameManager::LevelStateName(game->State()) : "none";

    nlohmann::ordered_json crowd = nullptr;
    LevelBuilder* builder = LevelBuilder::Instance();
    if (auto* c = builder ? builder->Character().Get() : nullptr) {
        const engine::Vec3 p = c->GetTransform().Position(), f = c->GetTransform().Forward();
        // Heading is in degrees, measured from +Z towards +X: forward (0, 0, 1) gives atan2(0, 1)
        // = 0 and forward (1, 0, 0) gives 90.
        crowd = {{"position", {p.x, p.y, p.z}},
                 {"heading", std::atan2(f.x, f.z) * engine::math::kRad2Deg},
                 {"members", c->CharacterAnimators().size()},
                 {"health", c->Health()},
                 {"alive", c->IsAlive()}};
    }
    report["crowd"] = crowd;

    // One walk over the scene objects fills all three counters. A bystander is an animator not yet
    // activated, on an object with the neutral tag.
    int bystanders = 0, enemiesAlive = 0, enemiesDead = 0;
    ForEachSceneObject([&](engine::SceneObject& o) {
        if (auto* a = o.GetComponent<CharacterAnimator>();
            a && !a->Activated() && o.CompareTag(CharacterAnimator::neutralTagRef))
            ++bystanders;
        // An object tagged Enemy counts as dead on layer 0 and as alive on any other layer.
        if (o.CompareTag("Enemy")) ++(o.Layer() == 0 ? enemiesDead : enemiesAlive);
    });
    report["bystanders"] = bystanders;
    report["enemies"] = {{"alive", enemiesAlive}, {"dead", enemiesDead}};
    report["recolorCopies"] = Ostrane::Runtime::MeshUtility::SkinnedMeshRecolorable::CachedCopyCount();
}

// Initialising this constant adds the section, so no function has to be called for it.
const bool registered = engine::RunReport::AddSection(WriteGameSection);

} // namespace
