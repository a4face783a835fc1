// The windows read their settings from scene data under their registered names and field names.
#include "GameUiFixture.h"

#include "engine/scene/SceneFile.h"

#include <nlohmann/json.hpp>

namespace {

using namespace gameui;

// Three root objects, one per window, with their parts as children. A "ref" holds the id of an
// object, and the type of the field decides what it yields: ref 1 gives the menu both its canvas
// and its animator, and ref 7 gives the result window a holder object in one field and a particle
// system in another. Refs may point to children listed later in the text.
const char* kScene = R"({"objects": [
  {"id": 1, "name": "Menu", "components": [
    {"type": "Canvas"},
    {"type": "Animator"},
    {"type": "Window_Menu", "fields": {"windowCanvas": {"ref": 1}, "state": "disabled", "window": "Menu",
                                       "_hideByTap": false, "animator": {"ref": 1}}}]},
  {"id": 2, "name": "Gameplay", "components": [
    {"type": "Canvas"},
    {"type": "Window_Gameplay", "fields": {"windowCanvas": {"ref": 2}, "window": "Gameplay",
      "restart": {"ref": 3}, "vibration": {"ref": 4}, "vibrationLabel": {"ref": 5}, "_levelText": {"ref": 5},
      "debugWinLevel": {"ref": 3}, "debugLoseLevel": {"ref": 4},
      "onColor": "#0000ff", "offColor": [0.1, 0.2, 0.3, 1]}}],
   "children": [
    {"id": 3, "name": "Restart", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
    {"id": 4, "name": "Vibration", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
    {"id": 5, "name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
  {"id": 6, "name": "Result", "components": [
    {"type": "Canvas"},
    {"type": "Window_Result", "fields": {"windowCanvas": {"ref": 6}, "state": "disabled", "window": "Result",
      "hideGameplay": true, "_winHolder": {"ref": 7}, "_loseHolder": {"ref": 8}, "_scoreText": "Points",
      "winParticles": [{"ref": 7}], "loseParticles": [{"ref": 8}]}}],
   "children": [
    {"id": 7, "name": "Win", "components": [{"type": "ParticleSystem"}]},
    {"id": 8, "name": "Lose", "components": [{"type": "ParticleSystem"}]}]}
]})";

TEST(WindowSceneData, TheWindowsTakeTheirFieldsFromSceneData) {
    std::vector<SceneObject*> roots;
    std::string error;
    // Only top-level objects land in roots, so the eight objects of the scene give three entries,
    // in the order of the text.
    ASSERT_TRUE(SceneFile::Build(nlohmann::json::parse(kScene), "windows.json", roots, error)) << error;
    ASSERT_EQ(roots.size(), 3u);

    auto* menu = roots[0]->GetComponent<Window_Menu>();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->_hideByTap);
    EXPECT_EQ(menu->animator.Get(), roots[0]->GetComponent<Animator>());
    EXPECT_EQ(menu->state, WindowStates::disabled);

    auto* gameplay = roots[1]->GetComponent<Window_Gameplay>();
    ASSERT_TRUE(gameplay);
    EXPECT_EQ(gameplay->window, Windows::Gameplay);
    // Colors are read in two forms: a hex string, where "#0000ff" without alpha digits becomes
    // opaque blue (0, 0, 1, 1), and an array of four components.
    EXPECT_EQ(gameplay->onColor, Color(0, 0, 1, 1));
    EXPECT_EQ(gameplay->offColor, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_TRUE(gameplay->restart);
    EXPECT_TRUE(gameplay->vibrationLabel);

    auto* result = roots[2]->GetComponent<Window_Result>();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->hideGameplay);
    EXPECT_EQ(result->_scoreText, "Points");
    ASSERT_EQ(result->winParticles.size(), 1u);
    // The holder and the particle list name the same id, so the system found through the holder
    // must be the very one in the list, not a copy.
    EXPECT_EQ(result->winParticles[0].Get(), result->_winHolder->GetComponent<ParticleSystem>());
    EXPECT_EQ(result->loseParticles[0].Get(), result->_loseHolder->GetComponent<ParticleSystem>());
}

} // namespace
