#pragma once
// The fight: the gunmen's bullets, the melee and ranged enemy templates, the explosive barrel, and
// where each level places them (see Combat.cpp).
#include "Common.h"

namespace contentgen {

/// A player bullet object (ids `id` .. `id + 3`): the bullet with its muzzle flash, glowing body
/// and trail.
Json PlayerBullet(int id, const std::string& name);
/// Writes templates/EnemyMelee.json, EnemyRanged.json and ExplosiveBarrel.json.
void WriteCombatTemplates();
/// The enemies and barrels of level `level` (1..12) along a straight road `length` metres long,
/// numbered from `id` on.
Json LevelFight(int& id, int level, float length);
/// Where along that road each of the level's groups of enemies begins.
std::vector<float> FightFronts(int level, float length);

} // namespace contentgen
