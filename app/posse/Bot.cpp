#include "app/posse/Bot.h"

#include "Framework/PlayerStats/PlayerStatistics.h"
#include "Game/GameManager.h"
#include "Game/LevelBuilder.h"
#include "Game/SceneWalk.h"
#include "Game/Window_Result.h"
#include "Runtime/CharacterSystem/BarrelController.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"
#include "Runtime/LevelSystem/FinishTrigger.h"
#include "Runtime/WeaponSystem/Bullet.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Screen.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>

#include <cmath>
#include <unordered_set>

namespace posse {
namespace {

using Ostrane::Runtime::CharacterSystem::Character;
using Ostrane::Runtime::CharacterSystem::CharacterAnimator;
using State = GameManager::LevelState;

constexpr int kFinger = 0;
constexpr double kRetapSeconds = 1.0; // a tap that changed nothing is tried again after this
constexpr float kDetourMetres = 9.0f; // bystanders this close are worth walking to
// How far along the path the bot aims (m): as far as the members' follow point runs ahead of the
// main member, so that point lands on the path and the members' agents walk it.
constexpr float kLookAhead = 4.0f;
constexpr double kLookSeconds = 0.1;  // how often the bot looks the scene over
constexpr double kChaseSeconds = 5.0; // a bystander not reached in this long is left behind
constexpr double kStuckSeconds = 2.5; // no metre of progress for this long: the crowd is stuck
// Enemies ahead closer than this: the crowd waits for them under fire instead of walking into the
// pack, for at most kHoldSeconds at a time; closer than kBackOffMetres it steps back from them.
constexpr float kHoldMetres = 8.5f, kBackOffMetres = 3.0f;
constexpr double kHoldSeconds = 4.0;
constexpr double kWiggleSeconds = 1.2; // then it steers aside this long, as a player would

bool IsBystander(engine::SceneObject& o) {
    auto* a = o.GetComponent<CharacterAnimator>();
    return a && !a->Activated() && o.CompareTag(CharacterAnimator::neutralTagRef);
}

int Bystanders() {
    int n = 0;
    ForEachSceneObject([&](engine::SceneObject& o) { n += IsBystander(o); });
    return n;
}

int DeadEnemies() {
    int n = 0;
    ForEachSceneObject([&](engine::SceneObject& o) { n += o.CompareTag("Enemy") && o.Layer() == 0; });
    return n;
}

int BarrelsGone() {
    int n = 0;
    ForEachSceneObject([&](engine::SceneObject& o) {
        if (auto* b = o.GetComponent<Ostrane::Runtime::CharacterSystem::BarrelController>()) n += !b->IsAlive();
    });
    return n;
}

Character* Crowd() {
    LevelBuilder* builder = LevelBuilder::Instance();
    return builder ? builder->Character().Get() : nullptr;
}

int Members() {
    Character* crowd = Crowd();
    return crowd ? static_cast<int>(crowd->CharacterAnimators().size()) : 0;
}

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0, v.z}; }

/// The screen centre of a control, as a player sees it (overlay canvases are in pixels).
engine::Vec2 Middle(const engine::Component& c) {
    auto* rect = c.Owner().GetComponent<engine::RectTransform>();
    if (!rect) return engine::Screen::Size() * 0.5f;
    engine::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

/// The result window's button the player sees, once the window is open.
engine::Button* ResultButton() {
    Window_Result* result = nullptr;
    ForEachSceneObject([&](engine::SceneObject& o) {
        if (!result) result = o.GetComponent<Window_Result>();
    });
    if (!result) return nullptr;
    auto* canvas = result->Owner().GetComponent<engine::Canvas>();
    if (!canvas || !canvas->Enabled()) return nullptr;
    for (auto* button : {result->_winButton.Get(), result->_loseButton.Get()})
        if (button && button->Owner().ActiveInHierarchy()) return button;
    return nullptr;
}

/// The point `kLookAhead` metres along the navmesh path from `at` to `to`; straight at `to` when
/// there is no path. Aiming ahead along the path rounds corners instead of stalling on them.
engine::Vec3 Along(const engine::Vec3& at, const engine::Vec3& to) {
    std::vector<engine::Vec3> corners;
    const auto& nav = engine::NavigationWorld::Get().Current();
    if (!nav || !nav->FindPath(at, to, corners) || corners.empty()) return to;
    engine::Vec3 from = at;
    float left = kLookAhead;
    for (const auto& c : corners) {
        const float leg = glm::length(Flat(c - from));
        if (leg >= left) return from + (c - from) * (left / leg);
        left -= leg;
        from = c;
    }
    return corners.back();
}

/// Where to walk next: toward a bystander close by when one is near the way, else toward the
/// finish, along the navmesh path either way.
engine::Vec3 Goal(const engine::Vec3& at, const View& view, const std::unordered_set<int>& leftBehind, int& chased) {
    const engine::Vec3 onWay = Along(at, view.hasFinish ? view.finish : at + engine::Vec3(0, 0, 10));
    const engine::Vec3 way = Flat(onWay - at);
    float best = kDetourMetres;
    const View::Spot* pick = nullptr;
    for (const View::Spot& b : view.bystanders) {
        if (leftBehind.count(b.id)) continue;
        const engine::Vec3 to = Flat(b.position - at);
        const float d = glm::length(to);
        // Not behind: a detour back costs more than the bystander brings.
        if (d < best && glm::dot(to, way) > -1.0f) {
            best = d;
            pick = &b;
        }
    }
    if (!pick) return onWay;
    chased = pick->id;
    return Along(at, pick->position);
}

/// The living enemy nearest to `at`; null when none.
const View::Spot* NearestEnemy(const engine::Vec3& at, const View& view, float& distance) {
    const View::Spot* nearest = nullptr;
    distance = 1e9f;
    for (const View::Spot& e : view.enemies) {
        const float d = glm::length(Flat(e.position - at));
        if (d < distance) {
            distance = d;
            nearest = &e;
        }
    }
    return nearest;
}

} // namespace

Bot::Bot(int levels) : levels_(levels) {}

Bot::~Bot() = default;

bool Bot::Step(double now) {
    now_ = now;
    if (pressed_ && !playing_) Lift(); // a tap lasts one frame
    GameManager* game = GameManager::Instance();
    if (!game) return true;
    const State state = game->State();
    if (state == State::Playing && !playing_) OnLevelStarted(Pelkor::PlayerStats::PlayerStatistics::Level());
    if ((state == State::Won || state == State::Lost) && playing_)
        OnLevelFinished(state == State::Won, game->Place(), 0);
    if (levels_ > 0 && !playing_ && static_cast<int>(records_.size()) >= levels_) return false;

    switch (state) {
    case State::Menu: Tap(engine::Screen::Size() * 0.5f, now); break;
    case State::Playing:
        if (now - levelStart_ > kLevelTimeLimit) { // recorded as lost, and the run ends
            OnLevelFinished(false, 0, 0);
            records_.back().timedOut = true;
            gaveUp_ = true;
            return false;
        }
        Look();
        Steer(now);
        CountShots();
        Measure(records_.back()); // a run cut short still shows how far the level got
        break;
    case State::Won:
    case State::Lost:
        if (engine::Button* button = ResultButton()) Tap(Middle(*button), now);
        break;
    case State::Loading: break;
    }
    return true;
}

void Bot::OnLevelStarted(int level) {
    playing_ = true;
    levelStart_ = now_;
    progressTime_ = now_;
    wiggleUntil_ = -1;
    wiggles_ = 0;
    LevelRecord r;
    r.level = level + 1;
    r.membersAtStart = Members();
    records_.push_back(r);
    bystandersAtStart_ = Bystanders();
    deadEnemiesAtStart_ = DeadEnemies();
    barrelsGoneAtStart_ = BarrelsGone();
    bulletIdle_.clear();
    leftBehind_.clear();
    chased_ = 0;
    lookedAt_ = -1;
}

void Bot::Look(bool now) {
    // One walk over the scene, kLookSeconds apart (a player's glance): the bystanders, enemies,
    // the finish, and the bullets whose shots are counted every frame.
    if (!now && now_ - lookedAt_ < kLookSeconds && lookedAt_ >= levelStart_) return;
    lookedAt_ = now_;
    view_.bystanders.clear();
    view_.enemies.clear();
    view_.bullets.clear();
    view_.deadEnemies = view_.barrelsGone = 0;
    view_.hasFinish = false;
    ForEachSceneObject([&](engine::SceneObject& o) {
        if (IsBystander(o)) view_.bystanders.push_back({o.GetInstanceID(), o.GetTransform().Position()});
        if (o.CompareTag("Enemy") && o.Layer() != 0) // a dead one lies on "Default"
            view_.enemies.push_back({o.GetInstanceID(), o.GetTransform().Position()});
        view_.deadEnemies += o.CompareTag("Enemy") && o.Layer() == 0;
        if (auto* b = o.GetComponent<Ostrane::Runtime::CharacterSystem::BarrelController>())
            view_.barrelsGone += !b->IsAlive();
        if (!view_.hasFinish && o.GetComponent<Ostrane::Runtime::LevelSystem::FinishTrigger>()) {
            view_.finish = o.GetTransform().Position();
            view_.hasFinish = true;
        }
        if (auto* bullet = o.GetComponent<Ostrane::Runtime::WeaponSystem::Bullet>()) view_.bullets.emplace_back(bullet);
    });
}

void Bot::CountShots() {
    // A bullet leaving its weapon's pool is a shot, as a player sees one fly.
    for (const auto& ref : view_.bullets) {
        const auto* bullet = ref.Get();
        if (!bullet) continue;
        auto [it, fresh] = bulletIdle_.try_emplace(bullet->GetInstanceID(), bullet->isInPool());
        if (!fresh && it->second && !bullet->isInPool()) ++records_.back().shotsFired;
        it->second = bullet->isInPool();
    }
}

void Bot::OnLevelFinished(bool win, int, int) {
    playing_ = false;
    Lift();
    LevelRecord& r = records_.back();
    r.ended = true;
    r.won = win;
    Look(true); // the figures as the level ended
    Measure(r);
}

void Bot::Measure(LevelRecord& r) const {
    r.seconds = now_ - levelStart_;
    r.membersAtEnd = Members();
    r.recruited = bystandersAtStart_ - static_cast<int>(view_.bystanders.size());
    r.enemiesKilled = view_.deadEnemies - deadEnemiesAtStart_;
    r.barrelsSetOff = view_.barrelsGone - barrelsGoneAtStart_;
}

void Bot::Steer(double now) {
    Character* crowd = Crowd();
    if (!crowd) return;
    engine::Transform& t = crowd->GetTransform();
    // From the main member, whom the follow point runs ahead of (the crowd root trails it).
    auto* main = crowd->CharacterAnimators().empty() ? nullptr : crowd->CharacterAnimators().front().Get();
    const engine::Vec3 at = main ? main->GetTransform().Position() : t.Position();
    int chased = 0;
    engine::Vec3 way = Flat(Goal(at, view_, leftBehind_, chased) - at);
    // As a player would: one that the crowd cannot seem to reach is given up on.
    if (chased != chased_) {
        chased_ = chased;
        chaseSince_ = now;
    } else if (chased && now - chaseSince_ > kChaseSeconds) {
        leftBehind_.insert(chased);
    }
    if (glm::length(Flat(at - progressAt_)) > 1.0f) {
        progressAt_ = at;
        progressTime_ = now;
    } else if (now - progressTime_ > kStuckSeconds) {
        wiggleUntil_ = now + kWiggleSeconds;
        ++wiggles_;
        progressTime_ = now;
    }
    // Blocked: as a player would, to one side, then the other, then back a little, and on again.
    static constexpr float kWiggleAngles[] = {70, -70, 180};
    if (now < wiggleUntil_) way = engine::math::AngleAxis(kWiggleAngles[wiggles_ % 3], engine::math::kUp) * way;
    // A pack ahead: let it come into the crowd's fire, and step back from fists.
    float distance = 0;
    if (const View::Spot* enemy = NearestEnemy(at, view_, distance)) {
        const engine::Vec3 to = Flat(enemy->position - at);
        if (distance < kBackOffMetres) {
            way = -to;
        } else if (distance < kHoldMetres && glm::dot(to, way) > 0 && now - holdSince_ < kHoldSeconds) {
            Lift();
            progressTime_ = now; // waiting is not being stuck
            return;
        }
    }
    if (distance >= kHoldMetres) holdSince_ = now;
    const float length = glm::length(way);
    // The touch pad steers in the crowd's own frame: up on the screen is the crowd's forward.
    const engine::Vec3 local = t.InverseTransformDirection(length > 1e-3f ? way / length : engine::Vec3(0, 0, 1));
    engine::Vec2 drag{local.x, local.z};
    const float dl = std::sqrt(drag.x * drag.x + drag.y * drag.y);
    drag = dl > 1e-3f ? drag / dl : engine::Vec2(0, 1);
    const engine::Vec2 size = engine::Screen::Size();
    if (!pressed_) {
        padCenter_ = {size.x * 0.5f, size.y * 0.3f};
        engine::PointerInput::Press(kFinger, padCenter_);
        pressed_ = true;
        return;
    }
    engine::PointerInput::Move(kFinger, padCenter_ + drag * (size.x * 0.15f));
}

void Bot::Lift() {
    if (!pressed_) return;
    engine::PointerInput::Release(kFinger, padCenter_);
    pressed_ = false;
}

void Bot::Tap(engine::Vec2 at, double now) {
    if (pressed_ || now - lastTap_ < kRetapSeconds) return;
    lastTap_ = now;
    padCenter_ = at;
    engine::PointerInput::Press(kFinger, at);
    pressed_ = true; // released at the next step
}

std::string Bot::Table() const {
    std::string out = fmt::format("{:>5}  {:<7} {:>7} {:>7} {:>5} {:>9} {:>6} {:>7} {:>6}\n", "level", "result",
                                  "seconds", "members", "end", "recruited", "killed", "barrels", "shots");
    for (const auto& r : records_)
        out += fmt::format("{:>5}  {:<7} {:>7.1f} {:>7} {:>5} {:>9} {:>6} {:>7} {:>6}\n", r.level,
                           !r.ended     ? "playing"
                           : r.won      ? "won"
                           : r.timedOut ? "timeout"
                                        : "lost",
                           r.seconds, r.membersAtStart, r.membersAtEnd, r.recruited, r.enemiesKilled, r.barrelsSetOff,
                           r.shotsFired);
    return out;
}

nlohmann::ordered_json Bot::Report() const {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const auto& r : records_)
        levels.push_back({{"level", r.level},
                          {"ended", r.ended},
                          {"won", r.won},
                          {"timedOut", r.timedOut},
                          {"seconds", r.seconds},
                          {"membersAtStart", r.membersAtStart},
                          {"membersAtEnd", r.membersAtEnd},
                          {"recruited", r.recruited},
                          {"enemiesKilled", r.enemiesKilled},
                          {"barrelsSetOff", r.barrelsSetOff},
                          {"shotsFired", r.shotsFired}});
    return {{"levels", levels}, {"gaveUp", gaveUp_}};
}

} // namespace posse
