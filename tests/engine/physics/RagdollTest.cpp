// A character's bones as a ragdoll: kinematic and collider-less while animated; switched on, it
// falls and comes to rest on the ground; switched back, it holds still.
#include "Scene.h"

using namespace engine;

namespace {
// Bones get a layer of their own, so a query masked to the character's layer does not return its
// limbs.
constexpr int kRagdollLayer = 12;

struct Ragdoll {
    // Both lists follow the order of the Bone calls, so index 0 is the hips and 1 the chest. The
    // pointers do not own anything: the components belong to the scene objects.
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;

    // The position is given in world space and set before parenting, so the parent bone has to be
    // built first. The returned transform serves as the parent of later bones.
    Transform& Bone(const std::string& name, Transform* parent, const Vec3& at, float radius, float height) {
        auto& o = test::Object(name, at, kRagdollLayer);
        if (parent) o.GetTransform().SetParent(parent);
        auto& c = o.AddComponent<CapsuleCollider>();
        c.SetRadius(radius);
        c.SetHeight(height);
        c.SetCenter({0, -height / 2, 0}); // bones hang down from their joint
        // Together with the kinematic body below, this is the same state that Switch(false)
        // produces, so a new ragdoll starts out animated.
        c.SetEnabled(false);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetKinematic(true);
        bodies.push_back(&rb);
        colliders.push_back(&c);
        return o.GetTransform();
    }

    template <class J> J& Join(Transform& bone, Transform& parent) {
        auto& j = bone.Owner().AddComponent<J>();
        // The joint sits on the child bone and points at the parent's body. Both bones must come
        // from Bone, which gives each its Rigidbody.
        j.connectedBody = parent.Owner().GetComponent<Rigidbody>();
        j.axis = {1, 0, 0};
        return j;
    }

    // The two flags are opposite: when on, the colliders are enabled and the bodies stop being
    // kinematic. Both lists must change together, or bodies would fall without shapes.
    void Switch(bool on) {
        for (auto* c : colliders) c->SetEnabled(on);
        for (auto* b : bodies) b->SetKinematic(!on);
    }
};

Ragdoll Build(SceneObject& root) {
    Ragdoll r;
    Transform& hips = r.Bone("Hips", &root.GetTransform(), {0, 1.0f, 0}, 0.15f, 0.3f);
    // The hips and chest start 0.6 apart, so the test's bound of 0.7 allows the joint about 0.1 of
    // give.
    Transform& chest = r.Bone("Chest", &hips, {0, 1.6f, 0}, 0.15f, 0.5f);
    Transform& legL = r.Bone("LegL", &hips, {-0.15f, 0.9f, 0}, 0.08f, 0.9f);
    Transform& legR = r.Bone("LegR", &hips, {0.15f, 0.9f, 0}, 0.08f, 0.9f);
    r.Join<ConeTwistJoint>(chest, hips);
    for (Transform* leg : {&legL, &legR}) {
        auto& knee = r.Join<HingeJoint>(*leg, hips);
        knee.useLimits = true;
        // The limits are uneven around the starting pose, so a leg can swing much further one way
        // than the other.
        knee.minAngle = -90;
        knee.maxAngle = 30;
    }
    return r;
}
} // namespace

TEST(Ragdoll, FallsUnderGravityAndSettlesOnTheGroundThenHoldsStillWhenSwitchedBack) {
    test::Floor();
    auto& enemy = test::Object("Enemy", {0, 0, 0});
    Ragdoll r = Build(enemy);
    test::Steps(10);
    // Animated: kinematic bodies stay where their transforms are.
    EXPECT_NEAR(r.bodies[0]->GetTransform().Position().y, 1.0f, 1e-5f);

    r.Switch(true);
    test::Steps(1);
    EXPECT_LT(r.bodies[0]->Velocity().y, 0.0f);
    test::Steps(400); // eight seconds
    for (auto* b : r.bodies) {
        SCOPED_TRACE(b->Owner().Name());
        // The centre of mass is used because a bone's transform lies at its joint, at one end of
        // the capsule, and says little about where the body rests.
        Vec3 c = b->WorldCenterOfMass();
        EXPECT_LT(c.y, 0.4f); // lying down
        EXPECT_GT(c.y, 0.0f); // on the floor, not through it
        EXPECT_LT(glm::length(b->Velocity()), 0.1f);
    }
    // The joints kept the bones together: the chest stays next to the hips.
    EXPECT_LT(glm::distance(r.bodies[0]->GetTransform().Position(), r.bodies[1]->GetTransform().Position()), 0.7f);

    r.Switch(false);
    // The positions are recorded after switching back but before stepping, so any drift from
    // leftover velocity or gravity would show.
    std::vector<Vec3> held;
    for (auto* b : r.bodies) held.push_back(b->GetTransform().Position());
    test::Steps(50);
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_LT(glm::distance(held[i], r.bodies[i]->GetTransform().Position()), 1e-5f);
}

TEST(Ragdoll, BoneCollidersOffTheQueryLayersAreNotFound) {
    auto& enemy = test::Object("Enemy", {0, 0, 0}, 8);
    Ragdoll r = Build(enemy);
    // The colliders start disabled; without this both queries would be empty and the layer check
    // would prove nothing. The root on layer 8 has no collider, so the four hits are the four
    // bones.
    r.Switch(true);
    LayerMask enemies{1u << 8};
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 2, enemies).empty());
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 0}, 2, LayerMask{1u << kRagdollLayer}).size(), 4u);
}

TEST(Ragdoll, JointWithoutABodyOnItsObjectIsLoggedOnce) {
    LogCapture log;
    auto& o = test::Object("Loose", {0, 0, 0});
    o.AddComponent<HingeJoint>();
    // The joint stays without a body through all three steps, so a warning repeated each step
    // would be counted more than once.
    test::Steps(3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Joint on 'Loose' needs an active rigid body"), 1);
}
