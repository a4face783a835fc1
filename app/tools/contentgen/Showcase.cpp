// content/scenes/Showcase.json: a stretch of level with the crowd, a bystander, enemies, barrels
// and props under the game's camera angle, to look at the generated content in one picture.
#include "Common.h"

namespace contentgen {
namespace {

// Next object id, shared by Object and Character so that ids stay unique across both kinds of
// entry. Ids follow the order of calls: the camera gets 1, the sun 2, the ground 3, and inserting
// an object shifts the ids of those created after it.
int g_id = 1;

// Builds the part common to plain objects. A zero rotation or a scale of 1 leaves its key out, so
// a missing key stands for the default. Components are left to the caller.
Json Object(const std::string& name, vec3 position, vec3 rotation = vec3(0), float scale = 1) {
    Json o;
    o["id"] = g_id++;
    o["name"] = name;
    o["position"] = J(position);
    if (rotation != vec3(0)) o["rotation"] = J(rotation);
    if (scale != 1) o["scale"] = R(scale);
    return o;
}

// Takes bare asset names and expands them to content paths: "Crate" becomes
// meshes/Crate.mesh.json. The renderer gets a single material.
Json MeshObject(const std::string& name, const std::string& mesh, const std::string& material, vec3 position,
                vec3 rotation = vec3(0), float scale = 1) {
    Json o = Object(name, position, rotation, scale);
    o["components"] = Json::array({
        {{"type", "MeshFilter"}, {"fields", {{"mesh", "meshes/" + mesh + ".mesh.json"}}}},
        {{"type", "MeshRenderer"},
         {"fields", {{"materials", Json::array({"materials/" + material + ".material.json"})}}}},
    });
    return o;
}

// Paths from the animator's object down to each pistol. They repeat the rig's bone names as text,
// so renaming or reparenting an arm bone means changing them here too.
const char* kHandPath[2] = {"Hips/Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand/LeftPistol",
                            "Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand/RightPistol"};

// Unlike MeshObject, this lists no components: the entry refers to the rig template and patches it
// through overrides addressed by path, where "" is the template's root and "Body" its skinned
// mesh. The pose picks a controller file; the body name replaces the first of three materials,
// while skin and detail are the same for each character.
Json Character(const std::string& name, vec3 position, float yaw, const std::string& body, const std::string& pose,
               bool pistols = true, float speed = 1) {
    Json o;
    o["id"] = g_id++;
    o["template"] = "templates/CharacterRig.json";
    o["name"] = name;
    o["position"] = J(position);
    if (yaw != 0) o["rotation"] = J(vec3(0, yaw, 0));
    Json overrides = Json::array({
        {{"path", ""},
         {"component", "Animator"},
         {"fields", {{"controller", "animation/showcase/" + pose + ".controller.json"}, {"speed", R(speed)}}}},
        {{"path", "Body"},
         {"component", "SkinnedMeshRenderer"},
         {"fields",
          {{"materials", Json::array({"materials/" + body + ".material.json", "materials/CharacterSkin.material.json",
                                      "materials/CharacterDetail.material.json"})}}}},
    });
    // The pistols belong to the template, so an unarmed character switches them off with two more
    // overrides, making four in total.
    if (!pistols)
        for (const char* p : kHandPath) overrides.push_back({{"path", p}, {"active", false}});
    o["overrides"] = overrides;
    return o;
}

} // namespace

void WriteShowcase() {
    // Restarting the count gives the same ids if the scene is written again in one run.
    g_id = 1;
    Json objects = Json::array();

    Json camera = Object("Camera", vec3(0, 8.6f, -7.2f), vec3(34, 0, 0));
    // The extra brace level matters: it makes one object inside the array. With one level less,
    // the "type" and "fields" pairs would become two separate array elements.
    camera["components"] = Json::array({{{"type", "Camera"},
                                         {"fields",
                                          {{"fieldOfView", 50},
                                           {"nearClipPlane", 0.3},
                                           {"farClipPlane", 75},
                                           {"backgroundColor", J(vec4(0.75f, 0.85f, 0.95f, 1))}}}}});
    objects.push_back(camera);
    Json light = Object("Sun", vec3(0, 10, 0), vec3(52, 28, 0));
    light["components"] =
        Json::array({{{"type", "Light"}, {"fields", {{"color", J(Hex("#fff4e0"))}, {"intensity", 1.0}}}}});
    objects.push_back(light);

    // Ground, road and its sides.
    objects.push_back(MeshObject("Ground", "Ground", "Grass", vec3(0, -0.02f, 20)));
    // Pieces lie 10 apart, at z = -5 to 35. The road's y of 0, the tiles' -0.01 and the ground's
    // -0.02 keep overlapping flat surfaces from sharing a plane and flickering.
    for (int i = 0; i < 5; ++i) objects.push_back(MeshObject("Road", "Road", "Level", vec3(0, 0, -5 + i * 10.0f)));
    // Here s takes -1 and 1, giving a tile on both sides of the road in each of 12 rows, from z =
    // -8 to 36.
    for (int i = 0; i < 12; ++i)
        for (int s = -1; s <= 1; s += 2)
            objects.push_back(MeshObject("Floor", "FloorTile", "Level", vec3(s * 5.0f, -0.01f, -8 + i * 4.0f)));
    objects.push_back(MeshObject("Wall", "Wall", "Level", vec3(-3.4f, 0, 18), vec3(0, 90, 0)));
    objects.push_back(MeshObject("Wall", "Wall", "Level", vec3(3.4f, 0, 22), vec3(0, 90, 0)));
    objects.push_back(MeshObject("Ramp", "Ramp", "Level", vec3(5.2f, 0, 12)));
    // The remainders vary offset and size without random numbers, so the output is repeatable. For
    // i = 4, z is 24: the left tree stands at x = -8.2 with scale 1.25, the right one at x = 7.7,
    // z = 27 with scale 1.4.
    for (int i = 0; i < 7; ++i) {
        float z = -2 + i * 6.5f;
        objects.push_back(MeshObject("Tree", "Tree", "Level", vec3(-8.2f + (i % 2) * 0.9f, 0, z), vec3(0, i * 40.0f, 0),
                                     1.1f + 0.15f * (i % 3)));
        objects.push_back(MeshObject("Tree", "Tree", "Level", vec3(8.4f - (i % 3) * 0.7f, 0, z + 3),
                                     vec3(0, i * 55.0f, 0), 1.0f + 0.2f * ((i + 1) % 3)));
    }

    // Obstacles and props.
    objects.push_back(MeshObject("Crate", "Crate", "Level", vec3(-2.2f, 0, 12.5f), vec3(0, 15, 0)));
    // Raised by 1 at nearly the same x and z, to stack on the previous crate.
    objects.push_back(MeshObject("Crate", "Crate", "Level", vec3(-2.0f, 1.0f, 12.6f), vec3(0, -10, 0), 0.8f));
    objects.push_back(MeshObject("Block", "Block", "BlockPink", vec3(2.3f, 0, 18), vec3(0, 0, 0), 1.2f));
    objects.push_back(MeshObject("Block", "Block", "BlockYellow", vec3(-5.4f, 0, 6), vec3(0, 20, 0), 1.0f));
    objects.push_back(MeshObject("Barrel", "Barrel", "Level", vec3(1.9f, 0, 9.5f)));
    objects.push_back(MeshObject("Barrel", "Barrel", "Level", vec3(2.7f, 0, 10.2f), vec3(0, 40, 0)));
    objects.push_back(MeshObject("Barrel", "Barrel", "Level", vec3(-1.0f, 0, 16.5f), vec3(0, 70, 0)));
    objects.push_back(MeshObject("Rotator", "Rotator", "Level", vec3(0, 0, 21), vec3(0, 30, 0)));
    objects.push_back(MeshObject("Sign", "BillboardSign", "Level", vec3(-5.2f, 0, 14), vec3(0, 200, 0)));
    Json windmill = MeshObject("Post", "Block", "BlockWhite", vec3(5.6f, 0, 21), vec3(0), 1.0f);
    // MeshObject takes one uniform scale, so the stretched post sets its own here, before
    // push_back copies the entry into the list. The propeller below uses the same 3.2 as its
    // height.
    windmill["scale"] = J(vec3(0.4f, 3.2f, 0.4f));
    objects.push_back(windmill);
    objects.push_back(MeshObject("Propeller", "Propeller", "Level", vec3(5.6f, 3.2f, 20.7f), vec3(0, 180, 20)));
    objects.push_back(MeshObject("FinishZone", "FinishZone", "Level", vec3(0, 0, 27)));
    objects.push_back(MeshObject("FinishGate", "FinishGate", "Level", vec3(0, 0, 27)));

    // The crowd: blue gunmen walking and shooting, a grey bystander, red enemies ahead.
    objects.push_back(Character("Leader", vec3(0, 0, 2), 0, "CharacterBodyPlayer", "Shoot"));
    // Differing speeds keep the walking members from moving in step.
    objects.push_back(Character("Member", vec3(-1.1f, 0, 1.2f), 0, "CharacterBodyPlayer", "Walk", true, 1.0f));
    objects.push_back(Character("Member", vec3(1.1f, 0, 1.4f), 0, "CharacterBodyPlayer", "Run", true, 0.6f));
    objects.push_back(Character("Member", vec3(-0.5f, 0, 0.1f), 0, "CharacterBodyPlayer", "Walk", true, 1.1f));
    objects.push_back(Character("Member", vec3(0.7f, 0, -0.2f), 0, "CharacterBodyPlayer", "Shoot"));
    objects.push_back(Character("Bystander", vec3(-2.3f, 0, 6.5f), 150, "CharacterBodyNeutral", "Crouch", false));
    // The rig faces +Z at rest, so yaws near 180 turn the enemies back towards the crowd.
    objects.push_back(Character("Enemy", vec3(0.2f, 0, 12), 180, "CharacterBodyEnemy", "EnemyRun", false));
    objects.push_back(Character("Enemy", vec3(-1.3f, 0, 14.5f), 190, "CharacterBodyEnemy", "EnemyIdle", false));
    objects.push_back(Character("Enemy", vec3(1.6f, 0, 15.5f), 170, "CharacterBodyEnemy", "EnemyCheer", false));
    // Shares x and z with the first enemy, lifted 0.02 to stay clear of the road surface.
    objects.push_back(MeshObject("AimMarker", "Ring", "AimMarker", vec3(0.2f, 0.02f, 12), vec3(0), 0.7f));

    WriteJson("scenes/Showcase.json", Json{{"objects", objects}});
}

} // namespace contentgen
