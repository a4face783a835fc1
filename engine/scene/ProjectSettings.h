#pragma once
// Project settings, read from "project.json" at the content root on first use:
//
//   {
//     "scenes": [{"name": "Boot", "file": "scenes/Boot.json"}, "scenes/Level_1.json"],
//     "layers": {"8": "Player", "9": "Enemy"},          // or a list indexed by layer
//     "tags": ["Player", "Neutral"],
//     "physics": { ... }, "navigation": { ... },         // free sections other modules read
//     "analytics": {"endpoint": "", "batchSize": 100}    // (engine/platform/AnalyticsBoot.h)
//   }
//
// A scene given as a bare file path is named after the file ("Level_1"). Layer 0 is always
// "Default". Scene names are unique (a repeated name is an error). Reading the settings applies the
// layer names to engine::Layers.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ProjectSettings {
public:
    struct SceneEntry {
        std::string name;
        std::string file; ///< content path
    };

    /// Reads project.json now (it is also read lazily); false (logged) when it is missing or bad.
    static bool Load();
    /// Forgets the settings; the next use reads them again.
    static void Unload();
    static bool Loaded();
    /// Reads the settings if they are not read yet and the file exists (loaders call it so that
    /// layer names are known); a missing file is not an error here.
    static void Prepare();

    /// The scene list in build order.
    static const std::vector<SceneEntry>& Scenes();
    static bool HasScene(std::string_view name);
    /// Content path of a listed scene, or "" when the name is not listed.
    static std::string ScenePath(std::string_view name);
    static const std::vector<std::string>& Tags();
    /// A free section of the settings (null json when absent).
    static const nlohmann::json& Section(std::string_view name);
};

} // namespace engine
