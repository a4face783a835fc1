/*
 * Gives scene tests components and data assets whose fields cover references, containers, enums
 * and nested structs, together with a journal of lifecycle hooks. Each type hands its fields to a
 * visitor under string keys. Probes append to one process-wide journal as their hooks run; a test
 * reads and empties it with TakeJournal, and the fixture clears it before and after each test.
 */
#pragma once
// Component and data asset types for the scene-data tests (registered in TestTypes.cpp), and a
// fixture that points the content root at tests/fixtures/scene.
#include "engine/core/Core.h"
#include "engine/scene/SceneData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenetest {

enum class Mood { Calm, Angry, Scared };

} // namespace scenetest

// The strings follow the order of the enumerators, so Scared, value 2, is values[2]. A new mood
// needs its string at the same position and a higher count.
template <> struct engine::EnumNames<scenetest::Mood> {
    static constexpr const char* const values[] = {"Calm", "Angry", "Scared"};
    static constexpr const char* const* names = values;
    static constexpr int count = 3;
};

namespace scenetest {

// A static local in an inline function is one object for the whole program, so hooks run from
// TestTypes.cpp and tests in other sources see the same list.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}
inline std::vector<std::string> TakeJournal() {
    // auto drops the reference and makes a copy; with auto& the clear below would empty the result
    // too.
    auto j = Journal();
    Journal().clear();
    return j;
}

struct IHittable {
    virtual ~IHittable() = default;
    virtual int Hits() const = 0;
};

/// Records its hooks as "label.Hook"; holds a few references for the reference tests.
class Probe : public engine::Component, public IHittable {
public:
    std::string label = "probe";
    int value = 0;
    engine::Ref<engine::SceneObject> object;
    engine::Ref<Probe> other;
    engine::Ref<IHittable> hittable;
    engine::Ref<engine::Transform> transform;
    std::vector<engine::Ref<Probe>> others;
    engine::Ref<engine::SceneObject> templateRef;

    int Hits() const override { return value; }
    void Fields(engine::FieldVisitor& v) override {
        v("label", label);
        v("value", value);
        v("object", object);
        v("other", other);
        v("hittable", hittable);
        v("transform", transform);
        v("others", others);
        v("templateRef", templateRef);
    }
    // Uses the label at the time of the call: a probe still at its default logs "probe.OnEnable",
    // so tests with several probes need distinct labels to tell them apart.
    void Note(const char* hook) { Journal().push_back(label + "." + hook); }
    void OnCreate() override;
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override { Note("OnStart"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // What OnCreate saw: references are set before any hook runs.
    bool otherSetAtCreate = false;
};

class LevelInfo : public engine::DataAsset {
public:
    std::string sceneName = "Level_";
    void Fields(engine::FieldVisitor& v) override { v("sceneName", sceneName); }
};

class LevelList : public engine::DataAsset {
public:
    int loopOffset = 0;
    std::vector<std::shared_ptr<LevelInfo>> levels;
    engine::Ref<engine::SceneObject> bullet;
    void Fields(engine::FieldVisitor& v) override {
        v("loopOffset", loopOffset);
        v("levels", levels);
        v("bullet", bullet);
    }
};

// Has no engine base class: its own Fields is what lets AllFields nest it, both singly and in a
// vector.
struct Stats {
    float speed = 1;
    int level = 0;
    std::vector<int> marks;
    void Fields(engine::FieldVisitor& v) {
        v("speed", speed);
        v("level", level);
        v("marks", marks);
    }
};

/// Every kind of serialized field.
class AllFields : public engine::Component {
public:
    bool flag = false;
    int count = 3;
    int64_t big = 0;
    uint32_t unsignedValue = 0;
    float speed = 2.5f;
    double precise = 0;
    std::string label = "default";
    engine::Vec2 v2{0};
    engine::Vec3 v3{0};
    engine::Vec4 v4{0};
    engine::Color colour = engine::Color::White();
    engine::Quat rotation{1, 0, 0, 0};
    Mood mood = Mood::Calm;
    engine::LayerMask mask;
    std::shared_ptr<LevelInfo> level;
    std::vector<engine::Vec3> points;
    // vector<bool> packs its elements and hands out proxies instead of bool&, so a visitor cannot
    // treat it like the other vectors.
    std::vector<bool> bits;
    std::vector<std::string> names;
    Stats stats;
    std::vector<Stats> moreStats;
    std::vector<std::shared_ptr<LevelInfo>> levels;

    void Fields(engine::FieldVisitor& v) override {
        v("flag", flag);
        v("count", count);
        v("big", big);
        v("unsignedValue", unsignedValue);
        v("speed", speed);
        v("precise", precise);
        v("label", label);
        v("v2", v2);
        v("v3", v3);
        v("v4", v4);
        v("colour", colour);
        v("rotation", rotation);
        v("mood", mood);
        v("mask", mask);
        v("level", level);
        v("points", points);
        v("bits", bits);
        v("names", names);
        v("stats", stats);
        v("moreStats", moreStats);
        v("levels", levels);
    }
};

/// Content root at tests/fixtures/scene, the log captured.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // log is a member, so it is built before SetUp runs and catches anything logged while the
        // root is set.
        engine::Content::SetRoot(std::string(POSSE_FIXTURES_DIR) + "/scene");
        Journal().clear();
    }
    void TearDown() override { Journal().clear(); }
    engine::LogCapture log;
};

/// Number of objects in the trees of the loaded scenes (survivors included).
int LiveObjectCount();

} // namespace scenetest
