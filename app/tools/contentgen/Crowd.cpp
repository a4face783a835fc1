// The player's crowd: templates/Gunman.json, one complete gunman (a crowd member or, placed on its
// own, a grey bystander), and templates/Crowd.json, the crowd root with its first members.
//
// A gunman is the character rig with a capsule controller moved by root motion, a steering-only
// navigation agent, recolouring, a weapon, a recruiting volume on a layer of its own, camera and
// look-at anchors, the follow point with its pivot, and a ragdoll of kinematic bodies on the bones.
#include "Crowd.h"
#include "Combat.h"
#include "Rig.h"

namespace contentgen {
namespace {

// These type names are used twice: WriteGunman creates the components with them and CrowdMember's
// overrides find them by the same string, so both uses must match.
constexpr const char* kAnimator = "Ostrane.Runtime.CharacterSystem.CharacterAnimator";
constexpr const char* kWeapon = "Ostrane.Runtime.WeaponSystem.DualWeapon";
// Ids are assigned by hand and must stay unique within the gunman template, beyond the ones
// RigObject uses. The six here end at kFreeId + 5, clear of the bullets that start at kFreeId +
// 10.
constexpr int kConnectorId = kFreeId, kLookAtSelfId = kFreeId + 1, kCameraFollowId = kFreeId + 2,
              kCameraAimId = kFreeId + 3, kPivotId = kFreeId + 4, kFollowId = kFreeId + 5;
// Bullets take four ids each from kFirstBulletId: the template first, then the pool. A shot every
// 0.28 s and at most 0.63 s of flight keep three in the air; the fourth is slack.
constexpr int kFirstBulletId = kFreeId + 10, kPooledBullets = 4;

// A reference names an object, not a component. The same kRigRootId therefore serves the animator,
// characterController and navMeshAgent fields alike.
Json Ref(int id) { return {{"ref", id}}; }

// Kinematic bodies ignore gravity and joint forces, so the animation keeps control of the bones
// for as long as the flag is set.
Json Body(float mass) {
    return {{"type", "Rigidbody"},
            {"fields", {{"mass", mass}, {"isKinematic", true}, {"drag", 0.05}, {"angularDrag", 0.3}}}};
}
Json Capsule(vec3 center, float radius, float height) {
    return {{"type", "CapsuleCollider"},
            {"fields", {{"center", J(center)}, {"radius", R(radius)}, {"height", R(height)}, {"axis", 1}}}};
}
// Both swing limits get the same value, which makes the cone round. The parent bone given here
// must be one that RagdollBone gives a Rigidbody, or the joint has no body to connect to.
Json ConeTwist(int parentBone, float swing, float twist) {
    return {{"type", "ConeTwistJoint"},
            {"fields",
             {{"connectedBody", Ref(BoneId(parentBone))},
              {"axis", J(vec3(0, 1, 0))},
              {"swingAxis", J(vec3(1, 0, 0))},
              {"swing1Limit", swing},
              {"swing2Limit", swing},
              {"twistLimit", twist}}}};
}
// The hinge turns about the bone's X axis only. Limits with zero at one end let the limb bend one
// way from its rest pose and stop it from bending backwards.
Json Hinge(int parentBone, float minAngle, float maxAngle) {
    return {{"type", "HingeJoint"},
            {"fields",
             {{"connectedBody", Ref(BoneId(parentBone))},
              {"axis", J(vec3(1, 0, 0))},
              {"useLimits", true},
              {"minAngle", minAngle},
              {"maxAngle", maxAngle}}}};
}

} // namespace

/// The ragdoll: colliders and kinematic bodies on the main bones, joined to their parents.
void RagdollBone(int bone, Json& e) {
    // RigObject calls this once the entry's children are attached. The layer is set on the bone
    // entry alone, so a pistol below it keeps its own, and components already present are kept.
    // Bones that never reach this helper also keep their layer.
    auto add = [&](std::initializer_list<Json> parts) {
        e["layer"] = "Ragdoll";
        if (!e.contains("components")) e["components"] = Json::array();
        for (const Json& p : parts) e["components"].push_back(p);
    };
    // Spine, neck, hands and feet have no case and get no body. Joints therefore skip over them:
    // the chest connects to the hips and the head to the chest.
    switch (bone) {
    case kHips:
        add({{{"type", "BoxCollider"},
              {"fields", {{"center", J(vec3(0, 0.02f, 0))}, {"size", J(vec3(0.32f, 0.2f, 0.2f))}}}},
             Body(10)});
        break;
    case kChest:
        add({{{"type", "BoxCollider"},
              {"fields", {{"center", J(vec3(0, 0.06f, 0))}, {"size", J(vec3(0.36f, 0.34f, 0.22f))}}}},
             Body(10),
             ConeTwist(kHips, 25, 15)});
        break;
    case kHead:
        add({{{"type", "SphereCollider"}, {"fields", {{"center", J(vec3(0, 0.17f, 0))}, {"radius", 0.16}}}},
             Body(4),
             ConeTwist(kChest, 30, 25)});
        break;
    case kLeftUpperArm:
    case kRightUpperArm: add({Capsule(vec3(0, -0.13f, 0), 0.06f, 0.32f), Body(2), ConeTwist(kChest, 60, 30)}); break;
    // bone - 1 relies on the order of the bone constants: each lower arm must directly follow the
    // upper arm of its side. Reordering them would hinge the forearm to the wrong body.
    case kLeftLowerArm:
    case kRightLowerArm: add({Capsule(vec3(0, -0.12f, 0), 0.05f, 0.3f), Body(1.5f), Hinge(bone - 1, -110, 0)}); break;
    case kLeftUpperLeg:
    case kRightUpperLeg: add({Capsule(vec3(0, -0.2f, 0), 0.08f, 0.44f), Body(5), ConeTwist(kHips, 45, 15)}); break;
    // The same bone - 1 rule holds for the legs. The knee's range, 0 to 120, lies on the opposite
    // side of zero from the elbow's -110 to 0, because the two joints fold in opposite directions.
    case kLeftLowerLeg:
    case kRightLowerLeg: add({Capsule(vec3(0, -0.2f, 0), 0.07f, 0.46f), Body(4), Hinge(bone - 1, 0, 120)}); break;
    default: break;
    }
}

namespace {

Json Point(int id, const char* name, vec3 position) { return {{"id", id}, {"name", name}, {"position", J(position)}}; }

void WriteGunman() {
    // RigObject leaves applyRootMotion on and the gunman keeps it, unlike the enemies, which
    // switch it off.
    Json root = RigObject("Gunman", RagdollBone);
    root["tag"] = "Player";
    root["layer"] = "Player";
    // This is a copy. Nothing pushed to it reaches the gunman until it is assigned back to the
    // root below.
    Json c = root["components"];
    AddCharacterBody(c, {4.2, 40, 720}, PlayerBlue());
    // No character is set here, because the template does not know its crowd; CrowdMember adds it.
    // The lookAt fields point at the gunman's own pivot, which a bystander keeps and a crowd
    // member has replaced.
    c.push_back({{"type", kAnimator},
                 {"fields",
                  {{"attackTransition", 0.05},
                   {"cameraFollowAnchor", Ref(kCameraFollowId)},
                   {"cameraAimAnchor", Ref(kCameraAimId)},
                   {"lookAtSelf", Ref(kLookAtSelfId)},
                   {"lookAt", Ref(kFollowId)},
                   {"lookAtParent", Ref(kPivotId)},
                   {"neutralColor", J(Hex("#9b9ea6"))},
                   {"playerColor", J(PlayerBlue())},
                   {"hips", Ref(BoneId(kHips))},
                   {"animator", Ref(kRigRootId)},
                   {"characterController", Ref(kRigRootId)},
                   {"navMeshAgent", Ref(kRigRootId)},
                   {"recolorable", Ref(kRigRootId)},
                   {"playerConnector", Ref(kConnectorId)}}}});
    // The step of four leaves room for each bullet's three particle objects. With i from 1 to 4
    // the pool holds kFreeId + 14, + 18, + 22 and + 26, and the last bullet ends at kFreeId + 29.
    // The loop that creates the bullets below must use the same formula.
    Json pool = Json::array();
    for (int i = 1; i <= kPooledBullets; ++i) pool.push_back(Ref(kFirstBulletId + 4 * i));
    // The template bullet is passed as bulletPrefab and stays out of the pool.
    c.push_back({{"type", kWeapon},
                 {"fields",
                  {{"characterAnimator", Ref(kRigRootId)},
                   {"left", Ref(kLeftMuzzleId)},
                   {"right", Ref(kRightMuzzleId)},
                   {"bulletPrefab", Ref(kFirstBulletId)},
                   {"pool", pool},
                   {"shootVibration", Json::array({0, 12})}}}});
    root["components"] = c;

    // The trigger reaches 0.6 m to each side, twice the radius of the character controller, and
    // spans heights from 0.3 to 1.5 m.
    Json connector = Point(kConnectorId, "Connector", vec3(0));
    connector["layer"] = "Connector";
    connector["components"] =
        Json::array({{{"type", "SphereCollider"},
                      {"fields", {{"isTrigger", true}, {"center", J(vec3(0, 0.9f, 0))}, {"radius", 0.6}}}},
                     {{"type", "Ostrane.Runtime.CharacterSystem.PlayerConnector"},
                      {"fields", {{"characterAnimator", Ref(kRigRootId)}, {"collider", Ref(kConnectorId)}}}}});
    // The names Pivot and Follow are part of the contract: CrowdMember finds these objects by the
    // path "Pivot/Follow". Follow sits 4 m ahead of the pivot, so turning the pivot swings it
    // round on a circle of that radius.
    Json pivot = Point(kPivotId, "Pivot", vec3(0));
    pivot["children"] = Json::array({Point(kFollowId, "Follow", vec3(0, 0, 4))});
    for (const Json& child :
         {connector, Point(kLookAtSelfId, "LookAtSelf", vec3(0, 1.25f, 0)),
          Point(kCameraFollowId, "CameraFollow", vec3(0)), Point(kCameraAimId, "CameraAim", vec3(0, 1, 4)), pivot})
        root["children"].push_back(child);
    root["children"].push_back(PlayerBullet(kFirstBulletId, "BulletTemplate"));
    for (int i = 1; i <= kPooledBullets; ++i)
        root["children"].push_back(PlayerBullet(kFirstBulletId + 4 * i, "Bullet"));
    WriteJson("templates/Gunman.json", Json{{"root", root}});
}

} // namespace

// Shared by gunmen and enemies. The components refer to kBodyId, so the array must belong to an
// object built by RigObject. The capsule's centre is half its height, which stands it on the
// root's origin.
void AddCharacterBody(Json& c, AgentSpec agent, vec4 clothes) {
    c.push_back({{"type", "CharacterController"},
                 {"fields",
                  {{"center", J(vec3(0, 0.9f, 0))},
                   {"radius", 0.3},
                   {"height", 1.8},
                   {"stepOffset", 0.3},
                   {"skinWidth", 0.04}}}});
    // With both updates off the agent only works out the steering. Switched on, it would compete
    // with the root motion or the capsule controller for the same transform.
    c.push_back({{"type", "NavMeshAgent"},
                 {"fields",
                  {{"speed", agent.speed},
                   {"acceleration", agent.acceleration},
                   {"angularSpeed", agent.angularSpeed},
                   {"radius", 0.35},
                   {"height", 1.8},
                   {"stoppingDistance", 0},
                   {"updatePosition", false},
                   {"updateRotation", false}}}});
    c.push_back({{"type", "Ostrane.Runtime.MeshUtility.SkinnedMeshRecolorable"},
                 {"fields",
                  {{"renderer", Ref(kBodyId)},
                   {"originMesh", "meshes/Character.mesh.json"},
                   {"colors", TeamColors(clothes)}}}});
}

// The CharacterBodyPlayer material repeats this colour as its own literal, so change both
// together.
vec4 PlayerBlue() { return Hex("#2f6bff"); }

// The entries follow the submesh order of the character mesh: clothes, skin, details. Skin and
// details stay white because the colour multiplies the material, which already holds theirs. The
// specular values repeat those in WriteCharacterMesh.
Json TeamColors(vec4 clothes) {
    return Json::array({{{"baseColor", J(clothes)}, {"specularColor", J(vec4(0.22f, 0.22f, 0.22f, 0.3f))}},
                        {{"baseColor", J(vec4(1))}, {"specularColor", J(vec4(0.18f, 0.16f, 0.15f, 0.35f))}},
                        {{"baseColor", J(vec4(1))}, {"specularColor", J(vec4(0.35f, 0.35f, 0.35f, 0.6f))}}});
}

// Each member, the main one included, looks at the follow point of mainId, so the whole crowd
// shares one target. That point lives inside another template instance, hence a reference with a
// path instead of a plain id.
Json CrowdMember(int id, int mainId, int crowdId, vec3 position) {
    Json m = {{"id", id}, {"template", "templates/Gunman.json"}, {"name", "Member"}, {"position", J(position)}};
    m["overrides"] = Json::array({{{"component", kAnimator},
                                   {"fields",
                                    {{"character", Ref(crowdId)},
                                     {"lookAt", {{"ref", mainId}, {"path", "Pivot/Follow"}}},
                                     {"lookAtParent", {{"ref", mainId}, {"path", "Pivot"}}}}}},
                                  {{"component", kWeapon}, {"fields", {{"character", Ref(crowdId)}}}}});
    return m;
}

// Without overrides the gunman belongs to no crowd and looks at its own follow point. The tag
// replaces the template's "Player".
Json Bystander(int id, vec3 position, float yaw) {
    return {{"id", id},
            {"template", "templates/Gunman.json"},
            {"name", "Bystander"},
            {"tag", "Neutral"},
            {"position", J(position)},
            {"rotation", J(vec3(0, yaw, 0))}};
}

// Ids in this template are fixed by hand: 1 is the root, 2 to 4 the health bar and its strips, 5
// the aim marker, and 10 to 12 the members.
void WriteCrowdTemplates() {
    WriteGunman();
    // The crowd root: it follows member 0 on a layer nothing collides with or searches, so its own
    // controller never pushes the members.
    Json root = {{"id", 1}, {"name", "Crowd"}, {"layer", "CrowdRoot"}, {"position", J(vec3(0))}};
    // A wedge with the main member in front. Neighbours start about 1.2 m apart (0.8 sideways, 0.9
    // back), well over the 0.6 m that two controller radii take up.
    const vec3 start[] = {{0, 0, 0}, {-0.8f, 0, -0.9f}, {0.8f, 0, -0.9f}};
    Json members = Json::array(), refs = Json::array();
    // The first id equals the mainId passed to every member, so member 0 refers to itself. The
    // references keep the same order, with the main member first.
    for (int i = 0; i < 3; ++i) {
        members.push_back(CrowdMember(10 + i, 10, 1, start[i]));
        refs.push_back(Ref(10 + i));
    }
    members[0]["name"] = "Main";
    // The health bar floats over the crowd and faces the camera: a dark ground and the value strip.
    auto sprite = [](int id, const char* name, const char* color, vec2 size, int order) {
        // The colour is passed on as a string, so an eighth-digit form such as "#1d2340cc" keeps
        // its last pair, which Hex would drop.
        return Json{{"id", id},
                    {"name", name},
                    {"components", Json::array({{{"type", "SpriteRenderer"},
                                                 {"fields",
                                                  {{"sprite", "sprites/WhiteSquare.sprite.json"},
                                                   {"drawMode", "Sliced"},
                                                   {"size", J(size)},
                                                   {"color", color},
                                                   {"sortingOrder", order}}}}})}};
    };
    Json bar = {{"id", 2}, {"name", "HealthBar"}, {"position", J(vec3(0, 2.5f, 0))}};
    bar["components"] = Json::array({{{"type", "Ostrane.Runtime.MeshUtility.BillboardController"}},
                                     {{"type", "Ostrane.Runtime.IntefaceSystem.HealthBarController"},
                                      {"fields",
                                       {{"maxLength", 0.5},
                                        {"background", Ref(3)},
                                        {"value", Ref(4)},
                                        {"showDelay", 2.5},
                                        {"character", Ref(1)}}}}});
    // Both strips lie at the same place, so the sorting order alone puts the value on top. The
    // ground shows as a rim of 0.05 at the ends and 0.04 above and below.
    bar["children"] = Json::array({sprite(3, "Background", "#1d2340cc", vec2(1.6f, 0.22f), 0),
                                   sprite(4, "Value", "#5ee07a", vec2(1.5f, 0.14f), 1)});
    members.push_back(bar);
    // The aim marker: authored but not wired to any target event, and quiet until asked to play.
    Json marker = {{"id", 5}, {"name", "AimMarker"}, {"position", J(vec3(0, 0.05f, 0))}};
    // At 10 particles a second living at most 0.7 s, about 7 exist at once, well within the limit
    // of 16.
    marker["components"] =
        Json::array({{{"type", "ParticleSystem"},
                      {"fields",
                       {{"main",
                         {{"playOnAwake", false},
                          {"looping", true},
                          {"duration", 1},
                          {"startLifetime", {{"mode", "TwoConstants"}, {"constantMin", 0.5}, {"constantMax", 0.7}}},
                          {"startSpeed", {{"mode", "TwoConstants"}, {"constantMin", 0}, {"constantMax", 0.2}}},
                          {"startSize", {{"mode", "TwoConstants"}, {"constantMin", 0.3}, {"constantMax", 0.45}}},
                          {"startColor", {{"mode", "Color"}, {"colorMax", "#ff5fa2"}}},
                          {"maxParticles", 16}}},
                        {"emission", {{"rateOverTime", {{"constantMin", 10}, {"constantMax", 10}}}}},
                        {"material", "materials/ParticleGlow.material.json"}}}},
                     {{"type", "Ostrane.Runtime.IntefaceSystem.AimController"},
                      {"fields", {{"character", Ref(1)}, {"particleSystem", Ref(5)}}}}});
    members.push_back(marker);
    // The references to 1 all mean this root. Only the gunmen are listed as characterAnimators,
    // although the health bar and the marker are children too. The aimer's radius of 9 stays below
    // the player bullet's range of 10, and its mask names the layer that enemies and barrels are
    // on.
    root["components"] = Json::array(
        {{{"type", "CharacterController"},
          {"fields", {{"center", J(vec3(0, 0.9f, 0))}, {"radius", 0.3}, {"height", 1.8}}}},
         {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}, {"useGravity", false}}}},
         {{"type", "Ostrane.Runtime.CharacterSystem.Character"},
          {"fields",
           {{"characterAnimators", refs},
            {"characterAimer", Ref(1)},
            {"rigidbody", Ref(1)},
            {"characterController", Ref(1)}}}},
         {{"type", "Ostrane.Runtime.CharacterSystem.CharacterAimer"},
          {"fields", {{"radius", 9}, {"enemyMask", Json::array({"Enemy"})}, {"character", Ref(1)}}}},
         {{"type", "Ostrane.Runtime.CharacterSystem.CharacterKeyboardInput"}, {"fields", {{"character", Ref(1)}}}}});
    root["children"] = members;
    WriteJson("templates/Crowd.json", Json{{"root", root}});
}

} // namespace contentgen
