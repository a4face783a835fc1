#pragma once
// The bot behind `posse --autoplay`: it plays like a person. It looks at what a player sees (which
// window is open, where its button is) and reads the level as a map (the navmesh path to the
// finish, where the bystanders and enemies are) to decide where to go, and it touches the screen
// only through the pointer input the host feeds the game: it taps the start menu, drags the touch
// pad, and presses the result window's button. It changes nothing in the game directly.
//
// Each frame it is called before the game's frame. It keeps a record per level it played.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <nlohmann/json.hpp>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Ostrane::Runtime::WeaponSystem {
class Bullet;
}

namespace posse {

struct LevelRecord {
    int level = 0;      ///< as the player counts it (1 is the first)
    bool ended = false; ///< false while the level still runs (the run stopped first)
    bool won = false;
    bool timedOut = false; ///< the bot gave up on it (counted as lost)
    double seconds = 0;    ///< game time from the start of play to the end
    int membersAtStart = 0, membersAtEnd = 0;
    int recruited = 0; ///< bystanders who joined
    int enemiesKilled = 0;
    int barrelsSetOff = 0;
    int shotsFired = 0; ///< the crowd's bullets launched
};

/// What the bot saw this frame.
struct View {
    struct Spot {
        int id = 0;
        engine::Vec3 position{0};
    };
    std::vector<Spot> bystanders, enemies;                                    ///< waiting bystanders, living enemies
    std::vector<engine::Ref<Ostrane::Runtime::WeaponSystem::Bullet>> bullets; ///< every gunman's, for counting shots
    engine::Vec3 finish{0};
    bool hasFinish = false;
    int deadEnemies = 0, barrelsGone = 0;
};

class Bot {
public:
    /// `levels`: how many levels to play before the bot is done (0: play on).
    explicit Bot(int levels);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    /// Looks and touches; `now` is the game time run so far. False once the bot is done: the asked
    /// levels are played, or a level ran longer than any level may (it gave up).
    bool Step(double now);

    const std::vector<LevelRecord>& Records() const { return records_; }
    bool GaveUp() const { return gaveUp_; }
    /// The per-level table: level, result, seconds, members at start and end, recruited, killed,
    /// barrels set off, shots fired.
    std::string Table() const;
    /// The run report's "bot" section: the same figures per level, and whether it gave up.
    nlohmann::ordered_json Report() const;

    /// Longest a level may take before the bot gives up (game seconds).
    static constexpr double kLevelTimeLimit = 360;

private:
    void OnLevelStarted(int level);
    void OnLevelFinished(bool win, int place, int level);
    void Steer(double now);
    /// Looks the scene over, at most every kLookSeconds unless `now`.
    void Look(bool now = false);
    void CountShots();
    /// The level's figures so far: game time, members now, recruited, killed, barrels gone.
    void Measure(LevelRecord& r) const;
    void Lift();
    void Tap(engine::Vec2 at, double now);

    int levels_;
    std::vector<LevelRecord> records_;
    bool playing_ = false, gaveUp_ = false;
    double levelStart_ = 0, lastTap_ = -10, now_ = 0;
    int bystandersAtStart_ = 0, deadEnemiesAtStart_ = 0, barrelsGoneAtStart_ = 0;
    View view_;
    double lookedAt_ = -1;
    std::unordered_map<int, bool> bulletIdle_; // by instance id: whether it was in its pool last frame
    bool pressed_ = false;
    engine::Vec2 padCenter_{0};
    engine::Vec3 progressAt_{0}; // where the crowd last made a metre of progress, and when
    double progressTime_ = 0, wiggleUntil_ = -1;
    double holdSince_ = 0; // when the crowd last had no enemy close ahead
    int chased_ = 0;       // the bystander walked to (instance id), since when
    double chaseSince_ = 0;
    std::unordered_set<int> leftBehind_; // bystanders given up on this level
    int wiggles_ = 0;
};

} // namespace posse
