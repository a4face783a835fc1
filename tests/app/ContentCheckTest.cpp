// The content check: each kind of problem is reported for a small broken fixture, as
// "file: object path: field: what is wrong", and the shipped content is clean.
#include "app/posse/ContentCheck.h"

#include "engine/core/Component.h"
#include "engine/core/EventMethods.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Content.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// A component that names animator states and a parameter, listens for two events, and searches
/// with a layer mask, as the game's fighters do.
class Gunman final : public engine::Component {
public:
    std::string idleStateName;
    std::vector<std::string> attackStateNames;
    std::string speedParameterName;
    engine::LayerMask targetMask;
    void Fields(engine::FieldVisitor& v) override {
        v("idleStateName", idleStateName);
        v("attackStateNames", attackStateNames);
        v("speedParameterName", speedParameterName);
        v("targetMask", targetMask);
    }
    void Events(engine::EventMethods& e) override {
        e("Shoot", &Gunman::Shoot);
        e("FootL", &Gunman::Step);
    }
    void Shoot() {}
    void Step() {}
};
ENGINE_REGISTER_COMPONENT(Gunman, "Test.Gunman")

std::vector<std::string> Lines(const posse::ContentProblems& problems) {
    std::vector<std::string> lines;
    for (const auto& p : problems) lines.push_back(p.Text());
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(ContentCheck, ReportsEveryKindOfProblemOfTheBrokenFixture) {
    engine::Content::SetRoot(POSSE_FIXTURES_DIR "/content-check");
    auto lines = Lines(posse::CheckContent());

    // The missing scene file: its reason names the file; checked apart, then the rest exactly.
    auto missing = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("scenes/Missing.json: -: -: ", 0) == 0; });
    ASSERT_NE(missing, lines.end());
    lines.erase(missing);

    const char* ctrl = "animation/Gunman.controller.json";
    std::vector<std::string> expected = {
        // the level list
        "data/Levels.json: -: loopOffset: 7 is outside the list (0 to 3)",
        "data/Levels.json: -: _levels[3].sceneName: scene 'Level_9' is not in the scene list",
        // a template used by a scene
        "templates/Prop.json: Prop: BoxCollider.sise: no such field",
        // a level needs exactly one marker
        "scenes/TwoMarkers.json: Level/Extra: Ostrane.Runtime.LevelSystem.Level: a level holds exactly one level "
        "marker; this one holds 2",
        "scenes/NoMarker.json: -: Ostrane.Runtime.LevelSystem.Level: a level holds exactly one level marker; this one "
        "holds 0",
        // types, fields, references, assets and templates as written
        "scenes/Written.json: Root: Ostrane.Runtime.LevelSystem.Levell: no component type of this name",
        "scenes/Written.json: Root/Menu: Window_Menu.animator: no object with id 40 in this file",
        "scenes/Written.json: Root/Menu: Window_Menu.speed: no such field",
        "scenes/Written.json: Root/Crate: MeshFilter.mesh: no asset file 'meshes/Nothing.mesh.json'",
        "scenes/Written.json: Root/?: template: no template file 'templates/Nothing.json'",
        // a value of the wrong kind, found when the scene is built
        "scenes/Typed.json: Box: BoxCollider.size: expected a list of 3 numbers, got \"big\"",
        // what the components name of their animator, and their query masks
        fmt::format("scenes/Animated.json: Gunman: Test.Gunman.attackStateNames[1]: {} has no state 'Base.Reload'",
                    ctrl),
        fmt::format("scenes/Animated.json: Gunman: Test.Gunman.speedParameterName: {} has no parameter 'Speed'", ctrl),
        fmt::format("scenes/Animated.json: Gunman: Test.Gunman: listens for the animation event 'Shoot', which no clip "
                    "of {} raises",
                    ctrl),
        "scenes/Animated.json: Careless: Test.Gunman.targetMask: the query mask holds the \"Default\" layer, where "
        "dead "
        "enemies go; leave it out",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

TEST(ContentCheck, TheShippedContentIsClean) {
    engine::Content::SetRoot(POSSE_CONTENT_DIR);
    posse::ContentCheckSummary summary;
    EXPECT_EQ(Lines(posse::CheckContent(&summary)), std::vector<std::string>{});
    EXPECT_GT(summary.scenes, 3u);
    EXPECT_GT(summary.assets, 10u);
}

} // namespace
