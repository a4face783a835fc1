// The fight's content. Bullets are pooled objects under their weapons whose whole look is three
// particle systems (a muzzle flash, a glowing body that moves with the bullet, a trail left in
// the world). Enemies are the character rig in red with the enemy controllers, a capsule
// controller, a steering-only navigation agent and a ragdoll off every query layer. Barrels sit on
// the enemy layer so the crowd's aimer and bullets find them, and their blast searches that layer
// only: a blast reaching the crowd would drain its pooled health without removing members.
#include "Combat.h"
#include "Crowd.h"
#include "LevelObjects.h"
#include "Rig.h"

#include <algorithm>
#include <cmath>

namespace contentgen {
namespace {

const char* kGlow = "materials/ParticleGlow.material.json";
const char* kSoft = "materials/ParticleSoft.material.json";

Json Ref(int id) { return {{"ref", id}}; }
Json Between(float a, float b) { return {{"mode", "TwoConstants"}, {"constantMin", R(a)}, {"constantMax", R(b)}}; }
Json Constant(float v) { return {{"constantMin", R(v)}, {"constantMax", R(v)}}; }
Json Colour(const char* hex) { return {{"mode", "Color"}, {"colorMin", hex}, {"colorMax", hex}}; }
Json FadeOut(const char* from, const char* to) {
    return {{"colorEnabled", true},
            {"color",
             {{"mode", "Gradient"},
              {"gradientMax",
               {{"colorKeys", Json::array({{{"color", from}, {"time", 0}}, {{"color", to}, {"time", 1}}})},
                {"alphaKeys", Json::array({{{"alpha", 1}, {"time", 0}}, {{"alpha", 0}, {"time", 1}}})}}}}}};
}

struct Particles {
    float lifetimeMin, lifetimeMax, speedMin, speedMax, sizeMin, sizeMax;
    const char* color;
    bool world;
    int maxParticles;
    float rate = 0, rateOverDistance = 0;
    int burst = 0; ///< particles emitted at once on Play
    bool looping = false;
    Json shape = {{"shape", "Point"}};
    Json overLifetime = Json::object();
    const char* material = kGlow;
};

/// A particle system object; `layer` must be one the gameplay camera draws.
Json ParticleObject(int id, const std::string& name, const Particles& p, vec3 position = vec3(0),
                    const char* layer = "Default") {
    Json emission = {{"rateOverTime", Constant(p.rate)}, {"rateOverDistance", Constant(p.rateOverDistance)}};
    if (p.burst > 0)
        emission["bursts"] = Json::array({{{"time", 0}, {"count", Constant(static_cast<float>(p.burst))}}});
    Json main = {{"duration", p.looping ? 1.0 : 0.3},
                 {"looping", p.looping},
                 {"playOnAwake", false},
                 {"startLifetime", Between(p.lifetimeMin, p.lifetimeMax)},
                 {"startSpeed", Between(p.speedMin, p.speedMax)},
                 {"startSize", Between(p.sizeMin, p.sizeMax)},
                 {"startColor", Colour(p.color)},
                 {"simulationSpace", p.world ? "World" : "Local"},
                 {"maxParticles", p.maxParticles}};
    Json fields = {{"main", main}, {"emission", emission}, {"shape", p.shape}, {"material", p.material}};
    if (!p.overLifetime.empty()) fields["overLifetime"] = p.overLifetime;
    Json o = {{"id", id}, {"name", name}, {"layer", layer}};
    if (position != vec3(0)) o["position"] = J(position);
    o["components"] = Json::array({{{"type", "ParticleSystem"}, {"fields", fields}}});
    return o;
}

/// A bullet: the component on the root, its three particle systems as children.
Json BulletObject(int id, const std::string& name, const char* type, Json fields, const char* core, const char* glow) {
    fields["fire"] = Ref(id + 1);
    fields["bullet"] = Ref(id + 2);
    fields["trail"] = Ref(id + 3);
    Particles fire{0.06f, 0.1f, 1, 3, 0.35f, 0.5f, glow, true, 8};
    fire.burst = 6;
    fire.shape = {{"shape", "Cone"}, {"angle", 20}, {"radius", 0.02}};
    fire.overLifetime = FadeOut("#ffffff", glow);
    // One particle per cycle that lives the whole cycle: a steady glow riding with the bullet.
    Particles body{1, 1, 0, 0, 0.3f, 0.3f, core, false, 2};
    body.burst = 1;
    body.looping = true;
    Particles trail{0.16f, 0.22f, 0, 0, 0.12f, 0.16f, glow, true, 32};
    trail.rateOverDistance = 8;
    trail.overLifetime = FadeOut(glow, glow);
    Json o = {{"id", id}, {"name", name}, {"layer", "Bullet"}};
    o["components"] = Json::array({{{"type", type}, {"fields", fields}}});
    o["children"] = Json::array({ParticleObject(id + 1, "Fire", fire, vec3(0), "Bullet"),
                                 ParticleObject(id + 2, "Body", body, vec3(0), "Bullet"),
                                 ParticleObject(id + 3, "Trail", trail, vec3(0), "Bullet")});
    return o;
}

Json EnemyBulletObject(int id, const std::string& name) {
    return BulletObject(id, name, "Ostrane.Runtime.WeaponSystem.EnemyBullet", {{"playerMask", Json::array({"Player"})}},
                        "#ffd0c8", "#ff5a4f");
}

/// Removes the pistols from a rig entry (the melee enemy fights with its fists).
void DropPistols(Json& e) {
    if (!e.contains("children")) return;
    Json kept = Json::array();
    for (Json& c : e["children"]) {
        const std::string name = c.value("name", "");
        if (name == "LeftPistol" || name == "RightPistol") continue;
        DropPistols(c);
        kept.push_back(c);
    }
    e["children"] = kept;
}

constexpr float kMeleeHealth = 300, kRangedHealth = 200;
constexpr int kLookAtSelfId = kFreeId, kHitParticlesId = kFreeId + 1, kFirstEnemyBulletId = kFreeId + 10;
constexpr int kEnemyBullets = 4; ///< a shot every 0.6 s, at most 0.7 s of flight: 2 fly at once

Json EnemyRoot(const std::string& name, const char* controller, float maxHealth) {
    Json root = RigObject(name, RagdollBone);
    root["tag"] = "Enemy";
    root["layer"] = "Enemy";
    root["components"][0]["fields"]["controller"] = controller;
    root["components"][0]["fields"]["applyRootMotion"] = false; // the capsule controller moves the body
    Json& c = root["components"];
    AddCharacterBody(c, {3.2, 20, 540}, Hex("#f0413c"));
    c.push_back(
        {{"type", "Ostrane.Runtime.CharacterSystem.Enemy"},
         {"fields",
          {{"maxHealth", maxHealth},
           {"animator", Ref(kRigRootId)},
           {"characterController", Ref(kRigRootId)},
           {"lookAtSelf", Ref(kLookAtSelfId)},
           {"hitParticles", Ref(kHitParticlesId)},
           {"recolorable", Ref(kRigRootId)},
           {"deathGradient",
            {{"colorKeys", Json::array({{{"color", "#f0413c"}, {"time", 0}}, {{"color", "#4b4650"}, {"time", 1}}})},
             {"alphaKeys", Json::array({{{"alpha", 1}, {"time", 0}}})}}},
           {"hips", Ref(BoneId(kHips))}}}});
    Particles hit{0.25f, 0.45f, 3, 6, 0.12f, 0.22f, "#ff6a4d", true, 24};
    hit.burst = 12;
    hit.shape = {{"shape", "Sphere"}, {"radius", 0.2}};
    hit.overLifetime = FadeOut("#ffffff", "#ff3b2f");
    hit.material = kSoft;
    root["children"].push_back({{"id", kLookAtSelfId}, {"name", "LookAtSelf"}, {"position", J(vec3(0, 1.25f, 0))}});
    root["children"].push_back(ParticleObject(kHitParticlesId, "HitParticles", hit, vec3(0, 1.2f, 0)));
    return root;
}

Json Behaviour(const char* type, const Json& own) {
    Json fields = {{"navMeshAgent", Ref(kRigRootId)},
                   {"enemy", Ref(kRigRootId)},
                   {"animator", Ref(kRigRootId)},
                   {"relaxStateName", "Base.Relax@Enemy"}};
    fields.update(own);
    return {{"type", type}, {"fields", fields}};
}

void WriteEnemies() {
    Json melee = EnemyRoot("EnemyMelee", "animation/Enemy.controller.json", kMeleeHealth);
    DropPistols(melee);
    melee["components"].push_back(
        Behaviour("Ostrane.Runtime.CharacterSystem.MeleeEnemy",
                  {{"attackRange", 1.6}, {"damage", 15}, {"playerMask", Json::array({"Player"})}}));
    WriteJson("templates/EnemyMelee.json", Json{{"root", melee}});

    Json ranged = EnemyRoot("EnemyRanged", "animation/EnemyRanged.controller.json", kRangedHealth);
    Json pool = Json::array();
    for (int i = 0; i < kEnemyBullets; ++i) {
        const int id = kFirstEnemyBulletId + 4 * i;
        ranged["children"].push_back(EnemyBulletObject(id, "EnemyBullet"));
        pool.push_back(Ref(id));
    }
    ranged["components"].push_back({{"type", "Ostrane.Runtime.WeaponSystem.EnemyWeapon"},
                                    {"fields", {{"muzzle", Ref(kRightMuzzleId)}, {"pool", pool}}}});
    ranged["components"].push_back(Behaviour("Ostrane.Runtime.CharacterSystem.RangedEnemy",
                                             {{"sqrAttackRange", 36}, {"enemyWeapon", Ref(kRigRootId)}}));
    WriteJson("templates/EnemyRanged.json", Json{{"root", ranged}});
}

void WriteBarrel() {
    MaterialSpec spec;
    spec.specColor = vec4(0.5f, 0.5f, 0.5f, 0.6f);
    WriteMaterial("ExplosiveBarrel", Hex("#ff4a3a"), spec);
    Particles blast{0.5f, 0.9f, 3, 8, 0.7f, 1.3f, "#ffb347", true, 48};
    blast.burst = 40;
    blast.shape = {{"shape", "Sphere"}, {"radius", 0.5}};
    blast.overLifetime = FadeOut("#fff2a8", "#4a3a36");
    blast.material = kSoft;
    Json root = {{"id", 1}, {"name", "ExplosiveBarrel"}, {"layer", "Enemy"}};
    root["components"] = Json::array(
        {{{"type", "MeshFilter"}, {"fields", {{"mesh", "meshes/Barrel.mesh.json"}}}},
         {{"type", "MeshRenderer"},
          {"fields", {{"materials", Json::array({"materials/ExplosiveBarrel.material.json"})}}}},
         {{"type", "BoxCollider"}, {"fields", {{"size", J(vec3(0.8f, 1.1f, 0.8f))}, {"center", J(vec3(0, 0.55f, 0))}}}},
         {{"type", "NavWalkable"},
          {"fields", {{"walkable", false}, {"size", J(vec3(0.8f, 1.1f, 0.8f))}, {"center", J(vec3(0, 0.55f, 0))}}}},
         {{"type", "Ostrane.Runtime.CharacterSystem.BarrelController"},
          {"fields",
           {{"lookAtSelf", Ref(2)},
            {"renderer", Ref(1)},
            {"particleSystem", Ref(3)},
            {"collider", Ref(1)},
            {"enemyMask", Json::array({"Enemy"})}}}}});
    root["children"] = Json::array({{{"id", 2}, {"name", "LookAtSelf"}, {"position", J(vec3(0, 0.6f, 0))}},
                                    ParticleObject(3, "Explosion", blast, vec3(0, 0.6f, 0))});
    WriteJson("templates/ExplosiveBarrel.json", Json{{"root", root}});
}

} // namespace

Json PlayerBullet(int id, const std::string& name) {
    return BulletObject(
        id, name, "Ostrane.Runtime.WeaponSystem.Bullet",
        {{"speed", 16}, {"range", 10}, {"enemyMask", Json::array({"Enemy"})}, {"hitVibration", Json::array({0, 30})}},
        "#fffbe0", "#ffd23d");
}

void WriteCombatTemplates() {
    WriteEnemies();
    WriteBarrel();
}

namespace {

/// One group the crowd meets on the straight road: melee enemies in rows of up to three, ranged
/// ones a few metres behind them, and a chain of barrels at the road's edge beside the front row.
struct Group {
    float at; ///< share of the straight road
    int melee, ranged, barrels;
};

/// The groups of each level, in play order. The first levels teach: a lone enemy, then a pack with
/// barrels beside it. Later levels bring more and bigger packs with gunmen behind the fists, and
/// fewer barrels per pack, so a crowd that has not grown on the way is worn down.
const std::vector<Group>& Groups(int level) {
    static const std::vector<Group> plans[12] = {
        {{0.40f, 1, 0, 0}, {0.72f, 6, 2, 2}},
        {{0.32f, 1, 0, 0}, {0.55f, 3, 1, 2}, {0.80f, 4, 1, 2}},
        {{0.30f, 1, 0, 0}, {0.52f, 4, 1, 3}, {0.78f, 6, 2, 2}},
        {{0.30f, 2, 0, 0}, {0.50f, 4, 1, 2}, {0.76f, 7, 2, 2}},
        {{0.30f, 1, 0, 0}, {0.48f, 4, 1, 2}, {0.66f, 4, 1, 2}, {0.86f, 5, 2, 3}},
        {{0.30f, 1, 0, 0}, {0.48f, 4, 2, 3}, {0.66f, 5, 1, 0}, {0.86f, 5, 2, 2}},
        {{0.28f, 2, 0, 0}, {0.44f, 5, 2, 3}, {0.62f, 5, 2, 0}, {0.82f, 6, 2, 3}},
        {{0.28f, 2, 0, 0}, {0.44f, 5, 2, 2}, {0.62f, 5, 2, 2}, {0.82f, 6, 3, 3}},
        {{0.28f, 2, 0, 0}, {0.40f, 5, 2, 3}, {0.56f, 6, 2, 0}, {0.72f, 5, 2, 2}, {0.88f, 6, 3, 3}},
        {{0.28f, 2, 0, 0}, {0.40f, 6, 2, 3}, {0.56f, 6, 2, 2}, {0.72f, 5, 3, 0}, {0.88f, 6, 3, 3}},
        {{0.26f, 3, 0, 0}, {0.38f, 6, 2, 3}, {0.52f, 6, 3, 0}, {0.68f, 6, 2, 3}, {0.86f, 7, 3, 3}},
        {{0.26f, 3, 0, 0}, {0.36f, 6, 2, 3}, {0.50f, 6, 3, 2}, {0.66f, 7, 3, 0}, {0.84f, 7, 3, 3}},
    };
    return plans[std::clamp(level, 1, 12) - 1];
}

/// Enemies grow tougher level by level: a tenth more health every third level.
Json Toughness(int level, float base) {
    const int steps = (level - 1) / 3; // whole steps of three levels
    const float health = std::round(base * (1 + 0.1f * static_cast<float>(steps)));
    if (health == base) return nullptr;
    return Json::array({{{"component", "Ostrane.Runtime.CharacterSystem.Enemy"}, {"fields", {{"maxHealth", health}}}}});
}

} // namespace

std::vector<float> FightFronts(int level, float length) {
    std::vector<float> fronts;
    for (const Group& g : Groups(level)) fronts.push_back(length * g.at);
    return fronts;
}

Json LevelFight(int& id, int level, float length) {
    Json group = {{"id", id++}, {"name", "Fight"}};
    Json list = Json::array();
    int index = 0;
    for (const Group& g : Groups(level)) {
        const float z = length * g.at, side = index++ % 2 ? 1.0f : -1.0f;
        for (int i = 0; i < g.melee; ++i) {
            const int row = i / 3, inRow = std::min(3, g.melee - row * 3), k = i % 3;
            const float x = (static_cast<float>(k) - (static_cast<float>(inRow) - 1) / 2) * 1.2f + (row % 2) * 0.4f;
            list.push_back(Place(id++, "EnemyMelee", vec3(x, 0, z + row * 1.3f), 180, Toughness(level, kMeleeHealth)));
        }
        const int backRow = (g.melee - 1) / 3;
        const float behind = z + static_cast<float>(backRow) * 1.3f + 3.5f;
        for (int i = 0; i < g.ranged; ++i) {
            const int pairIndex = i / 2; // side by side in pairs
            const auto pair = static_cast<float>(pairIndex);
            const float x = g.ranged == 1 ? -side * 1.2f : (i % 2 ? 1.5f : -1.5f) * (1 + pair * 0.3f);
            list.push_back(
                Place(id++, "EnemyRanged", vec3(x, 0, behind + pair * 1.2f), 180, Toughness(level, kRangedHealth)));
        }
        // From the road's edge beside the front row back toward the crowd, 1.6 m apart: the
        // blast's reach holds the next barrel and the whole pack.
        for (int i = 0; i < g.barrels; ++i)
            list.push_back(Place(id++, "ExplosiveBarrel", vec3(side * 2.5f, 0, z + 1.0f - i * 1.6f)));
    }
    group["children"] = list;
    return group;
}

} // namespace contentgen
