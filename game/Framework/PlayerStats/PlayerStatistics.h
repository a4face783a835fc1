#pragma once
// PlayerStatistics: the process-wide store of the player's progress (level, stars, money, last
// amount earned, keys). Loaded once on first use; every change writes the whole record at once as
// compact JSON under "PlayerData" (the store flushes on its own schedule).
#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace Pelkor::PlayerStats {

class PlayerStatistics {
public:
    static constexpr const char* DataKey = "PlayerData";

    /// The persisted record, fields in stored order.
    struct Data {
        int32_t level = 0;
        int32_t totalStars = 0;
        int32_t money = 0;
        int32_t lastEarned = 0;
        int32_t keys = 0;
        template <class V> void Fields(V& v) {
            v("level", level);
            v("totalStars", totalStars);
            v("money", money);
            v("lastEarned", lastEarned);
            v("keys", keys);
        }
    };

    static engine::Event<int>& KeyUpdated();
    static engine::Event<int, engine::Vec3>& MoneyUpdated();

    static int Level();
    static int TotalStars();
    static int Money();
    static int LastEarned();
    static int Keys();

    static void UpLevel();
    static void AddKey();
    static bool RemoveKey();
    static void AddMoney(int collectedMoney, engine::Vec3 pos);
    static void RemoveMoney(int _money);
    static void AddStars(int count);
    static void ResetStars();

private:
    static Data& Record();
    static void SaveData();
    static void SetLevel(int v);
    static void SetTotalStars(int v);
    static void SetMoney(int v);
    static void SetLastEarned(int v);
    static void SetKeys(int v);
};

} // namespace Pelkor::PlayerStats
