/*
 * Holds the player's progress in one lazily built state: the loaded record plus the two events.
 * Getters, setters and event accessors all pass through Record(), which fills the state before
 * handing it out. The methods that change a count compute in 64 bits, clamp the result to 32 and
 * store it, and those with an event raise it last, so handlers already read the new values.
 */
#include "Framework/PlayerStats/PlayerStatistics.h"

#include "Framework/PlayerStats/SaveUtil.h"
#include "engine/core/ResetRegistry.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Pelkor::PlayerStats {
namespace {

struct State {
    std::optional<PlayerStatistics::Data> data;
    engine::Event<int> keyUpdated;
    engine::Event<int, engine::Vec3> moneyUpdated;
};

// A function-local static is constructed on the first call, so code that runs during static
// initialisation elsewhere still gets a complete State.
State& S() {
    static State s;
    return s;
}

// Replacing the whole State drops the subscribers along with the record: after a reset, handlers
// must be added again and the next access reloads from the store.
const bool g_reset = engine::ResetRegistry::Add([] { S() = State{}; });

// Every count stops at the ends of the 32-bit range instead of wrapping: a level number that wrapped
// would turn negative and no level could be chosen for it.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The level number is never negative: a stored negative one (edited or damaged) plays as level 0.
void MendLevel(PlayerStatistics::Data& data) {
    if (data.level >= 0) return;
    engine::Log::Warning("Stored '{}' has the negative level {}; it reads as 0", PlayerStatistics::DataKey, data.level);
    data.level = 0;
}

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
        MendLevel(*s.data);
        // SaveData() reads S().data directly instead of calling Record(), so this does not
        // recurse. It stores a new game's defaults or a mended level straight away.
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

// The comma operator runs Record() first, which guarantees the data that SaveData() dereferences.
void PlayerStatistics::SetLevel(int v) { Record().level = v, SaveData(); }
void PlayerStatistics::SetTotalStars(int v) { Record().totalStars = v, SaveData(); }
void PlayerStatistics::SetMoney(int v) { Record().money = v, SaveData(); }
void PlayerStatistics::SetLastEarned(int v) { Record().lastEarned = v, SaveData(); }
void PlayerStatistics::SetKeys(int v) { Record().keys = v, SaveData(); }

void PlayerStatistics::UpLevel() { SetLevel(Saturate(int64_t{Level()} + 1)); }

void PlayerStatistics::AddKey() {
    const int k = Saturate(int64_t{Keys()} + 1);
    // Three keys is the most AddKey stores: with 3 held, k is 4 and nothing is written or raised.
    if (k > 3) return;
    SetKeys(k);
    S().keyUpdated(Keys());
    engine::Log::Info("key++ = {}", Keys());
}

bool PlayerStatistics::RemoveKey() {
    const int k = Saturate(int64_t{Keys()} - 1);
    if (k < 0) return false;
    SetKeys(k);
    S().keyUpdated(Keys());
    return true;
}

void PlayerStatistics::AddMoney(int collectedMoney, engine::Vec3 pos) {
    SetMoney(Saturate(int64_t{Money()} + collectedMoney));
    SetLastEarned(collectedMoney);
    S().moneyUpdated(collectedMoney, pos);
}

void PlayerStatistics::RemoveMoney(int _money) {
    SetMoney(Saturate(int64_t{Money()} - _money));
    // With 30 held and 50 removed the balance ends at 0, yet the event carries -50, the amount
    // asked for. lastEarned is left alone.
    SetMoney(std::max(Money(), 0));
    S().moneyUpdated(Saturate(-int64_t{_money}), engine::Vec3(0));
}

void PlayerStatistics::AddStars(int count) { SetTotalStars(Saturate(int64_t{TotalStars()} + count)); }
void PlayerStatistics::ResetStars() { SetTotalStars(0); }

} // namespace Pelkor::PlayerStats
