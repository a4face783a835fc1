/*
 * Pins down the conventions of the transform math: angles in degrees, forward along +Z, right
 * along +X, and rotations applied in the order Z, X, Y. Each test poses one or two objects and
 * compares the result with hand-worked vectors or with a product of quaternions or matrices, in
 * which the right-hand factor acts first. Comparisons allow a small tolerance because the values
 * pass through float trigonometry.
 */
#include "engine/core/Core.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(TransformMath, YawTurnsForwardTowardRight) {
    auto& t = SceneObject::Create("T").GetTransform();
    // A positive yaw of 90 turns +Z onto +X and +X onto -Z, which fixes the sign and handedness of
    // rotations about Y.
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Right(), {0, 0, -1});
    ExpectNear(t.Up(), {0, 1, 0});
}

TEST(TransformMath, EulerRoundTripsInZXYOrder) {
    struct Case {
        Vec3 euler;
    };
    // Angles come back within 0 to 360, so 350 must return as 350 and not as -10.
    for (Case c : {Case{{10, 20, 30}}, Case{{0, 270, 0}}, Case{{45, 0, 80}}, Case{{350, 10, 5}}}) {
        Quat q = math::Euler(c.euler);
        ExpectNear(math::ToEuler(q), c.euler, 1e-2f);
        // Z first, then X, then Y.
        Quat manual = math::AngleAxis(c.euler.y, {0, 1, 0}) * math::AngleAxis(c.euler.x, {1, 0, 0}) *
                      math::AngleAxis(c.euler.z, {0, 0, 1});
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1 instead of the components.
        EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-5f);
    }
}

TEST(TransformMath, LookAtWithUpAndZeroDirectionGivesIdentity) {
    auto& t = SceneObject::Create("T").GetTransform();
    t.SetPosition({0, 0, 0});
    t.LookAt(Vec3(0, 0, -5));
    ExpectNear(t.Forward(), {0, 0, -1});
    // With the target at the object's own position there is no direction to face. The rotation
    // goes back to identity; the earlier -Z facing is not kept.
    t.LookAt(Vec3(0, 0, 0)); // zero direction
    ExpectNear(t.Forward(), {0, 0, 1});
    EXPECT_EQ(math::LookRotation(Vec3(0)), Quat(1, 0, 0, 0));
    EXPECT_EQ(math::FromToRotation(Vec3(0), Vec3(1, 0, 0)), Quat(1, 0, 0, 0));
}

TEST(TransformMath, RotateInSelfAndWorldFrames) {
    auto& p = SceneObject::Create("P").GetTransform();
    p.SetEulerAngles({0, 0, 90});
    auto& c = SceneObject::Create("C").GetTransform();
    // Passing false lets the child take on the parent's roll. If it kept its world pose instead,
    // the expected rotation below would be the yaw alone.
    c.SetParent(&p, false);
    c.Rotate({0, 1, 0}, 90, Space::World);
    // World yaw of 90 on top of the parent's roll.
    Quat expected = math::AngleAxis(90, {0, 1, 0}) * math::Euler({0, 0, 90});
    EXPECT_NEAR(std::abs(glm::dot(c.Rotation(), expected)), 1, 1e-5);
    c.SetLocalRotation(Quat(1, 0, 0, 0));
    // In the self frame the turn goes straight into the local rotation, so the parent's roll plays
    // no part in the result.
    c.Rotate({0, 1, 0}, 90, Space::Self);
    EXPECT_NEAR(std::abs(glm::dot(c.LocalRotation(), math::AngleAxis(90, {0, 1, 0}))), 1, 1e-5);
}

TEST(TransformMath, PointDirectionAndVectorConversions) {
    auto& t = SceneObject::Create("T").GetTransform();
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({0, 90, 0});
    t.SetLocalScale({2, 2, 2});
    // Scale, rotation and position apply in that order: (0,0,1) grows to (0,0,2), turns to (2,0,0)
    // and moves to (3,2,3). A vector skips the move, and a direction skips both the move and the
    // scale.
    ExpectNear(t.TransformPoint({0, 0, 1}), {3, 2, 3});
    ExpectNear(t.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(t.TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(t.InverseTransformPoint(t.TransformPoint({0.5f, -1, 2})), {0.5f, -1, 2});
    ExpectNear(t.InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    // The inverse must also divide by the scale, bringing length 2 back to 1; the direction
    // version above leaves length alone.
    ExpectNear(t.InverseTransformVector({2, 0, 0}), {0, 0, 1});
}

TEST(TransformMath, WorldMatrixIsTranslationTimesRotationTimesScaleDownTheHierarchy) {
    auto& p = SceneObject::Create("P").GetTransform();
    auto& c = SceneObject::Create("C").GetTransform();
    c.SetParent(&p, false);
    p.SetLocalPosition({1, -2, 3});
    p.SetLocalEulerAngles({10, 70, -20});
    // Uneven scale above a rotated child shears it, so the world matrix has to be a true matrix
    // product and can't be rebuilt from one combined position, rotation and scale.
    p.SetLocalScale({2, 0.5f, 3});
    c.SetLocalPosition({-0.5f, 4, 1});
    c.SetLocalEulerAngles({-30, 15, 45});
    c.SetLocalScale({1, 2, 0.25f});
    auto trs = [](const Transform& t) {
        return glm::translate(Mat4(1), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
               glm::scale(Mat4(1), t.LocalScale());
    };
    const Mat4 expected = trs(p) * trs(c);
    const Mat4& world = c.LocalToWorldMatrix();
    // glm matrices are indexed by column first, then row.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) EXPECT_NEAR(world[col][row], expected[col][row], 1e-5f) << col << row;
}

TEST(TransformMath, VersionCountsWorldChangesIncludingParents) {
    auto& p = SceneObject::Create("P").GetTransform();
    auto& c = SceneObject::Create("C").GetTransform();
    c.SetParent(&p);
    // Reads the world position once before taking the version, so the comparison starts from an
    // up-to-date transform.
    c.Position();
    uint64_t v = c.Version();
    p.SetPosition({1, 0, 0});
    // The version is asked for before the position is read again, so Version itself must take
    // notice of the parent's move.
    EXPECT_GT(c.Version(), v);
    ExpectNear(c.Position(), {1, 0, 0});
}
