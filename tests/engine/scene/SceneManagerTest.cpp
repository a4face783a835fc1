// Scene loading by name: served in a later frame, the replaced scenes destroyed before the new one
// is created, survivors kept, requests in order, failures leave the game running, project settings.
#include "TestTypes.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace engine;
using ::testing::ElementsAre;

namespace {

using SceneLoading = scenetest::SceneFixture;

// Gives -1 when the text is absent, so the tests read "less than 0" as "did not happen". An order
// check should first make sure that the earlier entry exists, because -1 is less than every real
// index and would pass.
long IndexOf(const std::vector<std::string>& v, const std::string& s) {
    auto it = std::find(v.begin(), v.end(), s);
    return it == v.end() ? -1 : it - v.begin();
}

TEST_F(SceneLoading, LoadIsServedInALaterFrameAndReplacesTheOldScene) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level_A"));
    std::vector<std::string> loaded;
    // The handler holds a reference to a local variable, so it may be called only while this test
    // is running.
    SceneManager::SceneLoaded().Add([&](Scene& s) { loaded.push_back(s.Name()); });
    scenetest::Journal().clear();

    // Only puts the request in the queue: until the next Tick no hook runs, and Level_A stays
    // active.
    SceneManager::LoadScene("Level_B");
    EXPECT_TRUE(scenetest::Journal().empty());
    EXPECT_EQ(World::Get().ActiveScene()->Name(), "Level_A");
    EXPECT_EQ(SceneManager::PendingLoads(), 1u);

    World::Get().Tick(0.02);
    auto j = scenetest::TakeJournal();
    ASSERT_GE(IndexOf(j, "b1.OnCreate"), 0);
    // Both objects of the old scene must be disabled and destroyed before the first hook of the
    // new one, so the two scenes are never live together. Presence is asserted before the order is
    // compared.
    for (const char* old : {"a1.OnDisable", "a2.OnDisable", "a1.OnDestroy", "a2.OnDestroy"}) {
        ASSERT_GE(IndexOf(j, old), 0) << old;
        EXPECT_LT(IndexOf(j, old), IndexOf(j, "b1.OnCreate")) << old;
    }
    EXPECT_GT(IndexOf(j, "b1.OnStart"), IndexOf(j, "b1.OnEnable")); // the same frame
    EXPECT_EQ(World::Get().ActiveScene()->Name(), "Level_B");
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(World::Get().FindObject("A1"), nullptr);
    EXPECT_EQ(loaded, std::vector<std::string>{"Level_B"});
    EXPECT_EQ(SceneManager::PendingLoads(), 0u);
}

TEST_F(SceneLoading, RequestsMadeWhileLoadingWaitForTheNextFrame) {
    bool asked = false;
    SceneManager::SceneLoaded().Add([&](Scene& s) {
        // The flag makes the handler ask once, even if Level_A were loaded again.
        if (s.Name() == "Level_A" && !asked) {
            asked = true;
            // This request arrives while the queue is being served. It has to wait for the next
            // frame, or handlers that load further scenes could keep a single frame going without
            // end.
            SceneManager::LoadScene("Level_B");
        }
    });
    SceneManager::LoadScene("Level_A");
    World::Get().Tick(0.02);
    EXPECT_EQ(World::Get().ActiveScene()->Name(), "Level_A");
    // The first frame ends with Level_A loaded and one request left; the second frame serves it.
    EXPECT_EQ(SceneManager::PendingLoads(), 1u);
    World::Get().Tick(0.02);
    EXPECT_EQ(World::Get().ActiveScene()->Name(), "Level_B");
}

TEST_F(SceneLoading, QueuedLoadsAreServedInOrder) {
    std::vector<std::string> loaded;
    SceneManager::SceneLoaded().Add([&](Scene& s) { loaded.push_back(s.Name()); });
    SceneManager::LoadScene("Level_B");
    SceneManager::LoadScene("Level_A");
    World::Get().Tick(0.02);
    // Unlike a request made during loading, two requests queued beforehand are served in the same
    // frame. Level_B is not skipped: it is loaded in full and then replaced.
    EXPECT_THAT(loaded, ElementsAre("Level_B", "Level_A"));
    EXPECT_EQ(World::Get().ActiveScene()->Name(), "Level_A");
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    auto j = scenetest::TakeJournal();
    EXPECT_LT(IndexOf(j, "b1.OnDestroy"), IndexOf(j, "a1.OnCreate"));
}

TEST_F(SceneLoading, SurvivorsStay) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
    SceneObject& manager = *World::Get().FindObject("Manager");
    // Moves the object into the survivor scene, which the replacing loads below leave alone.
    World::Get().MarkSurvivor(manager);
    SceneObject& child = SceneObject::Create("Helper");
    // The helper is never marked itself and joins only after its parent was marked, so it survives
    // through its parent alone.
    child.GetTransform().SetParent(&manager.GetTransform());
    // Held as Ref so that the checks below can ask whether the objects still exist.
    Ref<SceneObject> keep = &manager, keepChild = &child;
    SceneManager::LoadScene("Level_A");
    World::Get().Tick(0.02);
    // A second replacement shows that survival is lasting and not used up by the first load.
    SceneManager::LoadScene("Level_B");
    World::Get().Tick(0.02);
    EXPECT_TRUE(keep);
    EXPECT_TRUE(keepChild);
    EXPECT_TRUE(manager.GetScene()->IsSurvivorScene());
    EXPECT_TRUE(manager.ActiveInHierarchy());
    // The survivor scene is not counted, so the count is 1 and not 2.
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    auto j = scenetest::TakeJournal();
    // Less than 0 means that the manager was never destroyed. The next line shows that the same
    // loads did destroy ordinary objects.
    EXPECT_LT(IndexOf(j, "manager.OnDestroy"), 0);
    EXPECT_GE(IndexOf(j, "a1.OnDestroy"), 0);
}

TEST_F(SceneLoading, AFailedLoadLeavesTheRunningGameAsItWas) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level_A"));
    scenetest::Journal().clear();
    SceneManager::LoadScene("BadField");
    World::Get().Tick(0.02);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("object 'Culprit' (id 3), component 'Test.Probe', field 'value'"));
    EXPECT_EQ(World::Get().ActiveScene()->Name(), "Level_A");
    ASSERT_NE(World::Get().FindObject("A1"), nullptr);
    auto j = scenetest::TakeJournal();
    // The running scene was not even disabled, so the new file has to be read completely before
    // the old scene is touched.
    EXPECT_LT(IndexOf(j, "a1.OnDisable"), 0);
    // No probe labelled "fine" may have run a hook, although the load got as far as the bad field.
    EXPECT_LT(IndexOf(j, "fine.OnCreate"), 0);
}

TEST_F(SceneLoading, ANameOutsideTheSceneListIsLoggedAndIgnored) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level_A"));
    SceneManager::LoadScene("Level_Z");
    // Checked before any Tick: an unknown name is refused at the time of the request and never
    // queued, whereas a bad file is found only when the request is served.
    EXPECT_TRUE(log.Contains("Scene 'Level_Z' is not in the scene list"));
    EXPECT_EQ(SceneManager::PendingLoads(), 0u);
    World::Get().Tick(0.02);
    EXPECT_EQ(World::Get().ActiveScene()->Name(), "Level_A");
    EXPECT_FALSE(SceneManager::HasScene("Level_Z"));
    EXPECT_TRUE(SceneManager::HasScene("Level_A"));
}

TEST_F(SceneLoading, AdditiveLoadKeepsTheLoadedScenes) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level_A"));
    SceneManager::LoadScene("Level_B", LoadSceneMode::Additive);
    World::Get().Tick(0.02);
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    // The scene added last becomes the active one, even though Level_A stays loaded.
    EXPECT_EQ(World::Get().ActiveScene()->Name(), "Level_B");
    EXPECT_NE(World::Get().FindObject("A1"), nullptr);
    // New objects made without a parent join the active scene.
    EXPECT_EQ(SceneObject::Create("Fresh").GetScene(), SceneManager::FindScene("Level_B"));
}

TEST_F(SceneLoading, ProjectSettingsGiveTheSceneListLayersTagsAndSections) {
    const auto& scenes = ProjectSettings::Scenes();
    // Stops the test here if the list is too short, since the next lines index into it.
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].name, "Boot");
    EXPECT_EQ(scenes[1].name, "Level_A"); // named after its file
    EXPECT_EQ(ProjectSettings::ScenePath("Level_B"), "scenes/Level_B.json");
    EXPECT_EQ(Layers::NameToLayer("Player"), 8);
    EXPECT_EQ(Layers::LayerToName(9), "Enemy");
    EXPECT_EQ(Layers::LayerToName(0), "Default");
    EXPECT_EQ(ProjectSettings::Tags(), (std::vector<std::string>{"Player", "Neutral"}));
    EXPECT_EQ(ProjectSettings::Section("physics")["gravity"][1], -9.81);
    // A section that is not in the settings reads as JSON null and is not an error.
    EXPECT_TRUE(ProjectSettings::Section("navigation").is_null());
    // Another content root forgets the old settings and their layer names.
    Content::SetRoot(std::string(POSSE_FIXTURES_DIR) + "/scene/data");
    // This root has no project.json, so Player must go from layer 8 to -1, the answer for an
    // unknown name, and not keep its old number.
    EXPECT_EQ(Layers::NameToLayer("Player"), -1);
    EXPECT_FALSE(SceneManager::HasScene("Level_A"));
    EXPECT_TRUE(log.Contains("project.json: file not found"));
}

} // namespace

TEST_F(SceneLoading, ASceneNameListedTwiceIsAnErrorOfTheSettings) {
    // Scenes load by name, so the second entry could never be loaded; it used to pass unnoticed.
    const auto dir = std::filesystem::temp_directory_path() / ("posse-scene-list-" + std::to_string(::getpid()));
    // The process id in the directory name keeps test runs at the same time from writing over each
    // other's project.json.
    std::filesystem::create_directories(dir);
    struct Case {
        const char* scenes;
        const char* message;
    } cases[] = {
        {R"(["scenes/A.json", {"name": "A", "file": "scenes/Other.json"}])",
         "scenes[1]: the name 'A' is already used by scenes[0]"},
        {R"(["scenes/A.json", "levels/A.json"])", "scenes[1]: the name 'A' is already used by scenes[0]"},
    };
    for (const Case& c : cases) {
        // The stream is a temporary, so the file is closed and fully written at the end of this
        // statement, before the settings are read.
        std::ofstream(dir / "project.json") << R"({"scenes": )" << c.scenes << "}";
        Content::SetRoot(dir);
        // Both cases expect the same message, so without this the first case's entry would satisfy
        // the second.
        log.Clear();
        EXPECT_FALSE(ProjectSettings::Load()) << c.scenes;
        EXPECT_TRUE(log.Contains(c.message)) << c.scenes;
    }
    std::filesystem::remove_all(dir);
}
