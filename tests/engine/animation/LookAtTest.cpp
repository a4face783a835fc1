// The look-at pass: spine and head turn toward the target by their weights, within the clamp, and
// only for the pass that set them.
#include "AnimationTestSupport.h"

#include "../../fixtures/animation/Humanoid.h"

using namespace engine;
using namespace animtest;

namespace {

// Feeds the look-at settings to the Animator from inside the IK pass. A test changes the fields
// between steps and the next pass picks them up. With active off, the pass returns before either
// setter, so nothing is set for it.
struct Looker : Component {
    float weight = 1, body = 0.5f, head = 1;
    bool withClamp = false;
    float clamp = 0.5f;
    Vec3 target{0};
    bool active = true;
    void OnIKPass(int) override {
        if (!active) return;
        auto* a = GetComponent<Animator>();
        if (withClamp)
            a->SetLookAtWeight(weight, body, head, 0, clamp);
        else
            a->SetLookAtWeight(weight, body, head); // eyes 0, clamp 0.5
        a->SetLookAtPosition(target);
    }
};

struct Body {
    Animator* animator;
    Looker* looker;
    Transform* head;
    Transform* spine;
    Transform* eye;
};

// Turns ikPass on for layer 0, because Looker acts only from OnIKPass and would otherwise stay
// idle. The skeleton must hold the full path down to Head, as the eye is looked up through that
// pointer.
Body Make() {
    auto j = OneLayer({{"Idle", Clip(1, true)}});
    j["layers"][0]["ikPass"] = true;
    auto& root = SceneObject::Create("Character");
    fixtures::BuildSkeleton(root.GetTransform());
    auto& a = root.AddComponent<Animator>();
    a.SetController(MakeController(j));
    auto& l = root.AddComponent<Looker>();
    Transform* head = root.GetTransform().Find("Hips/Spine/Chest/UpperChest/Neck/Head");
    return {&a, &l, head, root.GetTransform().Find("Hips/Spine"), head->Find("LeftEye")};
}

// World yaw in degrees about the up axis, positive from +Z toward +X. It reads 0 at rest only for
// a bone whose forward axis points along +Z.
float Yaw(const Transform& t) { return math::SignedAngle(math::kForward, t.Forward(), math::kUp); }

} // namespace

TEST(AnimatorLookAt, BodyTakesItsShareAndTheHeadTheRest) {
    struct Case {
        float targetYaw, body, head, clamp;
        float headYaw, chainYaw; ///< expected world yaw of the head; sum over Spine..Neck
    };
    // The chain turns by the clamped yaw times body, and a head weight of 1 makes up what is left.
    // In the fourth row 150 is cut to 90, so the chain takes 45 and the head ends at 90. With body
    // 0 and head 0.5, a target at 60 leaves the head at 30.
    const Case cases[] = {
        {60, 0.5f, 1, 0.5f, 60, 30}, {60, 0, 1, 0.5f, 60, 0},
        {60, 0, 0.5f, 0.5f, 30, 0},  {150, 0.5f, 1, 0.5f, 90, 45}, // 0.5 clamps the turn at 90 degrees
        {150, 0.5f, 1, 0, 150, 75},  {60, 0.5f, 1, 1, 0, 0},       // fully clamped: no turn
    };
    for (const Case& k : cases) {
        Body s = Make();
        s.looker->body = k.body;
        s.looker->head = k.head;
        s.looker->withClamp = true;
        s.looker->clamp = k.clamp;
        Vec3 headPos = s.head->Position();
        // The offset is rotated about the up axis, so the target stays at head height and asks for
        // yaw without pitch.
        s.looker->target = headPos + math::AngleAxis(k.targetYaw, math::kUp) * Vec3(0, 0, 5);
        Steps(1);
        EXPECT_NEAR(Yaw(*s.head), k.headYaw, 0.05f) << k.targetYaw << " " << k.body << " " << k.head << " " << k.clamp;
        // The head's parent closes the Spine..Neck chain, so its world yaw is already the sum of
        // the turns below it.
        EXPECT_NEAR(Yaw(*s.head->Parent()), k.chainYaw, 0.05f) << k.targetYaw << " " << k.body;
        World::Get().Reset();
    }
}

TEST(AnimatorLookAt, SettingsHoldForOnePassAndEyesStayByDefault) {
    Body s = Make();
    s.looker->target = s.head->Position() + Vec3(5, 0, 5);
    // Taken in local space, so the turn the eye inherits from the head does not count as a change.
    Quat eyeBefore = s.eye->LocalRotation();
    Steps(1);
    EXPECT_NEAR(Yaw(*s.head), 45, 0.05f);
    EXPECT_EQ(s.eye->LocalRotation(), eyeBefore); // eyes weight defaults to 0
    Steps(3);
    EXPECT_NEAR(Yaw(*s.head), 45, 0.05f); // the same each step, not added up
    s.looker->active = false;             // a pass that sets nothing: no look-at
    Steps(1);
    EXPECT_NEAR(Yaw(*s.head), 0, 0.05f);
    EXPECT_NEAR(Yaw(*s.spine), 0, 0.05f);
}

// Arms, at index 1, is the one layer given ikPass here. Two steps must therefore record 1 twice,
// with no entry for layer 0 or for Face.
TEST(AnimatorLookAt, IKPassRunsForLayersThatAskForIt) {
    auto j = OneLayer({{"Idle", Clip(1, true)}});
    j["layers"].push_back({{"name", "Arms"}, {"ikPass", true}, {"states", {{{"name", "Empty"}}}}});
    j["layers"].push_back({{"name", "Face"}, {"states", {{{"name", "Empty"}}}}});
    auto& o = SceneObject::Create("Character");
    auto& a = o.AddComponent<Animator>();
    a.SetController(MakeController(j));
    auto& r = o.AddComponent<Recorder>();
    Steps(2);
    EXPECT_EQ(r.ikLayers, (std::vector<int>{1, 1}));
}
