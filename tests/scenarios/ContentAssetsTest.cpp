// The generated art content: every asset loads cleanly through Assets, the character mesh and rig
// fit together, the controllers carry the states, layers, parameters and events the game names,
// and the clips play as intended (walking moves forward, a hand's shot fires with the pistol aimed).
#include "engine/animation/Animation.h"
#include "engine/animation/StateHook.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One string is used in two places: the fixture demands a registered hook of this name, and the
// enemy test compares it with the hooks stored on the attack states. A rename has to reach the
// registration and the controller assets together.
constexpr const char* kAttackEnd = "Ostrane.Runtime.CharacterSystem.AttackEnd";

// Helpers here record failures with EXPECT and carry on, so a test that dereferences what they
// return needs its own ASSERT first.
class ContentAssets : public testing::Test {
protected:
    void SetUp() override {
        // The root comes first because the loads and folder scans take paths relative to it. The
        // fatal check after it keeps the test body from running when the hook is absent.
        Content::SetRoot(POSSE_CONTENT_DIR);
        // The enemy attack states name the game's attack-end hook: it must be registered.
        ASSERT_TRUE(StateHookRegistry::Has(kAttackEnd));
    }

    /// Content paths under a folder whose file names end with `suffix`, sorted.
    static std::vector<std::string> Files(const std::string& folder, const std::string& suffix) {
        // Subfolders are searched too, and a folder that doesn't exist makes the iterator throw,
        // which fails the test. Results are relative to the content root with forward slashes, the
        // form the loads take on each platform.
        std::vector<std::string> out;
        std::filesystem::path root = Content::Resolve(folder);
        for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
            std::string name = e.path().filename().string();
            // The name must be longer than the suffix, so a file called just ".png" is skipped.
            // For "Shot.wav" and ".wav" the comparison starts at 8 - 4 = 4. Testing the length
            // first also keeps that unsigned subtraction from wrapping on short names.
            if (e.is_regular_file() && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(std::filesystem::relative(e.path(), Content::Root()).generic_string());
        }
        // Directory order is unspecified; sorting keeps the load order and the failure output the
        // same between runs.
        std::sort(out.begin(), out.end());
        return out;
    }

    // The minimum count guards against a wrong folder or suffix: with no files the loop would
    // check nothing and still pass.
    template <class T> void ExpectAllLoad(const std::string& folder, const std::string& suffix, size_t atLeast) {
        auto files = Files(folder, suffix);
        EXPECT_GE(files.size(), atLeast) << folder;
        for (const std::string& path : files) {
            // A new capture for each file ties a logged error or warning to the path being loaded.
            LogCapture log;
            auto asset = Assets::Load<T>(path);
            EXPECT_TRUE(asset) << path;
            EXPECT_EQ(log.Count(LogLevel::Error), 0)
                << path << ": " << (log.Entries().empty() ? "" : log.Entries()[0].text);
            EXPECT_EQ(log.Count(LogLevel::Warning), 0) << path;
        }
    }

    // A failed load is recorded with its path, but null is still returned.
    static std::shared_ptr<AnimatorController> Controller(const std::string& path) {
        auto c = Assets::Load<AnimatorController>(path);
        EXPECT_TRUE(c) << path;
        return c;
    }

    /// The clip a state plays (a clip motion), or null.
    static const AnimationClip* StateClip(const AnimatorController& c, const std::string& fullPath) {
        // Goes from path to hash to state index, then through the state's first leaf clip index
        // into the controller's clip list. For a blend that is only its first clip. The pointer is
        // borrowed from the controller, so the caller must keep the controller alive while using
        // it.
        int s = c.FindState(Animator::StringToHash(fullPath));
        if (s < 0 || c.states[s].leafClips.empty()) return nullptr;
        return c.clips[c.states[s].leafClips[0]].get();
    }
    // A null clip counts as having no event, so the result of StateClip can be passed straight in;
    // a missing state then fails as a missing event.
    static bool HasEvent(const AnimationClip* clip, const std::string& name) {
        return clip && std::any_of(clip->events.begin(), clip->events.end(),
                                   [&](const ClipEvent& e) { return e.name == name; });
    }
};

TEST_F(ContentAssets, EveryGeneratedAssetLoadsWithoutErrorsOrWarnings) {
    // The counts are floors, so adding assets needs no change here, while removing enough of them
    // does.
    ExpectAllLoad<Mesh>("meshes", ".mesh.json", 15);
    ExpectAllLoad<Material>("materials", ".material.json", 20);
    ExpectAllLoad<Texture>("textures", ".png", 10);
    ExpectAllLoad<Sprite>("sprites", ".sprite.json", 10);
    ExpectAllLoad<AnimationClip>("animation/clips", ".clip.json", 20);
    ExpectAllLoad<AnimatorController>("animation", ".controller.json", 3);
    ExpectAllLoad<AudioClip>("sounds", ".wav", 8);
    // A second pass over the meshes checks what a quiet load doesn't prove: valid data, one colour
    // and one second UV per vertex, and a bounded file size.
    for (const std::string& path : Files("meshes", ".mesh.json")) {
        auto mesh = Assets::Load<Mesh>(path);
        ASSERT_TRUE(mesh) << path;
        EXPECT_EQ(mesh->Validate(), "") << path;
        EXPECT_EQ(mesh->colors.size(), mesh->positions.size()) << path;
        EXPECT_EQ(mesh->uv2.size(), mesh->positions.size()) << path;
        // 2u << 20 is 2,097,152 bytes, so each mesh's JSON file must stay under 2 MiB.
        EXPECT_LT(std::filesystem::file_size(Content::Resolve(path)), 2u << 20) << path;
    }
}

TEST_F(ContentAssets, CharacterMeshHasRecolourableSubmeshesAndAFullSkeleton) {
    auto mesh = Assets::Load<Mesh>("meshes/Character.mesh.json");
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(mesh->IsSkinned());
    EXPECT_EQ(mesh->SubmeshCount(), 3); // clothes (team colour), skin, dark details
    // The comparison covers order as well as names. Vertex weights refer to bones by index, so
    // moving an entry would attach vertices to a different bone.
    const std::vector<std::string> bones = {
        "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
        "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
        "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};
    EXPECT_EQ(mesh->boneNames, bones);
    EXPECT_EQ(mesh->bindPoses.size(), bones.size());
    // Recolouring writes the vertex colours per submesh, so the source is white everywhere.
    for (const Color& c : mesh->colors) ASSERT_EQ(c, Color::White());
    // Each vertex has four influence slots, and the index must lie in 0 to 16 even in a slot whose
    // weight is zero. The weights must add up to 1 within 0.001, or the skinned vertex would be
    // scaled away from its blended position.
    for (const BoneWeight& w : mesh->boneWeights) {
        float sum = 0;
        for (int i = 0; i < 4; ++i) {
            ASSERT_GE(w.index[i], 0);
            ASSERT_LT(w.index[i], static_cast<int>(bones.size()));
            sum += w.weight[i];
        }
        ASSERT_NEAR(sum, 1.0f, 1e-3f);
    }
    // The lowest point may be 3 cm off the ground either way, and the top must fall between 1.8
    // and 2.0, which also catches a mesh exported at the wrong scale.
    auto [lo, hi] = mesh->Bounds();
    EXPECT_NEAR(lo.y, 0.0f, 0.03f); // stands on the ground
    EXPECT_GT(hi.y, 1.8f);
    EXPECT_LT(hi.y, 2.0f);
}

TEST_F(ContentAssets, RigTemplateBindsEveryBoneAndHoldsAPistolInEachHand) {
    SceneObject* rig = Templates::Load("templates/CharacterRig.json");
    ASSERT_TRUE(rig);
    // The checks run on an instance, so they also prove that the bone references still resolve
    // after copying.
    SceneObject* copy = Instantiate(*rig);
    ASSERT_TRUE(copy);
    auto* animator = copy->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->applyRootMotion);
    ASSERT_TRUE(animator->controller);
    auto* skin = copy->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    ASSERT_TRUE(skin->sharedMesh);
    // Equal lengths are asserted first because the loop uses one index for both lists. Bone i of
    // the renderer must be the transform named by entry i of the mesh, since the vertex weights
    // know bones only by that index.
    ASSERT_EQ(skin->bones.size(), skin->sharedMesh->boneNames.size());
    for (size_t i = 0; i < skin->bones.size(); ++i) {
        ASSERT_TRUE(skin->bones[i].Get()) << i;
        EXPECT_EQ(skin->bones[i]->Owner().Name(), skin->sharedMesh->boneNames[i]);
    }
    EXPECT_EQ(skin->materials.size(), 3u);
    ASSERT_TRUE(skin->rootBone.Get());
    EXPECT_EQ(skin->rootBone->Owner().Name(), "Hips");
    for (const char* side : {"Left", "Right"}) {
        // For "Left" this gives "Hips/Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand/", and the
        // lookup below adds "LeftPistol/LeftMuzzle". Renaming any object on the way breaks the
        // lookup.
        std::string hand = std::string("Hips/Spine/Chest/") + side + "UpperArm/" + side + "LowerArm/" + side + "Hand/";
        Transform* muzzle = copy->GetTransform().Find(hand + side + "Pistol/" + side + "Muzzle");
        ASSERT_TRUE(muzzle) << side;
        // In the rest pose the arms hang down, and so do the barrels.
        EXPECT_LT(muzzle->Forward().y, -0.95f) << side;
    }
}

TEST_F(ContentAssets, CharacterControllerHasTheLayersStatesAndEventsTheCrowdUses) {
    auto c = Controller("animation/Character.controller.json");
    ASSERT_TRUE(c);
    // Layer order is part of the contract: the tests below raise the hands' weights by number, 2
    // for the left and 3 for the right.
    ASSERT_EQ(c->layers.size(), 4u);
    EXPECT_EQ(c->layers[0].name, "Base");
    EXPECT_EQ(c->layers[1].name, "Attack");
    EXPECT_EQ(c->layers[2].name, "LeftHand");
    EXPECT_EQ(c->layers[3].name, "RightHand");
    for (const char* p : {"Vertical", "Horizontal", "Movement", "Speed", "AttackSpeed", "Offset"})
        EXPECT_GE(c->FindParameter(Animator::StringToHash(p)), 0) << p;
    for (const char* s : {"Base.Idle@Player", "Base.Crouch@Player", "Base.Death@Player", "Base.Locomotion@Player"})
        EXPECT_GE(c->FindState(Animator::StringToHash(s)), 0) << s;
    // Three attacks per hand match the counter in HandAlternator, which wraps after 2.
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        EXPECT_GE(c->FindState(Animator::StringToHash("Attack.DualAttack" + n + "@Character")), 0);
        for (const char* hand : {"LeftHand", "RightHand"}) {
            std::string state = std::string(hand) + ".Attack" + n + "@Character";
            const AnimationClip* clip = StateClip(*c, state);
            ASSERT_TRUE(clip) << state;
            EXPECT_TRUE(HasEvent(clip, "Shoot")) << state;
            EXPECT_FALSE(clip->loop) << state;
            // A hand's attack leaves for the empty rest state, letting the body's arms through.
            int s = c->FindState(Animator::StringToHash(state));
            // Exactly one way out is required, and the assert makes the index 0 used next valid.
            // The transition's destination is itself an index into the states, and a motion of -1
            // there means the state plays nothing.
            ASSERT_EQ(c->states[s].transitions.size(), 1u) << state;
            EXPECT_TRUE(c->states[s].transitions[0].hasExitTime);
            EXPECT_EQ(c->states[c->states[s].transitions[0].destination].motion, -1) << state;
        }
    }
    int loco = c->FindState(Animator::StringToHash("Base.Locomotion@Player"));
    ASSERT_GE(loco, 0);
    EXPECT_EQ(c->motions[c->states[loco].motion].kind, MotionKind::Blend2D);
    // Each clip in the blend must loop, or walking would freeze at its end. Footstep events are
    // demanded only of clips that carry root motion, so one that stays in place may go without.
    for (int clipIndex : c->states[loco].leafClips) {
        const AnimationClip& clip = *c->clips[clipIndex];
        EXPECT_TRUE(clip.loop) << clip.Name();
        if (clip.rootMotion.kind != RootMotionKind::None) {
            EXPECT_TRUE(HasEvent(&clip, "FootL")) << clip.Name();
            EXPECT_TRUE(HasEvent(&clip, "FootR")) << clip.Name();
        }
    }
}

TEST_F(ContentAssets, EnemyControllersHaveTheStatesHooksAndBlowEvents) {
    struct Case {
        const char* path;
        const char* attackEvent;
    };
    // Both controllers share states, parameters and hooks; only the event on the attack clips
    // differs, "Hit" for one and "Shoot" for the other.
    for (Case k :
         {Case{"animation/Enemy.controller.json", "Hit"}, Case{"animation/EnemyRanged.controller.json", "Shoot"}}) {
        auto c = Controller(k.path);
        ASSERT_TRUE(c) << k.path;
        for (const char* s : {"Base.Idle@Enemy", "Base.Run@Enemy", "Base.Hit0@Enemy", "Base.Hit1@Enemy",
                              "Base.Death@Enemy", "Base.Relax@Enemy"})
            EXPECT_TRUE(StateClip(*c, s)) << k.path << " " << s;
        for (const char* p : {"Velocity", "HitHorizontal", "HitVertical"})
            EXPECT_GE(c->FindParameter(Animator::StringToHash(p)), 0) << p;
        for (const char* s : {"Base.LeftAttack@Enemy", "Base.RightAttack@Enemy"}) {
            EXPECT_TRUE(HasEvent(StateClip(*c, s), k.attackEvent)) << k.path << " " << s;
            int state = c->FindState(Animator::StringToHash(s));
            ASSERT_GE(state, 0);
            // The whole list is compared, so a second hook on an attack state fails as well as a
            // missing one.
            EXPECT_EQ(c->states[state].hooks, std::vector<std::string>{kAttackEnd}) << s;
        }
    }
}

/// Counts a character's animation events and notes where the right pistol points at each shot.
class EventProbe : public Component {
public:
    int shots = 0, feet = 0;
    // Starts at zero so that a run without a shot can't pass the aiming check. A later shot
    // overwrites it.
    Vec3 muzzleForward{0};
    // Optional: left null, the probe only counts.
    Transform* muzzle = nullptr;
    void Shoot() {
        ++shots;
        if (muzzle) muzzleForward = muzzle->Forward();
    }
    void Foot() { ++feet; }
    // Both foot events lead to one counter, so `feet` is the total of left and right steps.
    void Events(EventMethods& e) override {
        e("Shoot", &EventProbe::Shoot);
        e("FootL", &EventProbe::Foot);
        e("FootR", &EventProbe::Foot);
    }
};

TEST_F(ContentAssets, WalkingMovesForwardByRootMotionAndAShotFiresWithThePistolAimed) {
    SceneObject* copy = Instantiate(*Templates::Load("templates/CharacterRig.json"));
    ASSERT_TRUE(copy);
    auto* animator = copy->GetComponent<Animator>();
    auto& probe = copy->AddComponent<EventProbe>();
    probe.muzzle =
        copy->GetTransform().Find("Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand/RightPistol/RightMuzzle");
    ASSERT_TRUE(probe.muzzle);

    LogCapture log;
    animator->SetFloat("Movement", 1.0f);
    animator->SetFloat("Vertical", 1.6f);
    Vec3 travelled(0);
    // Sums the root motion of each tick, 100 ticks of 0.02 s. At 1.6 m/s that would be 3.2 m at
    // most, so the 2.0 m asked for below leaves room for the fade from idle.
    for (int i = 0; i < 100; ++i) { // two seconds
        World::Get().Tick(0.02);
        travelled += animator->DeltaPosition();
    }
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base.Locomotion@Player"));
    EXPECT_GT(travelled.z, 2.0f); // about 1.6 m/s once the fade from idle is done
    EXPECT_LT(std::abs(travelled.x), 0.1f);
    EXPECT_GE(probe.feet, 3);

    // The layer needs weight for its arm pose to show, and the zero fade time cuts straight to the
    // attack. Otherwise the barrel could be read while the arm is still partly down.
    animator->SetLayerWeight(3, 1.0f);
    animator->CrossFade("RightHand.Attack0@Character", 0.0f);
    // Waits at most 10 ticks, 0.2 s, and stops at the first shot, so the direction read below
    // belongs to that shot.
    for (int i = 0; i < 10 && probe.shots == 0; ++i) World::Get().Tick(0.02);
    EXPECT_EQ(probe.shots, 1);
    EXPECT_GT(probe.muzzleForward.z, 0.85f); // the raised arm aims the barrel ahead
    // Another 0.8 s shows that the attack neither repeats its event nor stays in its state.
    for (int i = 0; i < 40; ++i) World::Get().Tick(0.02);
    EXPECT_EQ(probe.shots, 1);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(3).IsName("RightHand.Attack0@Character"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

/// Answers a weapon's attack requests the way a crowd member does: the hand's layer up, the other
/// hand's down, a cut to the hand's next attack, then the other hand. Notes every "Shoot" it gets.
class HandAlternator : public Component {
public:
    struct Shot {
        int state;         ///< full-path hash of the attack that shot
        int expectedState; ///< the attack requested last
        float layerWeight; ///< of the event's layer, when it fired
        bool rightHandNext;
        int stepsAfterRequest;
    };
    // 14 steps of 0.02 s are 0.28 s between requests.
    static constexpr int kStepsBetweenShots = 14; // the weapon's default cadence at 0.02 s steps
    // Seven attacks run through all three of each hand's and then one more, which shows the right
    // hand's counter wrapping back to 0.
    int attacksLeft = 7;
    std::vector<Shot> shots;
    std::vector<std::string> requested;

    void Events(EventMethods& e) override { e("Shoot", &HandAlternator::Shoot); }
    void OnFixedStep() override {
        // The counter is tested before it grows, so the first step makes a request at once and the
        // next ones come at steps 14, 28 and so on up to 84. After the seventh the component goes
        // quiet.
        if (step_++ % kStepsBetweenShots != 0 || attacksLeft == 0) return;
        --attacksLeft;
        auto* a = GetComponent<Animator>();
        // Both weights are written on each request, so the hand that attacked last gives up its
        // layer at the moment the other takes over.
        a->SetLayerWeight(2, rightHand_ ? 0.0f : 1.0f);
        a->SetLayerWeight(3, rightHand_ ? 1.0f : 0.0f);
        // A reference, so the increment below advances only the attacking hand's counter. The
        // state name must be built before that: the right hand goes 0, 1, 2, 0.
        int& counter = rightHand_ ? right_ : left_;
        requested.push_back(std::string(rightHand_ ? "RightHand" : "LeftHand") + ".Attack" + std::to_string(counter) +
                            "@Character");
        a->CrossFade(requested.back(), 0.0f);
        counter = (counter + 1) % 3;
        rightHand_ = !rightHand_;
        // `step_` has already been incremented here, so a shot fired before the next fixed step is
        // recorded as 0 steps after its request.
        requestStep_ = step_;
    }
    void Shoot(const AnimationEvent& e) {
        // Reads the last request, so at least one must have been made before a "Shoot" arrives.
        // The hand flag was flipped when the request was made and therefore names the next hand.
        shots.push_back({e.state.fullPathHash, Animator::StringToHash(requested.back()),
                         e.animator->GetLayerWeight(e.layer), rightHand_, step_ - requestStep_});
    }

private:
    int step_ = 0, requestStep_ = 0, left_ = 0, right_ = 0;
    bool rightHand_ = true;
};

TEST_F(ContentAssets, AttacksAlternateHandsAndEachFiresItsShootWhileItsLayerIsWeighted) {
    SceneObject* copy = Instantiate(*Templates::Load("templates/CharacterRig.json"));
    ASSERT_TRUE(copy);
    auto* animator = copy->GetComponent<Animator>();
    auto& hands = copy->AddComponent<HandAlternator>();
    auto& feet = copy->AddComponent<EventProbe>(); // "FootL"/"FootR" while walking; its "Shoot" counts too
    LogCapture log;
    animator->SetFloat("Movement", 1.0f);
    animator->SetFloat("Vertical", 1.6f);
    // 7 x 14 = 98 ticks. The last request comes at step 84, which leaves its shot a full cadence
    // to fire.
    for (int i = 0; i < 7 * HandAlternator::kStepsBetweenShots; ++i) World::Get().Tick(0.02);

    const std::vector<std::string> order = {"RightHand.Attack0@Character", "LeftHand.Attack0@Character",
                                            "RightHand.Attack1@Character", "LeftHand.Attack1@Character",
                                            "RightHand.Attack2@Character", "LeftHand.Attack2@Character",
                                            "RightHand.Attack0@Character"};
    EXPECT_EQ(hands.requested, order);
    // Fatal, because the loop indexes the shots by the expected order. An extra shot fails here as
    // well as a missing one.
    ASSERT_EQ(hands.shots.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const auto& shot = hands.shots[i];
        // The first comparison ties the shot to the latest request, the second to the fixed order,
        // so a late event from the previous attack is caught.
        EXPECT_EQ(shot.state, shot.expectedState) << order[i];
        EXPECT_EQ(shot.state, Animator::StringToHash(order[i]));
        EXPECT_FLOAT_EQ(shot.layerWeight, 1.0f) << order[i];
        EXPECT_EQ(shot.rightHandNext, i % 2 == 1) << order[i]; // the hand flag already names the other hand
        // Well inside the cadence: the hand's layer is still up when its shot fires.
        EXPECT_LT(shot.stepsAfterRequest, HandAlternator::kStepsBetweenShots / 2) << order[i];
    }
    // The probe sits on the same object and also handles "Shoot", so its count confirms that both
    // components received each event.
    EXPECT_EQ(feet.shots, static_cast<int>(order.size()));
    EXPECT_GE(feet.feet, 4);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ContentAssets, SoundsAreShortAudibleAndNamedForThePool) {
    // The clip's name must equal the file name without folder and extension, so renaming a file
    // changes the name it is found by.
    for (const char* name : {"Shot", "Hit", "EnemyDeath", "Explosion", "Recruit", "Win", "Lose", "Click"}) {
        auto clip = Assets::Load<AudioClip>(std::string("sounds/") + name + ".wav");
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_GT(clip->Length(), 0.03f) << name;
        EXPECT_LT(clip->Length(), 2.0f) << name;
        float peak = 0;
        // The peak is the largest absolute sample, so a negative swing counts as much as a
        // positive one.
        for (float s : clip->Samples()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LT(peak, 0.99f) << name; // headroom, no clipping
    }
}

TEST_F(ContentAssets, ShowcaseSceneIsListedAndLoads) {
    LogCapture log;
    // The scene is requested by bare name; the three ticks give it time to load and run its first
    // steps before the log and the components are examined.
    SceneManager::LoadScene("Showcase");
    for (int i = 0; i < 3; ++i) World::Get().Tick(0.02);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    int skinned = 0;
    // Counts renderers among the live components of the whole world, not just those under one
    // root.
    for (Component* c : World::Get().LiveComponents())
        if (dynamic_cast<SkinnedMeshRenderer*>(c)) ++skinned;
    EXPECT_GE(skinned, 8);
}

} // namespace
