// The animator in the frame: plays requested at creation, unknown states, event receivers, and
// controllers loaded from content files.
#include "AnimationTestSupport.h"

#include "../../fixtures/animation/Humanoid.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

#include <stdexcept>

using namespace engine;
using namespace animtest;

namespace {

/// Plays a state from OnCreate, as an enemy plays its idle state when it is created.
struct Starter : Component {
    // Set it before the object is activated, since OnCreate reads it.
    std::string state;
    // Taken right after the Play call, to show that the request has not been applied yet.
    AnimatorStateInfo atCreate;
    void OnCreate() override {
        auto* a = GetComponent<Animator>();
        a->Play(Animator::StringToHash(state));
        atCreate = a->GetCurrentAnimatorStateInfo(0);
    }
};

// Counts how often the state it hangs on is entered; the test fetches it back from the animator by
// type.
struct Enter : StateHook {
    int enters = 0;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++enters; }
};
// The string is the name a controller's "hooks" list uses. A name without a registration is logged
// as an error and its hook left out.
ENGINE_REGISTER_STATE_HOOK(Enter, "Tests.Enter")

void UseFixtures() { Content::SetRoot(POSSE_FIXTURES_DIR); }

} // namespace

TEST(AnimatorLifecycle, PlayInOnCreateTakesEffectAtTheFirstEvaluation) {
    UseFixtures();
    // Short names and full "Base." paths must both work. The Idle entries request the default
    // state itself, which must start like the others.
    for (const char* name : {"Idle@Enemy", "Base.Idle@Enemy", "Run@Enemy", "Base.Hit1@Enemy"}) {
        // Created dormant so that the controller and the state name are in place before OnCreate
        // runs on activation.
        auto& root = SceneObject::CreateDormant("Enemy");
        auto& a = root.AddComponent<Animator>();
        a.controller = LoadController("animation/Enemy.controller.json");
        ASSERT_TRUE(a.controller);
        root.AddComponent<Starter>().state = name;
        World::Get().Activate(root);
        auto& s = *root.GetComponent<Starter>();
        EXPECT_TRUE(s.atCreate.IsName("Base.Idle@Enemy")) << name; // not evaluated yet: the default
        EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle@Enemy")) << name;
        World::Get().Tick(0.02);
        AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName(name)) << name;
        // The requested state has played exactly one step. The clip length comes from the content,
        // so the step is divided by it: a 1 s clip would read 0.02.
        EXPECT_NEAR(info.normalizedTime, 0.02f / info.length, 1e-5f) << name;
        World::Get().Reset();
    }
}

TEST(AnimatorLifecycle, ARequestBeforeTheFirstEvaluationReplacesTheDefaultState) {
    auto j = OneLayer({{"Spawn", Clip(1, true)}, {"Idle", Clip(1, true)}});
    // The hook sits on the first state, the default one, so that starting it even briefly would be
    // counted.
    j["layers"][0]["states"][0]["hooks"] = {"Tests.Enter"};
    auto& a = SceneObject::Create("Enemy").AddComponent<Animator>();
    a.SetController(MakeController(j));
    // As a real fade a quarter of Idle's 1 s would take more than 12 steps, yet a single step must
    // leave no transition.
    a.CrossFade("Idle", 0.25f); // nothing to fade from yet: it starts at once
    Steps(1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_EQ(a.GetStateHook<Enter>()->enters, 0); // the default state never started
}

TEST(AnimatorLifecycle, UnknownStateIsAWarningAndANoOp) {
    struct Case {
        const char* state;
        int layer;
        const char* warning;
    };
    const Case cases[] = {
        {"Nope", -1, "could not be found"},
        {"Base.Nope", -1, "could not be found"},
        {"Idle", 1, "could not be found in layer 1"}, // exists, but not in that layer
        {"Idle", 7, "no layer 7"},
    };
    for (const Case& k : cases) {
        auto j = OneLayer({{"Idle", Clip(1, true)}, {"Run", Clip(1, true)}});
        // A second layer without "Idle" separates two failures: layer 1 exists but lacks the
        // state, layer 7 doesn't exist.
        j["layers"].push_back({{"name", "Upper"}, {"states", {{{"name", "Empty"}}}}});
        auto& a = SceneObject::Create("Enemy").AddComponent<Animator>();
        a.SetController(MakeController(j));
        // Run is not the default state, so an unwanted fall back to the default or a jump to
        // "Idle" would show below.
        a.Play("Run");
        Steps(5);
        LogCapture log;
        a.Play(k.state, k.layer);
        a.CrossFade(k.state, 0.1f, k.layer);
        Steps(1);
        // Two warnings, one from Play and one from CrossFade.
        EXPECT_EQ(log.Count(LogLevel::Warning, k.warning), 2) << k.state;
        EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run")) << k.state;
        // Five steps before the bad calls and one after make 0.12: the running state was neither
        // restarted nor held up.
        EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.12f, 1e-4f) << k.state;
        EXPECT_FALSE(a.IsInTransition(0));
        World::Get().Reset();
    }
}

// Only the Play call warns; the two world steps add nothing. Queries answer with zeros instead of
// failing.
TEST(AnimatorLifecycle, NoControllerWarnsAndDoesNothing) {
    auto& a = SceneObject::Create("Empty").AddComponent<Animator>();
    LogCapture log;
    a.Play("Idle");
    Steps(2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no controller"), 1);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
    EXPECT_EQ(a.LayerCount(), 0);
}

TEST(AnimatorEvents, ByNameOnEveryEnabledComponentOfTheObjectThatDeclaresIt) {
    // Its handler throws, to show that the exception is caught and logged for this receiver alone.
    struct Thrower : Component {
        void Events(EventMethods& e) override { e("Shoot", &Thrower::Shoot); }
        void Shoot() { throw std::runtime_error("no bullet"); }
    };
    // Declares two kinds of handler: Shoot takes nothing, Reload takes the event and reads the
    // layer it came from.
    struct Gun : Component {
        std::vector<std::string> calls;
        void Events(EventMethods& e) override {
            e("Shoot", &Gun::Shoot);
            e("Reload", &Gun::Reload);
        }
        void Shoot() { calls.push_back("Gun.Shoot"); }
        void Reload(const AnimationEvent& ev) { calls.push_back("Reload@" + std::to_string(ev.layer)); }
    };
    // Calls the base's Events first and then declares "Shoot" again, so the later entry takes the
    // place of the earlier while "Reload" is inherited. Shoot must then run once, not twice.
    struct DualGun : Gun {
        void Events(EventMethods& e) override {
            Gun::Events(e);
            e("Shoot", &DualGun::ShootBoth); // replaces the base's Shoot
        }
        void ShootBoth() { calls.push_back("DualGun.Shoot"); }
    };
    auto& o = SceneObject::Create("Gunman");
    auto& a = o.AddComponent<Animator>();
    a.SetController(MakeController(
        OneLayer({{"Fire", Clip(0.2f, true, {{0.05f, "Shoot"}, {0.1f, "Reload"}, {0.15f, "Holster"}})}})));
    // Added before the other receivers, so that the recorder and the dual gun come after the
    // exception.
    auto& thrower = o.AddComponent<Thrower>();
    auto& r = o.AddComponent<Recorder>();
    auto& dual = o.AddComponent<DualGun>();
    auto& off = o.AddComponent<Gun>();
    off.SetEnabled(false);
    auto& child = SceneObject::Create("Hand");
    child.GetTransform().SetParent(&o.GetTransform(), false);
    auto& childGun = child.AddComponent<Gun>();
    LogCapture log;
    Steps(10); // 0.2 s: one cycle
    EXPECT_EQ(log.Count(LogLevel::Error, "no bullet"), 1);
    // The recorder declares "Shoot" but neither "Reload" nor "Holster", so one cycle leaves it a
    // single entry.
    EXPECT_EQ(r.events, std::vector<std::string>{"Shoot"}); // the components after the thrower still ran
    EXPECT_EQ(dual.calls, (std::vector<std::string>{"DualGun.Shoot", "Reload@0"}));
    EXPECT_TRUE(off.calls.empty());      // disabled
    EXPECT_TRUE(childGun.calls.empty()); // another object
    // No component on the object declares "Holster", which is what makes it worth a warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Holster' on 'Gunman' has no receiver"), 1);

    // For the second cycle the recorder is the only enabled receiver of "Shoot": its record grows
    // to two, while the error count and the dual gun's calls stay as they were.
    World::Get().Destroy(thrower);
    dual.SetEnabled(false);
    Steps(10);
    EXPECT_EQ(log.Count(LogLevel::Error, "no bullet"), 1);
    EXPECT_EQ(r.events.size(), 2u);
    EXPECT_EQ(dual.calls.size(), 2u);
    // Only disabled components declare "Reload" now: it is still declared, so no warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no receiver"), 1);
}

TEST(AnimatorEvents, LayerAtWeightZeroFiresNoEvents) {
    auto j = OneLayer({{"Idle", Clip(1, true)}});
    // The layer's time runs on at weight 0; only its events are held back.
    j["layers"].push_back({{"name", "Hand"},
                           {"weight", 0},
                           {"states", {{{"name", "Attack"}, {"motion", Clip(0.2f, true, {{0.1f, "Shoot"}})}}}}});
    auto& o = SceneObject::Create("Gunman");
    auto& a = o.AddComponent<Animator>();
    a.SetController(MakeController(j));
    auto& r = o.AddComponent<Recorder>();
    Steps(10);
    EXPECT_TRUE(r.events.empty());
    // The event passed at 0.1 s is lost, not saved up: otherwise three would arrive below instead
    // of two.
    a.SetLayerWeight(1, 1);
    Steps(20); // from 0.2 s to 0.6 s: the events at 0.3 s and 0.5 s
    EXPECT_EQ(r.events.size(), 2u);
}

TEST(AnimatorAssets, FixtureControllersLoadOnceAndShareTheirClips) {
    UseFixtures();
    auto c = LoadController("animation/Character.controller.json");
    ASSERT_TRUE(c);
    // The same pointer must come back, by either way of loading, so a controller is shared and not
    // parsed again.
    EXPECT_EQ(c, LoadController("animation/Character.controller.json"));
    EXPECT_EQ(c, Assets::Load<AnimatorController>("animation/Character.controller.json"));
    EXPECT_EQ(c->layers.size(), 3u);
    EXPECT_GE(c->FindState(Animator::StringToHash("LeftHand.Attack0@Character")), 0);
    EXPECT_EQ(
        c->FindState(Animator::StringToHash("Attack0@Character")),
        c->FindState(Animator::StringToHash("LeftHand.Attack0@Character"))); // short names: first layer that has it
    // Giving the layer limits the search to it. Layer 2 is RightHand, so the short name now finds
    // the other hand's attack.
    EXPECT_EQ(c->FindState(Animator::StringToHash("Attack0@Character"), 2),
              c->FindState(Animator::StringToHash("RightHand.Attack0@Character")));
    auto idle = LoadClip("animation/clips/Idle.clip.json");
    ASSERT_TRUE(idle);
    EXPECT_EQ(std::count(c->clips.begin(), c->clips.end(), idle), 1); // shared by two states
    EXPECT_EQ(idle->Name(), "Idle");

    // A character built from them walks forward and shoots from both hands.
    Animator& a = fixtures::MakeHumanoid("animation/Character.controller.json");
    // The recorder goes on the animator's own object, since events and root motion are delivered
    // there. With `move` set it applies the root motion, which the position check needs.
    auto& r = a.Owner().AddComponent<Recorder>();
    r.move = true;
    a.SetFloat("Movement", 1);
    a.SetFloat("Vertical", 1);
    // Layer 2 needs weight for its events to fire; the "Shoot" counted below comes from the attack
    // started there.
    a.SetLayerWeight(2, 1);
    a.CrossFade("RightHand.Attack1@Character", 0.1f);
    Steps(50);
    EXPECT_GT(a.GetTransform().Position().z, 0.5f);
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "Shoot"), 1);
    EXPECT_GE(std::count(r.events.begin(), r.events.end(), "FootL"), 1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(2).IsName("Empty")); // the attack returned to rest
}

TEST(AnimatorAssets, BadDataIsAnErrorNamingTheEntry) {
    struct Case {
        nlohmann::json json;
        const char* error;
    };
    // Wraps one state in an otherwise complete controller, so that the state is the only thing
    // wrong with it.
    auto layer = [](nlohmann::json state) {
        return nlohmann::json{{"layers", {{{"name", "Base"}, {"states", {state}}}}}};
    };
    // Blend trees inside blend trees, far deeper than any real one: read recursively, this overflowed the stack.
    auto deepTree = [&] {
        nlohmann::json motion = "animation/clips/Idle.clip.json";
        // Each round makes the tree so far the single child of a new one, ending 200 deep against
        // the limit of 32.
        for (int i = 0; i < 200; ++i)
            motion = {{"blend", "1d"},
                      {"parameter", "Speed"},
                      {"children", {{{"threshold", 0}, {"motion", std::move(motion)}}}}};
        nlohmann::json doc = layer({{"name", "A"}, {"motion", std::move(motion)}});
        // The parameter the trees refer to is declared, so that its absence can't be the error
        // reported.
        doc["parameters"] = {{{"name", "Speed"}, {"type", "float"}}};
        return doc;
    };
    // Each entry pairs a document with part of the message it must cause. Some parts include the
    // path to the bad entry, such as layers[0].states[0].transitions[0].to.
    const Case cases[] = {
        {deepTree(), "blend trees nested more than 32 deep"},
        {nlohmann::json::array(), "expected an object"},
        {{{"layers", nlohmann::json::array()}}, "at least one layer"},
        {layer({{"name", "A"}, {"transitions", {{{"to", "Nowhere"}, {"exitTime", 1}}}}}),
         "layers[0].states[0].transitions[0].to: no state 'Nowhere'"},
        {layer({{"name", "A"}, {"transitions", {{{"to", "A"}}}}}), "needs an exit time or conditions"},
        {layer({{"name", "A"}, {"speedParameter", "Missing"}}), "no parameter 'Missing'"},
        {layer({{"name", "A"}, {"motion", {{"blend", "1d"}, {"children", nlohmann::json::array()}}}}),
         "needs a float parameter"},
        {layer({{"name", "A"}, {"motion", {{"length", -1}}}}), "length: expected a positive number"},
        {layer({{"name", "A"}, {"motion", {{"bones", {{{"path", "Hips"}, {"rotation", {{0, 1}}}}}}}}}),
         "bones[0].rotation[0]"},
        {layer({{"name", "A"}, {"motion", {{"length", 1}, {"events", {{{"time", 2}, {"name", "Late"}}}}}}}),
         "'Late' at 2 s lies outside"},
        {{{"parameters", {{{"name", "X"}, {"type", "vector"}}}},
          {"layers", {{{"name", "Base"}, {"states", {{{"name", "A"}}}}}}}},
         "unknown type 'vector'"},
    };
    for (const Case& k : cases) {
        std::string error;
        EXPECT_EQ(AnimatorController::FromJson(k.json, "bad.controller.json", error), nullptr) << k.error;
        EXPECT_NE(error.find(k.error), std::string::npos) << error;
        // rfind with position 0 can only match at the very start, so this requires the message to
        // begin with the file name.
        EXPECT_EQ(error.rfind("bad.controller.json", 0), 0u) << error;
    }
}

TEST(AnimatorAssets, MissingClipOrHookIsLoggedAndLeftOut) {
    UseFixtures();
    LogCapture log;
    auto c = MakeController(
        {{"layers",
          {{{"name", "Base"},
            {"states",
             {{{"name", "A"}, {"motion", "animation/clips/Missing.clip.json"}, {"hooks", {"Nobody.Hook"}}}}}}}}});
    ASSERT_TRUE(c);
    // A motion of -1 means the state has none. The controller still loads, so one missing clip
    // doesn't cost the whole character.
    EXPECT_EQ(c->states[0].motion, -1);
    EXPECT_TRUE(c->states[0].hooks.empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "Missing.clip.json"), 2); // the asset load and the state
    EXPECT_EQ(log.Count(LogLevel::Error, "no state hook 'Nobody.Hook'"), 1);
    // A missing controller file is different: there is nothing to keep, so the result is null.
    EXPECT_EQ(LoadController("animation/NoSuch.controller.json"), nullptr);
}

// Fixed values make a change of the hash show up here. 2166136261 is beyond the range of int, so
// the cast turns it into -2128831035; such negative hashes are normal.
TEST(AnimatorAssets, NamesHashStably) {
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
    // The full path and the short name hash differently, so a lookup has to accept either one.
    EXPECT_NE(Animator::StringToHash("Base.Idle@Enemy"), Animator::StringToHash("Idle@Enemy"));
    // Being a static_assert, this also requires that the hash can be computed at compile time.
    static_assert(AnimatorHash("Vertical") == AnimatorHash(std::string_view("Vertical")));
    EXPECT_TRUE(TypeRegistry::Has("Animator"));
}
