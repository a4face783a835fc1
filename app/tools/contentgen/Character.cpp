// The stylised gunman: a skinned mesh over the shared rig (submeshes: 0 clothes, recoloured per team;
// 1 skin; 2 dark details), a pistol for each hand as a separate static mesh (bystanders hide
// them), the character materials and the rig template that crowd and enemy templates build on.
#include "MeshBuilder.h"
#include "Rig.h"

#include <glm/gtc/matrix_transform.hpp>

namespace contentgen {
namespace {

constexpr int kClothes = 0, kSkin = 1, kDetail = 2;

/// Smoothly blended weights along the torso: hips, spine, chest by height.
Weights TorsoWeights(vec3 p) {
    if (p.y < 1.02f) return Weights::Blend(kHips, kSpine, (p.y - 0.94f) / 0.08f);
    if (p.y < 1.30f) return Weights::Blend(kSpine, kChest, (p.y - 1.16f) / 0.14f);
    return Weights::Rigid(kChest);
}

void Limb(MeshBuilder& m, int bone, vec3 a, vec3 b, float ra, float rb, int segments = 9) {
    m.weights = [bone](vec3) { return Weights::Rigid(bone); };
    m.Capsule(a, b, ra, rb, segments, 3);
}

void WriteCharacterMesh() {
    MeshBuilder m("Character");
    std::vector<std::string> names;
    std::vector<vec3> binds;
    for (const RigBone& b : RigBones()) {
        names.push_back(b.name);
        binds.push_back(b.world);
    }
    m.SetBones(names, binds);
    auto W = [](int b) { return RigBones()[b].world; };

    // Clothes (white: the team colour is applied at run time).
    m.submesh = kClothes;
    m.color = vec4(1);
    m.specular = vec4(0.22f, 0.22f, 0.22f, 0.3f);
    m.weights = TorsoWeights;
    m.transform = glm::scale(glm::mat4(1), vec3(1, 1, 0.78f));
    m.Lathe(vec3(0, 0.83f, 0), vec3(0, 1, 0),
            {{0, 0},
             {0.02f, 0.12f},
             {0.08f, 0.185f},
             {0.26f, 0.195f},
             {0.46f, 0.235f},
             {0.57f, 0.225f},
             {0.63f, 0.16f},
             {0.655f, 0.07f},
             {0.66f, 0}},
            12);
    m.transform = glm::mat4(1);
    for (int side = 0; side < 2; ++side) {
        int up = side ? kRightUpperArm : kLeftUpperArm, lo = side ? kRightLowerArm : kLeftLowerArm;
        int ul = side ? kRightUpperLeg : kLeftUpperLeg, ll = side ? kRightLowerLeg : kLeftLowerLeg;
        Limb(m, up, W(up) + vec3(0, -0.01f, 0), W(lo), 0.07f, 0.062f);
        Limb(m, lo, W(lo), W(lo + 1) + vec3(0, 0.04f, 0), 0.06f, 0.052f);
        Limb(m, ul, W(ul), W(ll), 0.092f, 0.08f);
        Limb(m, ll, W(ll), W(ll + 1) + vec3(0, 0.02f, 0), 0.078f, 0.066f);
    }

    // Skin: head, neck, hands.
    m.submesh = kSkin;
    m.specular = vec4(0.18f, 0.16f, 0.15f, 0.35f);
    Limb(m, kNeck, W(kNeck) - vec3(0, 0.03f, 0), W(kHead) + vec3(0, 0.04f, 0), 0.062f, 0.062f, 8);
    m.weights = [](vec3) { return Weights::Rigid(kHead); };
    m.Ellipsoid(vec3(0, 1.72f, 0.005f), vec3(0.175f, 0.185f, 0.17f), 14, 8);
    m.Sphere(vec3(-0.172f, 1.71f, 0), 0.035f, 6, 4); // ears
    m.Sphere(vec3(0.172f, 1.71f, 0), 0.035f, 6, 4);
    m.Sphere(vec3(0, 1.69f, 0.17f), 0.028f, 6, 4); // nose
    for (int side = 0; side < 2; ++side) {
        int hand = side ? kRightHand : kLeftHand;
        m.weights = [hand](vec3) { return Weights::Rigid(hand); };
        m.Ellipsoid(W(hand) + vec3(0, -0.055f, 0), vec3(0.052f, 0.065f, 0.058f), 8, 5);
    }

    // Details: hair, eyes, belt, shoes.
    m.submesh = kDetail;
    m.specular = vec4(0.35f, 0.35f, 0.35f, 0.6f);
    m.weights = [](vec3) { return Weights::Rigid(kHead); };
    // Hair: the top of a slightly larger shell, open at the face.
    // The cap is tilted back so that it covers the back of the head and leaves the face open.
    m.transform = glm::translate(glm::mat4(1), vec3(0, 1.72f, 0.005f)) *
                  glm::rotate(glm::mat4(1), glm::radians(-28.0f), vec3(1, 0, 0));
    m.Lathe(vec3(0, 0.01f, 0), vec3(0, 1, 0),
            {{0.0f, 0.188f}, {0.06f, 0.182f}, {0.12f, 0.156f}, {0.17f, 0.1f}, {0.2f, 0}}, 14);
    m.transform = glm::mat4(1);
    m.Ellipsoid(vec3(0, 1.70f, -0.05f), vec3(0.17f, 0.16f, 0.14f), 12, 6); // back of the head
    m.Ellipsoid(vec3(-0.062f, 1.745f, 0.152f), vec3(0.024f, 0.034f, 0.02f), 6, 4);
    m.Ellipsoid(vec3(0.062f, 1.745f, 0.152f), vec3(0.024f, 0.034f, 0.02f), 6, 4);
    m.weights = [](vec3) { return Weights::Rigid(kHips); };
    m.transform = glm::scale(glm::mat4(1), vec3(1, 1, 0.8f));
    m.Cylinder(vec3(0, 0.9f, 0), vec3(0, 1, 0), 0.2f, 0.06f, 14);
    m.transform = glm::mat4(1);
    for (int side = 0; side < 2; ++side) {
        int foot = side ? kRightFoot : kLeftFoot;
        m.weights = [foot](vec3) { return Weights::Rigid(foot); };
        m.Ellipsoid(W(foot) + vec3(0, -0.045f, 0.045f), vec3(0.078f, 0.065f, 0.14f), 10, 5);
    }
    m.Write("meshes/Character.mesh.json");
}

/// A pistol held by a hand bone: the slide runs along the hand's -Y (the arm's line) and the grip
/// along its -Z, so a straight arm aims the barrel.
void WritePistolMesh() {
    MeshBuilder m("Pistol");
    vec4 metal = Hex("#4a4f5c"), grip = Hex("#7a4a2a"), sight = Hex("#ffcf3d");
    m.specular = vec4(0.7f, 0.7f, 0.75f, 0.85f);
    m.color = metal;
    m.Box(vec3(0, -0.115f, 0.04f), vec3(0.042f, 0.21f, 0.055f));           // slide
    m.Cylinder(vec3(0, -0.22f, 0.04f), vec3(0, -1, 0), 0.014f, 0.015f, 8); // muzzle
    m.color = grip;
    m.specular = vec4(0.15f, 0.15f, 0.15f, 0.2f);
    m.Box(vec3(0, -0.05f, -0.025f), vec3(0.036f, 0.055f, 0.12f)); // grip
    m.color = sight;
    m.Box(vec3(0, -0.2f, 0.072f), vec3(0.012f, 0.014f, 0.012f)); // front sight
    m.Write("meshes/Pistol.mesh.json");
}

void WriteCharacterMaterials() {
    MaterialSpec c;
    c.shader = "Character";
    c.specColor = vec4(0.25f, 0.25f, 0.25f, 0.35f);
    c.cullBack = true;
    WriteMaterial("CharacterBody", vec4(1), c); // multiplied by the recoloured vertex colours
    WriteMaterial("CharacterBodyPlayer", Hex("#2f6bff"), c);
    WriteMaterial("CharacterBodyEnemy", Hex("#f0413c"), c);
    WriteMaterial("CharacterBodyNeutral", Hex("#9b9ea6"), c);
    WriteMaterial("CharacterSkin", Hex("#ffc9a0"), c);
    c.cullBack = false; // the hair and details are open shells, seen from inside at times
    WriteMaterial("CharacterDetail", Hex("#3b3046"), c);
    MaterialSpec w;
    w.specColor = vec4(0.7f, 0.7f, 0.75f, 0.85f);
    w.cullBack = true;
    WriteMaterial("Weapon", vec4(1), w);
}

} // namespace

Json RigObject(const std::string& name, const BoneDecorator& decorate) {
    int nextId = kFirstBoneId;
    std::vector<int> boneIds(kBoneCount);
    for (int i = 0; i < kBoneCount; ++i) boneIds[i] = nextId++;
    auto boneEntry = [&](auto&& self, int bone) -> Json {
        Json e;
        e["id"] = boneIds[bone];
        e["name"] = RigBones()[bone].name;
        e["position"] = J(RigLocal(bone));
        Json children = Json::array();
        for (int c = 0; c < kBoneCount; ++c)
            if (RigBones()[c].parent == bone) children.push_back(self(self, c));
        if (bone == kLeftHand || bone == kRightHand) {
            const char* side = bone == kLeftHand ? "Left" : "Right";
            Json pistol;
            pistol["id"] = nextId++;
            pistol["name"] = std::string(side) + "Pistol";
            pistol["components"] = Json::array({
                {{"type", "MeshFilter"}, {"fields", {{"mesh", "meshes/Pistol.mesh.json"}}}},
                {{"type", "MeshRenderer"},
                 {"fields", {{"materials", Json::array({"materials/Weapon.material.json"})}}}},
            });
            Json muzzle;
            muzzle["id"] = nextId++;
            muzzle["name"] = std::string(side) + "Muzzle";
            muzzle["position"] = J(vec3(0, -0.235f, 0.04f));
            muzzle["rotation"] = J(vec3(90, 0, 0)); // +Z along the barrel
            pistol["children"] = Json::array({muzzle});
            children.push_back(pistol);
        }
        if (!children.empty()) e["children"] = children;
        if (decorate) decorate(bone, e);
        return e;
    };
    Json bones = Json::array();
    for (int i = 0; i < kBoneCount; ++i) bones.push_back({{"ref", boneIds[i]}});

    Json body;
    body["id"] = kBodyId;
    body["name"] = "Body";
    body["components"] = Json::array(
        {{{"type", "SkinnedMeshRenderer"},
          {"fields",
           {{"mesh", "meshes/Character.mesh.json"},
            {"materials", Json::array({"materials/CharacterBody.material.json", "materials/CharacterSkin.material.json",
                                       "materials/CharacterDetail.material.json"})},
            {"bones", bones},
            {"rootBone", {{"ref", boneIds[kHips]}}},
            {"contactShadow", true}}}}});
    Json root;
    root["id"] = kRigRootId;
    root["name"] = name;
    root["components"] = Json::array(
        {{{"type", "Animator"},
          {"fields",
           {{"controller", "animation/Character.controller.json"}, {"applyRootMotion", true}, {"speed", 1}}}}});
    root["children"] = Json::array({body, boneEntry(boneEntry, kHips)});
    return root;
}

namespace {
/// content/templates/CharacterRig.json: root with the animator, the skinned body, the bone
/// hierarchy and a pistol with a muzzle point in each hand.
void WriteRigTemplate() { WriteJson("templates/CharacterRig.json", Json{{"root", RigObject("CharacterRig", {})}}); }

} // namespace

void WriteCharacter() {
    WriteCharacterMesh();
    WritePistolMesh();
    WriteCharacterMaterials();
    WriteRigTemplate();
}

} // namespace contentgen
