// content/scenes/Level_1..3.json: the playable levels built from the shared level meshes. Each is a
// road running +Z from the start to a finish gate, with floor tiles and trees beside it, crates,
// barrels, blocks and walls to steer around, and animated props. The ground carries the collider
// the crowd stands on, and the level root a navmesh surface built from the road (walkable) and the
// obstacles (holes), for the enemies.
#include "Common.h"
#include "Crowd.h"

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

Json Object(const std::string& name, vec3 position, vec3 rotation = vec3(0), Json scale = nullptr) {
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
                vec3 rotation = vec3(0), Json scale = nullptr) {
    Json o = Object(name, position, rotation, scale);
    o["components"].push_back({{"type", "MeshFilter"}, {"fields", {{"mesh", "meshes/" + mesh + ".mesh.json"}}}});
    o["components"].push_back(
        {{"type", "MeshRenderer"},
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
    float length;        // metres from the start line to the finish gate
    uint32_t seed;
    const char* blockMaterial;
    int wallEvery;       // a wall narrows the road every n-th obstacle row (0: none)
    int rotators;
    int propellers;
};

void WriteLevel(const LevelPlan& plan) {
    g_id = 1;
    Dice dice{plan.seed};
    const float L = plan.length;
    Json objects = Json::array();

    Json root = Object("Level_" + std::to_string(plan.number), vec3(0));
    root.erase("position");
    root["components"] = Json::array({{{"type", "Ostrane.Runtime.LevelSystem.Level"}}, {{"type", "NavMeshSurface"}}});
    objects.push_back(root);

    // The ground: one collider under everything, the road as the walkable floor, grass to the horizon.
    Json ground = Object("Ground", vec3(0));
    ground["layer"] = "Ground";
    ground["components"].push_back(
        {{"type", "BoxCollider"}, {"fields", {{"center", J(vec3(0, -0.1f, L / 2))}, {"size", J(vec3(80, 0.2f, L + 80))}}}});
    ground["components"].push_back(
        {{"type", "NavWalkable"}, {"fields", {{"size", J(vec3(6, 0.2f, L + 14))}, {"center", J(vec3(0, -0.1f, L / 2 + 1))}}}});
    Json groundChildren = Json::array();
    groundChildren.push_back(MeshObject("Grass", "Ground", "Grass", vec3(0, -0.02f, L / 2 - 10),
                                        vec3(0), J(vec3(1, 1, (L + 80) / 80))));
    for (float z = -25; z < L + 10; z += 10) {  // from behind the camera
        Json road = MeshObject("Road", "Road", "Level", vec3(0, 0, z + 5));
        road["layer"] = "Ground";
        groundChildren.push_back(road);
    }
    for (float z = -28; z < L + 12; z += 4)
        for (int side = -1; side <= 1; side += 2) {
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
    for (float z = 10; z < L - 10; z += dice.Range(7.5f, 11.0f), ++row) {
        rows.push_back(z);
        float x = dice.Range(-1.8f, 1.8f);
        int kind = plan.wallEvery && row % plan.wallEvery == plan.wallEvery - 1 ? 4 : dice.Pick(4);
        switch (kind) {
        case 0: {  // a crate, sometimes stacked
            Json c = MeshObject("Crate", "Crate", "Level", vec3(x, 0, z), vec3(0, dice.Range(-25, 25), 0));
            list.push_back(Obstacle(c, vec3(1, 1, 1), vec3(0, 0.5f, 0)));
            if (dice.Next() < 0.5f) {
                Json top = MeshObject("Crate", "Crate", "Level", vec3(x + 0.1f, 1, z + 0.1f), vec3(0, dice.Range(-25, 25), 0));
                list.push_back(top);
            }
            break;
        }
        case 1:  // barrels in a cluster
            for (int i = 0; i < 2 + dice.Pick(2); ++i) {
                Json b = MeshObject("Barrel", "Barrel", "Level", vec3(x + i * 0.8f - 0.4f, 0, z + dice.Range(-0.4f, 0.4f)));
                list.push_back(Obstacle(b, vec3(0.8f, 1.1f, 0.8f), vec3(0, 0.55f, 0)));
            }
            break;
        case 2: {  // a coloured block
            Json b = MeshObject("Block", "Block", plan.blockMaterial, vec3(x, 0, z), vec3(0), R(1.2f));
            list.push_back(Obstacle(b, vec3(1, 1, 1), vec3(0, 0.5f, 0)));
            break;
        }
        case 3: {  // a crate beside a barrel
            Json c = MeshObject("Crate", "Crate", "Level", vec3(-x * 0.5f - 0.8f, 0, z), vec3(0, 12, 0));
            list.push_back(Obstacle(c, vec3(1, 1, 1), vec3(0, 0.5f, 0)));
            Json b = MeshObject("Barrel", "Barrel", "Level", vec3(-x * 0.5f + 0.8f, 0, z + 0.3f));
            list.push_back(Obstacle(b, vec3(0.8f, 1.1f, 0.8f), vec3(0, 0.55f, 0)));
            break;
        }
        default: {  // a wall across one side of the road, leaving a gap
            float side = row % 2 ? 1.0f : -1.0f;
            Json w = MeshObject("Wall", "Wall", "Level", vec3(side * 1.2f, 0, z));
            list.push_back(Obstacle(w, vec3(4, 1.1f, 0.5f), vec3(0, 0.55f, 0)));
            break;
        }
        }
    }
    // Animated props: rotators on the road, propellers on posts beside it.
    for (int i = 0; i < plan.rotators; ++i) {
        float z = L * (i + 1) / (plan.rotators + 1) + 4;
        Json r = MeshObject("Rotator", "Rotator", "Level", vec3(0, 0, z), vec3(0, dice.Range(0, 90), 0));
        list.push_back(Obstacle(r, vec3(0.6f, 1.2f, 0.6f), vec3(0, 0.6f, 0)));
    }
    for (int i = 0; i < plan.propellers; ++i) {
        float side = i % 2 ? -1.0f : 1.0f, z = L * (i + 1) / (plan.propellers + 1);
        list.push_back(MeshObject("Post", "Block", "BlockWhite", vec3(side * 5.6f, 0, z), vec3(0), J(vec3(0.4f, 3.2f, 0.4f))));
        list.push_back(MeshObject("Propeller", "Propeller", "Level", vec3(side * 5.6f, 3.2f, z - 0.3f),
                                  vec3(0, 180, dice.Range(0, 90))));
    }
    // Signs and trees beside the road.
    for (float z = 14; z < L; z += 24) {
        float side = static_cast<int>(z) % 2 ? 1.0f : -1.0f;
        list.push_back(MeshObject("Sign", "BillboardSign", "Level", vec3(side * 5.2f, 0, z), vec3(0, side > 0 ? 160 : 200, 0)));
    }
    for (float z = -4; z < L + 20; z += dice.Range(3.0f, 4.5f))
        for (int side = -1; side <= 1; side += 2)
            if (dice.Next() < 0.7f)
                list.push_back(MeshObject("Tree", "Tree", "Level", vec3(side * dice.Range(7.2f, 10.5f), 0, z + dice.Range(-1, 1)),
                                          vec3(0, dice.Range(0, 360), 0), R(dice.Range(0.9f, 1.3f))));
    // The finish at the far end.
    list.push_back(MeshObject("FinishZone", "FinishZone", "Level", vec3(0, 0, L)));
    list.push_back(MeshObject("FinishGate", "FinishGate", "Level", vec3(0, 0, L)));
    props["children"] = list;
    objects.push_back(props);

    // The crowd at the start line, and bystanders waiting between the obstacle rows.
    objects.push_back({{"id", g_id++}, {"template", "templates/Crowd.json"}, {"position", J(vec3(0, 0, 2))}});
    Json people = Object("Bystanders", vec3(0));
    people.erase("position");
    Json waiting = Json::array();
    waiting.push_back(Bystander(g_id++, vec3(0.6f, 0, 6.5f), 180));  // on the way: the first recruit comes free
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const float z = (rows[i] + rows[i + 1]) / 2, x = i % 2 ? 1.4f : -1.4f;
        waiting.push_back(Bystander(g_id++, vec3(x, 0, z), x > 0 ? 200.0f : 160.0f));
        if (i % 3 == 1) waiting.push_back(Bystander(g_id++, vec3(-x, 0, z + 0.6f), x > 0 ? 160.0f : 200.0f));
    }
    people["children"] = waiting;
    objects.push_back(people);

    WriteJson("scenes/Level_" + std::to_string(plan.number) + ".json", {{"objects", objects}});
}

} // namespace

void WriteLevelScenes() {
    WriteLevel({1, 70, 11u, "BlockMint", 0, 1, 1});
    WriteLevel({2, 85, 23u, "BlockOrange", 4, 1, 2});
    WriteLevel({3, 100, 37u, "BlockBlue", 3, 2, 2});
}

} // namespace contentgen
