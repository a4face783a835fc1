#pragma once
// Loading animation assets by content path. Clips and controllers are registered with Assets, so
// `Assets::Load<AnimatorController>(path)` (and asset fields in scene files) find them; these two
// functions are shorthands. Each path loads once per process and is shared.
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

#include <memory>
#include <string_view>

namespace engine {

/// The clip at a content path ("animation/Walk.clip.json"), or null (logged).
std::shared_ptr<AnimationClip> LoadClip(std::string_view contentPath);
/// The controller at a content path ("animation/Enemy.controller.json"), or null (logged).
std::shared_ptr<AnimatorController> LoadController(std::string_view contentPath);

} // namespace engine
