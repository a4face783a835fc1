#include "app/posse/LevelLaunch.h"

#include "Framework/PlayerStats/PlayerStatistics.h"
#include "Framework/PlayerStats/SaveUtil.h"
#include "app/posse/LevelList.h"

#include "engine/core/Log.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/services/KeyValueStore.h"

namespace posse {

using Pelkor::PlayerStats::PlayerStatistics;
using Pelkor::PlayerStats::SaveUtil;

bool PrepareLevelLaunch(engine::HostOptions& options) {
    std::string error;
    auto levels = BootLevelList(error);
    // A list that cannot be played through fails the boot, not the first level past its end.
    if (levels)
        if (std::string why = levels->Unplayable(); !why.empty()) {
            engine::Log::Error("{}: {}", levels->Path(), why);
            return false;
        }
    if (options.level <= 0 && options.scene.empty()) return true;
    int level = options.level - 1;
    if (options.level <= 0) {
        if (!levels) return true; // no level list: the scene boots on its own
        level = FirstLevelPlaying(*levels, options.scene);
        if (level < 0) return true; // not a level's scene
    } else if (!levels) {
        engine::Log::Error("--level {}: {}", options.level, error);
        return false;
    }
    auto setting = levels->GetLevel(level);
    if (!setting) return false; // logged

    engine::KeyValueStore::KeepDeviceInMemory();
    auto progress =
        SaveUtil::GetObjectValue<PlayerStatistics::Data>(PlayerStatistics::DataKey).value_or(PlayerStatistics::Data{});
    progress.level = level;
    SaveUtil::SetObjectValue(PlayerStatistics::DataKey, progress);
    engine::Log::Info("Playing level {} (scene '{}') on a copy of the saved progress; the saved file stays as it was",
                      level + 1, setting->SceneName());
    options.scene.clear(); // the boot scene, whose game manager loads the level
    return true;
}

} // namespace posse
