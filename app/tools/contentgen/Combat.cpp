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
    Json melee = EnemyRoot("EnemyMelee", "animation/Enemy.controller.json", 300);
    DropPistols(melee);
    melee["components"].push_back(Behaviour("Ostrane.Runtime.CharacterSystem.MeleeEnemy",
                                            {{"attackRange", 1.6}, {"playerMask", Json::array({"Player"})}}));
    WriteJson("templates/EnemyMelee.json", Json{{"root", melee}});

    Json ranged = EnemyRoot("EnemyRanged", "animation/EnemyRanged.controller.json", 200);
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

Json LevelFight(int& id, int level, float length) {
    // (kind, x, fraction of the straight road): melee 'm', ranged 'r', barrel 'b'.
    struct Spot {
        char kind;
        float x, at;
    };
    // A lone enemy first, then packs: the aimer shoots one target at a time, so a pack reaches a
    // small crowd and wears it down, while a crowd grown on the way shoots its way through. The
    // barrels stand at the road's edge (a row across it would trap the crowd) within blast reach of
    // a pack: three in a chain deal an enemy's whole health.
    static const std::vector<Spot> plans[3] = {{{'m', 0.8f, 0.42f},
                                                {'b', -2.5f, 0.6f},
                                                {'b', -2.5f, 0.625f},
                                                {'b', -2.5f, 0.65f},
                                                {'m', -1.2f, 0.68f},
                                                {'m', 0.0f, 0.7f},
                                                {'m', 1.2f, 0.68f},
                                                {'m', 0.6f, 0.74f},
                                                {'r', -1.5f, 0.8f}},
                                               {{'m', -0.8f, 0.3f},
                                                {'r', 1.2f, 0.45f},
                                                {'b', 2.5f, 0.58f},
                                                {'b', 2.5f, 0.61f},
                                                {'m', 1.0f, 0.64f},
                                                {'m', -1.0f, 0.66f},
                                                {'m', 0.0f, 0.68f},
                                                {'r', -1.5f, 0.74f},
                                                {'m', 0.5f, 0.78f}},
                                               {{'m', 0.6f, 0.25f},
                                                {'r', -1.2f, 0.38f},
                                                {'m', -0.4f, 0.48f},
                                                {'b', 2.5f, 0.58f},
                                                {'b', 2.5f, 0.6f},
                                                {'b', 2.5f, 0.62f},
                                                {'m', 0.2f, 0.64f},
                                                {'m', -1.0f, 0.66f},
                                                {'m', 1.0f, 0.66f},
                                                {'r', 1.5f, 0.74f},
                                                {'m', -0.5f, 0.78f},
                                                {'m', 0.6f, 0.8f},
                                                {'r', -1.4f, 0.85f}}};
    Json group = {{"id", id++}, {"name", "Fight"}};
    Json list = Json::array();
    for (const Spot& s : plans[std::clamp(level, 1, 3) - 1]) {
        const char* file = s.kind == 'm' ? "EnemyMelee" : s.kind == 'r' ? "EnemyRanged" : "ExplosiveBarrel";
        list.push_back(Place(id++, file, vec3(s.x, 0, length * s.at), s.kind == 'b' ? 0.0f : 180.0f));
    }
    group["children"] = list;
    return group;
}

} // namespace contentgen
