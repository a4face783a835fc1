/*
 * Finds and loads the list of levels by reading the first scene of the scene list as plain JSON,
 * so no scene has to be built. BootLevelList takes the path from BootLevelListPath and loads it as
 * an asset; FirstLevelPlaying then searches a loaded list.
 */
#include "app/posse/LevelList.h"

#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/ProjectSettings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace posse {
namespace {

/// The `_levelsData` of the first GameManager component in a scene file's objects, depth first.
std::string FindLevelsField(const nlohmann::json& objects) {
    if (!objects.is_array()) return {};
    for (const auto& o : objects) {
        if (!o.is_object()) continue;
        if (o.contains("components") && o["components"].is_array())
            for (const auto& c : o["components"])
                if (c.is_object() && c.value("type", "") == "GameManager" && c.contains("fields") &&
                    c["fields"].is_object() && c["fields"].contains("_levelsData") &&
                    c["fields"]["_levelsData"].is_string())
                    return c["fields"]["_levelsData"].get<std::string>();
        if (o.contains("children"))
            if (auto found = FindLevelsField(o["children"]); !found.empty()) return found;
    }
    // Empty means that no such field was found or that the one found was empty; the caller treats
    // both as missing.
    return {};
}

} // namespace

std::string BootLevelListPath(std::string& error) {
    const auto& scenes = engine::ProjectSettings::Scenes();
    if (scenes.empty()) {
        error = "the scene list is empty";
        return {};
    }
    nlohmann::json boot;
    if (!engine::Content::ReadJson(scenes.front().file, boot, error)) return {};
    std::string path = boot.is_object() && boot.contains("objects") ? FindLevelsField(boot["objects"]) : "";
    if (path.empty())
        error = fmt::format("the boot scene {} has no game manager naming a level list", scenes.front().file);
    return path;
}

std::shared_ptr<Pelkor::Core::Levels::LevelsData> BootLevelList(std::string& error) {
    std::string path = BootLevelListPath(error);
    if (path.empty()) return nullptr;
    std::string why;
    auto asset = engine::Assets::LoadAs(typeid(Pelkor::Core::Levels::LevelsData), path, why);
    if (!asset) {
        error = why;
        return nullptr;
    }
    // The cast is unchecked, and holds because LoadAs was asked for this same type.
    return std::static_pointer_cast<Pelkor::Core::Levels::LevelsData>(asset);
}

int FirstLevelPlaying(const Pelkor::Core::Levels::LevelsData& levels, const std::string& sceneName) {
    // Levels count from 0 here, and empty slots are skipped: with scenes A, B, A the name A gives
    // 0 and B gives 1.
    for (size_t i = 0; i < levels._levels.size(); ++i)
        if (levels._levels[i] && levels._levels[i]->SceneName() == sceneName) return static_cast<int>(i);
    return -1;
}

} // namespace posse
