// content/scenes/Level_1..3.json: the playable levels built from the shared level meshes. Each is a
// road running +Z from the start, then legs that turn through rotation triggers to the finish, with
// floor tiles and trees beside it, crates, barrels, blocks and walls to steer around, fields with
// their props, painted crates and animated props (templates: LevelObjects.h). The ground carries
// the collider the crowd stands on, and the level root a navmesh surface built from the road and
// the legs (walkable) and the obstacles (holes), for the enemies.
#include "Combat.h"
#include "Common.h"
#include "Crowd.h"
#include "LevelObjects.h"

#include <algorithm>
#include <cstdint>

namespace contentgen {
namespace {

int g_id = 1;

/// A small deterministic generator, so the layout is the same on every run and machine.
struct Dice {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
    int Pick(int n) { return std::min(static_cast<int>(Next() * n), n - 1); }
};

Json Object(const std::string& name, vec3 position, vec3 rotation = vec3(0), const Json& scale = nullptr) {
    Json o;
    o["id"] = g_id++;
    o["name"] = name;
    o["position"] = J(position);
    if (rotation != vec3(0)) o["rotation"] = J(rotation);
    if (!scale.is_null()) o["scale"] = scale;
    o["components"] = Json::array();
    return o;
}

Json MeshObject(const std::string& name, const std::string& mesh, const std::string& material, vec3 position,
                vec3 rotation = vec3(0), const Json& scale = nullptr) {
    Json o = Object(name, position, rotation, scale);
    o["components"].push_back({{"type", "MeshFilter"}, {"fields", {{"mesh", "meshes/" + mesh + ".mesh.json"}}}});
    o["components"].push_back({{"type", "MeshRenderer"},
                               {"fields", {{"materials", Json::array({"materials/" + material + ".material.json"})}}}});
    return o;
}

/// Marks an object as a navmesh obstacle: a box in its own frame.
Json& Obstacle(Json& o, vec3 size, vec3 center) {
    o["components"].push_back(
        {{"type", "NavWalkable"}, {"fields", {{"walkable", false}, {"size", J(size)}, {"center", J(center)}}}});
    return o;
}

struct LevelPlan {
    int number;
    float length; // metres from the start line to the finish gate
    uint32_t seed;
    const char* blockMaterial;
    int wallEvery; // a wall narrows the road every n-th obstacle row (0: none)
    int rotators;
    int propellers;
    std::vector<std::pair<float, float>> turns; // after the straight road: (heading in degrees, metres) per leg
    bool train = false;                         // a train level: its own backdrop and a longer view
};

// How far from the middle of the road the bystanders wait (m): at the edges on the first levels,
// whose small fights a crowd grown a little wins; a little nearer the middle once the packs grow.
float BystanderX(int level) { return level <= 4 ? 2.4f : 2.2f; }

// Where along the straight road the force field stands, as a share of its length.
constexpr float kPullAt = 0.38f;

vec3 Heading(float yaw) { return vec3(std::sin(yaw * kPi / 180), 0, std::cos(yaw * kPi / 180)); }

vec3 At(const Json& o) { return vec3(o["position"][0].get<float>(), 0, o["position"][2].get<float>()); }

/// Whether a point lies where an enemy or a barrel of the fight waits.
bool NearFight(const Json& fight, vec3 p) {
    for (const Json& spot : fight["children"])
        if (glm::length(At(spot) - p) < 1.6f) return true;
    return false;
}

/// The route after the straight road: at each corner a turn trigger sets the crowd's heading and a
/// marker pulses; each leg has its road and its walkable strip; the finish ends the last leg.
Json Route(const LevelPlan& plan, Json& props) {
    Json route = Object("Route", vec3(0));
    route.erase("position");
    Json legs = Json::array();
    vec3 corner(0, 0, plan.length);
    float heading = 0;
    for (auto [yaw, length] : plan.turns) {
        // The members ahead of the main one reach the volume first: a little past the corner, the
        // crowd turns about where the roads cross. Its walkable strip is wider than the road and
        // reaches back over the corner, so a crowd that turned a few metres early or late walks on.
        props.push_back(TurnTrigger(g_id++, corner + Heading(heading) * 1.5f, heading, yaw));
        props.push_back(Place(g_id++, "TargetMarker", corner + vec3(0, 0.01f, 0)));
        Json leg = Object("Leg", corner, vec3(0, yaw, 0));
        leg["components"].push_back(
            {{"type", "NavWalkable"},
             {"fields", {{"size", J(vec3(12, 0.2f, length + 12))}, {"center", J(vec3(0, -0.1f, length / 2))}}}});
        Json roads = Json::array();
        for (int k = 0; 5.0f + 10.0f * static_cast<float>(k) < length + 5; ++k) {
            const float d = 5.0f + 10.0f * static_cast<float>(k);
            Json road = MeshObject("Road", "Road", "Level", vec3(0, 0.004f, d));
            road["layer"] = "Ground";
            roads.push_back(road);
        }
        leg["children"] = roads;
        legs.push_back(leg);
        corner += Heading(yaw) * length;
        heading = yaw;
    }
    props.push_back(Finish(g_id++, corner, heading));
    route["children"] = legs;
    return route;
}

/// Whether a point lies on the route's legs (trees there would stand in the road).
bool OnLegs(const LevelPlan& plan, vec3 p) {
    vec3 corner(0, 0, plan.length);
    for (auto [yaw, length] : plan.turns) {
        const vec3 dir = Heading(yaw), d = p - corner;
        const float along = glm::dot(d, dir), across = glm::dot(d, vec3(dir.z, 0, -dir.x));
        if (along > -4 && along < length + 4 && std::abs(across) < 5) return true;
        corner += dir * length;
    }
    return false;
}

/// Beside the road: a force field gathering loose crates, a pool whose barrels float, and painted
/// crates in a few colours (the same colours share one vertex stream).
void FieldsAndPaintedProps(const LevelPlan& plan, Json& list) {
    const float L = plan.length;
    const vec3 pull(-4.6f, 0, L * kPullAt);
    list.push_back(Place(g_id++, "ForceField", pull));
    for (vec3 offset : {vec3(1.6f, 0, 1.2f), vec3(-1.4f, 0, -1.0f), vec3(0.8f, 0, -1.7f)})
        list.push_back(Place(g_id++, "LooseCrate", pull + offset, offset.x * 20));
    const vec3 water(4.6f, 0, L * 0.62f);
    list.push_back(Place(g_id++, "BuoyancyField", water));
    for (vec3 offset : {vec3(-0.6f, 0.1f, 0.3f), vec3(0.6f, 0.4f, -0.4f)})
        list.push_back(Place(g_id++, "FloatingBarrel", water + offset));
    const vec4 blue = Hex("#6fb8ff"), white = Hex("#f4f6fb"), green = Hex("#7fdcb4"), yellow = Hex("#ffd35c"),
               pink = Hex("#ff8fb1");
    list.push_back(PaintedCrate(g_id++, vec3(-4.3f, 0, 3), 10, blue, white));
    list.push_back(PaintedCrate(g_id++, vec3(-4.1f, 0, 4.4f), -15, blue, white));
    list.push_back(PaintedCrate(g_id++, vec3(4.3f, 0, 3.6f), 20, green, yellow));
    list.push_back(PaintedCrate(g_id++, vec3(4.2f, 1, 3.7f), 5, pink, white));
}

void WriteLevel(const LevelPlan& plan) {
    g_id = 1;
    Dice dice{plan.seed};
    const float L = plan.length;
    Json objects = Json::array();

    Json root = Object("Level_" + std::to_string(plan.number), vec3(0));
    root.erase("position");
    root["components"] = Json::array({{{"type", "Ostrane.Runtime.LevelSystem.Level"}}, {{"type", "NavMeshSurface"}}});
    if (plan.train) // the boot backdrop sits 139 m out, so the longer view keeps it in sight
        root["components"].push_back(
            {{"type", "Ostrane.Runtime.LevelSystem.TrainLevelAdjuster"},
             {"fields", {{"cameraBackground", "sprites/BackdropTrain.sprite.json"}, {"cameraFarClipPlane", 180}}}});
    objects.push_back(root);

    // The ground: one collider under everything, the road as the walkable floor, grass to the horizon.
    Json ground = Object("Ground", vec3(0));
    ground["layer"] = "Ground";
    ground["components"].push_back(
        {{"type", "BoxCollider"},
         {"fields", {{"center", J(vec3(0, -0.1f, L / 2))}, {"size", J(vec3(80, 0.2f, L + 80))}}}});
    ground["components"].push_back(
        {{"type", "NavWalkable"},
         {"fields", {{"size", J(vec3(6, 0.2f, L + 14))}, {"center", J(vec3(0, -0.1f, L / 2 + 1))}}}});
    Json groundChildren = Json::array();
    groundChildren.push_back(
        MeshObject("Grass", "Ground", "Grass", vec3(0, -0.02f, L / 2 - 10), vec3(0), J(vec3(1, 1, (L + 80) / 80))));
    for (int k = 0; - 25.0f + 10.0f * static_cast<float>(k) < L + 10; ++k) { // from behind the camera
        const float z = -25.0f + 10.0f * static_cast<float>(k);
        Json road = MeshObject("Road", "Road", "Level", vec3(0, 0, z + 5));
        road["layer"] = "Ground";
        groundChildren.push_back(road);
    }
    for (int k = 0; - 28.0f + 4.0f * static_cast<float>(k) < L + 12; ++k)
        for (int side = -1; side <= 1; side += 2) {
            const float z = -28.0f + 4.0f * static_cast<float>(k);
            Json floor = MeshObject("Floor", "FloorTile", "Level", vec3(side * 5.0f, -0.01f, z));
            floor["layer"] = "Ground";
            groundChildren.push_back(floor);
        }
    ground["children"] = groundChildren;
    objects.push_back(ground);

    // Props: rows of obstacles along the road, the kind and side varying by row.
    Json props = Object("Props", vec3(0));
    props.erase("position");
    Json list = Json::array();
    int row = 0;
    std::vector<float> rows;
    float rowZ = 10;
    while (rowZ < L - 10) {
        const float z = rowZ;
        rows.push_back(z);
        float x = dice.Range(-1.8f, 1.8f);
        auto isWall = [&](int r) { return plan.wallEvery && r >= 0 && r % plan.wallEvery == plan.wallEvery - 1; };
        auto wallSide = [](int r) { return r % 2 ? 1.0f : -1.0f; };
        // Beside a wall the obstacle keeps to the wall's side, so the gap stays open for the crowd.
        const bool besideWall = !isWall(row) && (isWall(row - 1) || isWall(row + 1));
        if (besideWall) x = wallSide(isWall(row - 1) ? row - 1 : row + 1) * (0.9f + std::abs(x) * 0.5f);
        int kind = isWall(row) ? 4 : dice.Pick(4);
        if (besideWall && kind == 3) kind = 2; // the crate-and-barrel pair straddles the middle
        // The force field's loose crates lie at the road's left edge: rows beside them keep right
        // and hold no wall, so the left lane stays open.
        if (std::abs(z - L * kPullAt) < 6) {
            x = std::abs(x) * 0.5f + 0.9f;
            if (kind == 4 || kind == 3) kind = 2;
        }
        // On roads with walls every row leaves one lane of 3 m or more, wide enough for a big
        // crowd: single pieces stand off the middle, and pairs and clusters keep to one side. (The
        // first level, without walls, keeps its open layout.)
        const bool keepToSide = plan.wallEvery > 0;
        const float lane = x < 0 ? -1.0f : 1.0f; // the side the row's pieces keep to
        if (keepToSide && (kind == 0 || kind == 2)) x = lane * (1.5f + std::abs(x) / 4);
        switch (kind) {
        case 0: { // a crate, sometimes stacked
            Json c = MeshObject("Crate", "Crate", "Level", vec3(x, 0, z), vec3(0, dice.Range(-25, 25), 0));
            list.push_back(Obstacle(c, vec3(1, 1, 1), vec3(0, 0.5f, 0)));
            if (dice.Next() < 0.5f) {
                Json top =
                    MeshObject("Crate", "Crate", "Level", vec3(x + 0.1f, 1, z + 0.1f), vec3(0, dice.Range(-25, 25), 0));
                list.push_back(top);
            }
            break;
        }
        case 1:                                          // barrels in a cluster
            for (int i = 0; i < 2 + dice.Pick(2); ++i) { // from the road's edge inward
                Json b = MeshObject(
                    "Barrel", "Barrel", "Level",
                    vec3(keepToSide ? lane * (2.4f - i * 0.8f) : x + i * 0.8f - 0.4f, 0, z + dice.Range(-0.4f, 0.4f)));
                list.push_back(Obstacle(b, vec3(0.8f, 1.1f, 0.8f), vec3(0, 0.55f, 0)));
            }
            break;
        case 2: { // a coloured block
            Json b = MeshObject("Block", "Block", plan.blockMaterial, vec3(x, 0, z), vec3(0), R(1.2f));
            list.push_back(Obstacle(b, vec3(1, 1, 1), vec3(0, 0.5f, 0)));
            break;
        }
        case 3: { // a crate beside a barrel
            Json c = MeshObject("Crate", "Crate", "Level", vec3((keepToSide ? lane * 1.4f : -x * 0.5f) - 0.8f, 0, z),
                                vec3(0, 12, 0));
            list.push_back(Obstacle(c, vec3(1, 1, 1), vec3(0, 0.5f, 0)));
            Json b = MeshObject("Barrel", "Barrel", "Level",
                                vec3((keepToSide ? lane * 1.4f : -x * 0.5f) + 0.8f, 0, z + 0.3f));
            list.push_back(Obstacle(b, vec3(0.8f, 1.1f, 0.8f), vec3(0, 0.55f, 0)));
            break;
        }
        default: { // a wall across one side of the road, leaving a gap
            float side = row % 2 ? 1.0f : -1.0f;
            Json w = MeshObject("Wall", "Wall", "Level", vec3(side * 1.8f, 0, z)); // a 2.8 m gap
            list.push_back(Obstacle(w, vec3(4, 1.1f, 0.5f), vec3(0, 0.55f, 0)));
            break;
        }
        }
        rowZ += dice.Range(7.5f, 11.0f);
        ++row;
    }
    // Animated props: rotators on the road, propellers on posts beside it.
    // A rotator stands midway between two obstacle rows: its sweep and a row together would close
    // the road to a crowd. No bystander waits where it sweeps.
    // Nor where enemies wait: their spots are kept clear of it.
    const Json fight = LevelFight(g_id, plan.number, L);
    auto byFight = [&](float z) {
        for (const Json& spot : fight["children"])
            if (std::abs(At(spot).z - z) < 2.5f) return true;
        return false;
    };
    std::vector<float> rotatorGaps;
    for (int i = 0; i < plan.rotators; ++i) {
        const float wanted = L * (i + 1) / (plan.rotators + 1) + 4;
        auto mid = [&](size_t k) { return (rows[k] + rows[k + 1]) / 2; };
        size_t gap = 0;
        for (size_t k = 0; k + 1 < rows.size(); ++k)
            if (byFight(mid(gap)) || (!byFight(mid(k)) && std::abs(mid(k) - wanted) < std::abs(mid(gap) - wanted)))
                gap = k;
        const float z = rows.size() > 1 ? (rows[gap] + rows[gap + 1]) / 2 : wanted;
        rotatorGaps.push_back(z);
        list.push_back(Place(g_id++, "Rotator", vec3(0, 0, z), dice.Range(0, 90)));
    }
    for (int i = 0; i < plan.propellers; ++i) {
        float side = i % 2 ? -1.0f : 1.0f, z = L * (i + 1) / (plan.propellers + 1);
        Json mast = Place(g_id++, "Propeller", vec3(side * 5.6f, 0, z));
        mast["overrides"] = Json::array({{{"path", "Propeller"}, {"rotation", J(vec3(0, 180, dice.Range(0, 90)))}}});
        list.push_back(mast);
    }
    // Signs and trees beside the road.
    for (int k = 0; 14.0f + 24.0f * static_cast<float>(k) < L; ++k) {
        const float z = 14.0f + 24.0f * static_cast<float>(k);
        float side = static_cast<int>(z) % 2 ? 1.0f : -1.0f;
        list.push_back(Place(g_id++, "Sign", vec3(side * 5.2f, 0, z), side > 0 ? 160 : 200));
    }
    float treeZ = -4;
    while (treeZ < L + 20) {
        for (int side = -1; side <= 1; side += 2)
            if (dice.Next() < 0.7f) {
                Json tree = MeshObject("Tree", "Tree", "Level",
                                       vec3(side * dice.Range(7.2f, 10.5f), 0, treeZ + dice.Range(-1, 1)),
                                       vec3(0, dice.Range(0, 360), 0), R(dice.Range(0.9f, 1.3f)));
                const vec3 at(tree["position"][0].get<float>(), 0, tree["position"][2].get<float>());
                if (!OnLegs(plan, at)) list.push_back(tree);
            }
        treeZ += dice.Range(3.0f, 4.5f);
    }
    FieldsAndPaintedProps(plan, list);
    // The turns after the straight road, and the finish at the end of the last leg.
    Json route = Route(plan, list);
    // The fight's enemies stand on the navmesh: no obstacle where one waits.
    Json clear = Json::array();
    for (const Json& piece : list) {
        const std::string text = piece.dump();
        const bool solid =
            text.find("NavWalkable") != std::string::npos || text.find("Rotator.json") != std::string::npos;
        if (!solid || !piece.contains("position")) {
            clear.push_back(piece);
            continue;
        }
        // A wall reaches 2 m to either side of its middle.
        const float reach = piece.value("name", "") == "Wall" ? 1.8f : 0.0f;
        const vec3 at = At(piece);
        if (!NearFight(fight, at) && !NearFight(fight, at - vec3(reach, 0, 0)) &&
            !NearFight(fight, at + vec3(reach, 0, 0)))
            clear.push_back(piece);
    }
    list = clear;
    props["children"] = list;
    objects.push_back(props);
    objects.push_back(route);

    // The crowd at the start line, and bystanders waiting between the obstacle rows.
    objects.push_back({{"id", g_id++}, {"template", "templates/Crowd.json"}, {"position", J(vec3(0, 0, 2))}});
    Json people = Object("Bystanders", vec3(0));
    people.erase("position");
    Json waiting = Json::array();
    waiting.push_back(Bystander(g_id++, vec3(0.6f, 0, 6.5f), 180)); // on the way: the first recruit comes free
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        // Toward the road's edges: a crowd that walks straight down the middle passes most of them.
        const float z = (rows[i] + rows[i + 1]) / 2, x = (i % 2 ? 1.0f : -1.0f) * BystanderX(plan.number);
        if (std::find(rotatorGaps.begin(), rotatorGaps.end(), z) != rotatorGaps.end()) continue;
        // One at each edge, and every third gap a third one nearer the middle.
        std::vector<vec3> spots = {vec3(x, 0, z), vec3(-x, 0, z + 0.6f)};
        if (i % 3 == 1) spots.push_back(vec3(x * 0.6f, 0, z + 1.4f));
        // A few more a little before each group of enemies: the reward for a detour.
        for (float front : FightFronts(plan.number, L))
            if (front - z > 5 && front - z < 15)
                for (vec3 p : {vec3(x, 0, z - 1.2f), vec3(-x, 0, z - 1.0f), vec3(-x * 0.6f, 0, z + 1.6f)})
                    spots.push_back(p);
        for (vec3 p : spots)
            if (!NearFight(fight, p)) waiting.push_back(Bystander(g_id++, p, p.x > 0 ? 200.0f : 160.0f));
    }
    people["children"] = waiting;
    objects.push_back(people);
    objects.push_back(fight);

    WriteJson("scenes/Level_" + std::to_string(plan.number) + ".json", {{"objects", objects}});
}

} // namespace

void WriteLevelScenes() {
    // In play order, each a little harder: longer roads, more spinning props on the road, more
    // turns; two train levels with their longer view. The first three teach the
    // controls, so the endless loop after the last level starts at the fourth.
    const std::vector<LevelPlan> plans = {
        {1, 70, 11u, "BlockMint", 0, 1, 1, {{90, 22}}},
        {2, 85, 23u, "BlockOrange", 4, 1, 2, {{90, 20}, {0, 22}}, true},
        {3, 100, 37u, "BlockBlue", 3, 2, 2, {{-90, 24}}},
        {4, 95, 41u, "BlockPink", 3, 1, 2, {{90, 18}, {0, 20}}},
        {5, 100, 53u, "BlockYellow", 3, 2, 2, {{-90, 20}, {0, 18}}},
        {6, 105, 61u, "BlockMint", 3, 2, 3, {{90, 16}, {0, 16}, {-90, 16}}, true},
        {7, 110, 71u, "BlockOrange", 3, 2, 2, {{-90, 22}, {0, 14}, {90, 12}}},
        {8, 115, 83u, "BlockBlue", 3, 3, 3, {{90, 20}, {0, 12}, {90, 10}, {0, 12}}},
        {9, 120, 97u, "BlockPink", 3, 3, 2, {{-90, 18}, {0, 16}, {90, 14}, {0, 12}}},
        {10, 130, 101u, "BlockYellow", 3, 3, 3, {{90, 24}, {0, 18}}, true},
        {11, 140, 113u, "BlockMint", 3, 4, 3, {{-90, 16}, {0, 12}, {90, 28}, {0, 12}, {-90, 10}}},
        {12, 150, 127u, "BlockBlue", 3, 4, 4, {{90, 20}, {0, 14}, {-90, 36}, {0, 14}, {90, 14}}},
    };
    constexpr int kLoopOffset = 3;
    Json levels = Json::array();
    for (const LevelPlan& plan : plans) {
        WriteLevel(plan);
        levels.push_back({{"type", "Pelkor.Core.Levels.LevelsSetting"},
                          {"fields", {{"sceneName", "Level_" + std::to_string(plan.number)}}}});
    }
    WriteJson("data/Levels.json", {{"type", "Pelkor.Core.Levels.LevelsData"},
                                   {"fields", {{"loopOffset", kLoopOffset}, {"_levels", levels}}}});
}

} // namespace contentgen
