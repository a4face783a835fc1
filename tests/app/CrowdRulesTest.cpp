// The content check's crowd rules on small scenes built in code (dormant, as the check builds
// them): crowds per level, a member's parts, bystanders at the finish, and what the searches find.
#include "app/posse/CrowdRules.h"

#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAimer.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"
#include "Runtime/CharacterSystem/PlayerConnector.h"
#include "Runtime/LevelSystem/FinishTrigger.h"
#include "Runtime/MeshUtility/SkinnedMeshRecolorable.h"

#include "engine/animation/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Ostrane::Runtime;
using engine::SceneObject;

namespace {

// Builds small dormant scenes, runs posse::CheckCrowdRules over them and compares the exact
// problem texts. The fixture's Make collects each object it creates in `objects`; Gunman and Crowd
// build on Make, so their objects reach the check without further registration. Check hands that
// list to the rules and turns the problems into strings, so the expectations pin wording and order
// as well as number. The destructor takes the scene down through its roots.
constexpr int kEnemyLayer = 9;
constexpr const char* kMember = "Ostrane.Runtime.CharacterSystem.CharacterAnimator";

struct CrowdRules : ::testing::Test {
    std::vector<SceneObject*> objects;

    // The problem texts print the layer by name, so the name must be set before a check that
    // expects 'Enemy' in them.
    CrowdRules() { engine::Layers::SetLayerName(kEnemyLayer, "Enemy"); }
    ~CrowdRules() override {
        // Roots first, then destroy: destroying a root frees its children, which must not be read after.
        std::vector<SceneObject*> roots;
        for (SceneObject* o : objects)
            if (!o->GetTransform().Parent()) roots.push_back(o);
        for (SceneObject* root : roots) engine::World::Get().DestroyDormant(*root);
    }

    // Anchors and bones come through here too, so the check sees them. A parent must also come
    // from Make: the destructor looks for roots in `objects` only, and a root missing there would
    // be left behind with its children.
    SceneObject& Make(const char* name, SceneObject* parent = nullptr) {
        SceneObject& o = SceneObject::CreateDormant(name);
        if (parent) o.GetTransform().SetParent(&parent->GetTransform(), false);
        objects.push_back(&o);
        return o;
    }

    /// A gunman with every part a member needs; its hips carry a ragdoll bone with a collider.
    CharacterSystem::CharacterAnimator& Gunman(const char* name, SceneObject* parent = nullptr) {
        SceneObject& o = Make(name, parent);
        auto& m = o.AddComponent<CharacterSystem::CharacterAnimator>();
        m.animator = &o.AddComponent<engine::Animator>();
        m.characterController = &o.AddComponent<engine::CharacterController>();
        m.navMeshAgent = &o.AddComponent<engine::NavMeshAgent>();
        m.recolorable = &o.AddComponent<MeshUtility::SkinnedMeshRecolorable>();
        m.playerConnector = &o.AddComponent<CharacterSystem::PlayerConnector>();
        // Looping over the addresses of the fields gives each of the five its own child object, so
        // a test can clear one without touching the others.
        for (auto* anchor : {&m.lookAtSelf, &m.lookAt, &m.lookAtParent, &m.cameraFollowAnchor, &m.cameraAimAnchor})
            *anchor = &Make("Anchor", &o).GetTransform();
        SceneObject& hips = Make("Hips", &o);
        m.hips = &hips.GetTransform();
        // The spine is the hips' first child; the aimer test reaches it with GetChild(0).
        Make("Spine", &hips).AddComponent<engine::CapsuleCollider>();
        return m;
    }

    // Links both ways, the crowd's list and each member's `character`, because the rules compare
    // the two. The order of `members` matters: the first one is held to the camera rule.
    CharacterSystem::Character& Crowd(std::vector<CharacterSystem::CharacterAnimator*> members) {
        auto& crowd = Make("Crowd").AddComponent<CharacterSystem::Character>();
        for (auto* m : members) {
            crowd.characterAnimators.push_back(m);
            m->character = &crowd;
        }
        return crowd;
    }

    std::vector<std::string> Check(bool isLevel = true) {
        posse::ContentProblems problems;
        posse::CheckCrowdRules("scenes/L.json", objects, isLevel, problems);
        std::vector<std::string> lines;
        for (const auto& p : problems) lines.push_back(p.Text());
        return lines;
    }
};

// One scene grows from no crowd to one to two. With none there is no object to name, so the text
// shows "-"; with two, a single problem is expected, not one for each crowd.
TEST_F(CrowdRules, ALevelHoldsExactlyOneCrowd) {
    EXPECT_EQ(Check(), std::vector<std::string>{"scenes/L.json: -: Ostrane.Runtime.CharacterSystem.Character: a level "
                                                "holds exactly one crowd; this one holds 0"});
    EXPECT_TRUE(Check(false).empty()); // not a level: no crowd needed
    Crowd({&Gunman("Main")});
    EXPECT_TRUE(Check().empty());
    Crowd({&Gunman("Other")});
    EXPECT_EQ(Check(), std::vector<std::string>{"scenes/L.json: Crowd: Ostrane.Runtime.CharacterSystem.Character: a "
                                                "level holds exactly one crowd; this one holds 2"});
}

// Four fields are cleared but three problems are expected, since the second member may lack its
// camera anchor.
TEST_F(CrowdRules, AMemberNeedsItsPartsItsCrowdAndTheFirstOneTheCameraAnchors) {
    auto& main = Gunman("Main");
    auto& second = Gunman("Second");
    auto& crowd = Crowd({&main, &second});
    // The NavMeshAgent component stays on the object; the unset reference alone is the problem.
    main.navMeshAgent = nullptr;
    main.cameraAimAnchor = nullptr;
    second.cameraAimAnchor = nullptr; // only the first member carries the camera
    second.character = nullptr;
    (void)crowd;
    EXPECT_EQ(Check(),
              (std::vector<std::string>{
                  fmt::format("scenes/L.json: Main: {}.navMeshAgent: not set; a crowd member needs it", kMember),
                  fmt::format("scenes/L.json: Main: {}.cameraAimAnchor: not set; the crowd's first member "
                              "carries the gameplay camera",
                              kMember),
                  fmt::format("scenes/L.json: Second: {}.character: does not name the crowd 'Crowd' that lists it",
                              kMember)}));
}

// On the z axis the sphere around 50 with radius 2.5 covers 47.5 to 52.5. The bystander at 45 is 5
// m away and passes; the one at 48 is 2 m away and is reported.
TEST_F(CrowdRules, NoBystanderWaitsInsideAFinishSphere) {
    Crowd({&Gunman("Main")});
    SceneObject& finish = Make("Finish");
    finish.GetTransform().SetLocalPosition({0, 0, 50});
    finish.AddComponent<LevelSystem::FinishTrigger>().radius = 2.5f;
    for (float z : {45.0f, 48.0f}) {
        // These gunmen are listed by no crowd and their `character` is unset, yet no member
        // problem is expected for them.
        SceneObject& bystander = Gunman("Bystander").Owner();
        bystander.SetTag("Neutral");
        bystander.GetTransform().SetLocalPosition({0, 0, z});
    }
    EXPECT_EQ(Check(),
              std::vector<std::string>{
                  "scenes/L.json: Bystander: tag: a bystander inside the finish sphere of 'Finish' (radius 2.5)"});
}

TEST_F(CrowdRules, WhatTheAimerSearchesIsDamageableAndHoldsNoRagdoll) {
    auto& main = Gunman("Main");
    auto& crowd = Crowd({&main});
    // The mask has one bit for each layer, so 1 << 9 selects layer 9 alone. The aimer sits on the
    // crowd's object, which is why the texts say "Crowd's".
    crowd.Owner().AddComponent<CharacterSystem::CharacterAimer>().enemyMask = engine::LayerMask{1u << kEnemyLayer};
    Make("Crate").AddComponent<engine::BoxCollider>(); // Default layer: not searched
    SceneObject& wall = Make("Wall");
    wall.SetLayer(kEnemyLayer);
    wall.AddComponent<engine::BoxCollider>();
    // Only the spine moves to the searched layer. Its collider gets the ragdoll text, while the
    // wall's, outside a ragdoll, gets the one about the missing damageable.
    main.hips->GetChild(0)->Owner().SetLayer(kEnemyLayer);
    EXPECT_EQ(Check(),
              (std::vector<std::string>{
                  "scenes/L.json: Main/Hips/Spine: CapsuleCollider: a ragdoll collider on layer 'Enemy', which "
                  "Crowd's Ostrane.Runtime.CharacterSystem.CharacterAimer.enemyMask searches",
                  "scenes/L.json: Wall: BoxCollider: on layer 'Enemy', which Crowd's "
                  "Ostrane.Runtime.CharacterSystem.CharacterAimer.enemyMask searches, without a damageable"}));
}

} // namespace
