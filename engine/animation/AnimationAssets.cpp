/*
 * Connects the JSON parsers of clips and controllers to the asset registry: a static initializer
 * registers one loader per type, and the two load functions then ask the registry for a content
 * path.
 */
#include "engine/animation/AnimationAssets.h"

#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {
template <class T> std::shared_ptr<Asset> LoadJsonAsset(const std::string& path, std::string& error) {
    nlohmann::json j;
    if (!Content::ReadJson(path, j, error)) return nullptr;
    return T::FromJson(j, path, error);
}

// The initializer exists for its side effect; && makes the second registration depend on the first
// returning true.
const bool g_loaders = Assets::RegisterLoader<AnimationClip>(&LoadJsonAsset<AnimationClip>) &&
                       Assets::RegisterLoader<AnimatorController>(&LoadJsonAsset<AnimatorController>);
} // namespace

std::shared_ptr<AnimationClip> LoadClip(std::string_view contentPath) {
    return Assets::Load<AnimationClip>(contentPath);
}

std::shared_ptr<AnimatorController> LoadController(std::string_view contentPath) {
    return Assets::Load<AnimatorController>(contentPath);
}

} // namespace engine
