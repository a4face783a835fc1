#include "Framework/PlayerStats/PlayerStatistics.h"

#include "Framework/PlayerStats/SaveUtil.h"
#include "engine/core/ResetRegistry.h"

#include <optional>

namespace Pelkor::PlayerStats {
namespace {

struct State {
    std::optional<PlayerStatistics::Data> data;
    engine::Event<int> keyUpdated;
    engine::Event<int, engine::Vec3> moneyUpdated;
};

State& S() {
    static State s;
    return s;
}

const bool g_reset = engine::ResetRegistry::Add([] { S() = State{}; });

// 32-bit fields wrap as two's complement rather than overflowing.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

} // namespace

PlayerStatistics::Data& PlayerStatistics::Record() {
    State& s = S();
    if (!s.data) {
        // Both events start with one empty handler, so raising never needs a subscriber test.
        s.keyUpdated += engine::Handler<int>([](int) {});
        s.moneyUpdated += engine::Handler<int, engine::Vec3>([](int, engine::Vec3) {});
        s.data = SaveUtil::GetObjectValue<Data>(DataKey);
        if (!s.data) {
            engine::Log::Info("NEW GAME STARTED");
            s.data = Data{};
        }
        SaveData();
    }
    return *s.data;
}

void PlayerStatistics::SaveData() { SaveUtil::SetObjectValue(DataKey, *S().data); }

engine::Event<int>& PlayerStatistics::KeyUpdated() {
    Record();
    return S().keyUpdated;
}
engine::Event<int, engine::Vec3>& PlayerStatistics::MoneyUpdated() {
    Record();
    return S().moneyUpdated;
}

int PlayerStatistics::Level() { return Record().level; }
int PlayerStatistics::TotalStars() { return Record().totalStars; }
int PlayerStatistics::Money() { return Record().money; }
int PlayerStatistics::LastEarned() { return Record().lastEarned; }
int PlayerStatistics::Keys() { return Record().keys; }

void PlayerStatistics::SetLevel(int v) { Record().level = v, SaveData(); }
void PlayerStatistics::SetTotalStars(int v) { Record().totalStars = v, SaveData(); }
void PlayerStatistics::SetMoney(int v) { Record().money = v, SaveData(); }
void PlayerStatistics::SetLastEarned(int v) { Record().lastEarned = v, SaveData(); }
void PlayerStatistics::SetKeys(int v) { Record().keys = v, SaveData(); }

void PlayerStatistics::UpLevel() { SetLevel(Wrap(int64_t{Level()} + 1)); }

void PlayerStatistics::AddKey() {
    int k = Keys() + 1;
    if (k > 3) return;
    SetKeys(k);
    S().keyUpdated(Keys());
    engine::Log::Info("key++ = {}", Keys());
}

bool PlayerStatistics::RemoveKey() {
    int k = Keys() - 1;
    if (k < 0) return false;
    SetKeys(k);
    S().keyUpdated(Keys());
    return true;
}

void PlayerStatistics::AddMoney(int collectedMoney, engine::Vec3 pos) {
    SetMoney(Wrap(int64_t{Money()} + collectedMoney));
    SetLastEarned(collectedMoney);
    S().moneyUpdated(collectedMoney, pos);
}

void PlayerStatistics::RemoveMoney(int _money) {
    SetMoney(Wrap(int64_t{Money()} - _money));
    SetMoney(std::max(Money(), 0));
    S().moneyUpdated(Wrap(-int64_t{_money}), engine::Vec3(0));
}

void PlayerStatistics::AddStars(int count) { SetTotalStars(Wrap(int64_t{TotalStars()} + count)); }
void PlayerStatistics::ResetStars() { SetTotalStars(0); }

} // namespace Pelkor::PlayerStats
