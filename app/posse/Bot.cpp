#include "app/posse/Bot.h"

#include "Framework/PlayerStats/PlayerStatistics.h"
#include "Game/GameManager.h"
#include "Game/LevelBuilder.h"
#include "Game/SceneWalk.h"
#include "Game/Window_Result.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"
#include "Runtime/LevelSystem/FinishTrigger.h"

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

namespace posse {
namespace {

using Ostrane::Runtime::CharacterSystem::Character;
using Ostrane::Runtime::CharacterSystem::CharacterAnimator;
using State = GameManager::LevelState;

constexpr int kFinger = 0;
constexpr double kRetapSeconds = 1.0;     // a tap that changed nothing is tried again after this
constexpr float kDetourMetres = 7.0f;     // bystanders this close are worth walking to
constexpr float kCornerReached = 0.75f;   // a path corner this close counts as passed (m)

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

/// Where to walk next: a bystander close by when one is near the way, else along the navmesh path
/// to the finish.
engine::Vec3 Goal(const engine::Vec3& at) {
    engine::Vec3 finish = at + engine::Vec3(0, 0, 10);
    bool found = false;
    ForEachSceneObject([&](engine::SceneObject& o) {
        if (!found && o.GetComponent<Ostrane::Runtime::LevelSystem::FinishTrigger>()) {
            finish = o.GetTransform().Position();
            found = true;
        }
    });
    engine::Vec3 goal = finish;
    std::vector<engine::Vec3> corners;
    const auto& nav = engine::NavigationWorld::Get().Current();
    if (nav && nav->FindPath(at, finish, corners))
        for (const auto& c : corners)
            if (glm::length(Flat(c - at)) > kCornerReached) {
                goal = c;
                break;
            }
    const engine::Vec3 way = Flat(goal - at);
    float best = kDetourMetres;
    ForEachSceneObject([&](engine::SceneObject& o) {
        if (!IsBystander(o)) return;
        const engine::Vec3 to = Flat(o.GetTransform().Position() - at);
        const float d = glm::length(to);
        // Not behind: a detour back costs more than the bystander brings.
        if (d < best && glm::dot(to, way) > -1.0f) {
            best = d;
            goal = o.GetTransform().Position();
        }
    });
    return goal;
}

} // namespace

Bot::Bot(int levels) : levels_(levels) {}

Bot::~Bot() = default;

bool Bot::Step(double now) {
    now_ = now;
    if (pressed_ && !playing_) Lift();  // a tap lasts one frame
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
        if (now - levelStart_ > kLevelTimeLimit) {  // recorded as lost, and the run ends
            OnLevelFinished(false, 0, 0);
            records_.back().timedOut = true;
            gaveUp_ = true;
            return false;
        }
        Steer(now);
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
    LevelRecord r;
    r.level = level + 1;
    r.membersAtStart = Members();
    records_.push_back(r);
    bystandersAtStart_ = Bystanders();
    deadEnemiesAtStart_ = DeadEnemies();
}

void Bot::OnLevelFinished(bool win, int, int) {
    playing_ = false;
    Lift();
    LevelRecord& r = records_.back();
    r.won = win;
    r.seconds = now_ - levelStart_;
    r.membersAtEnd = Members();
    r.recruited = bystandersAtStart_ - Bystanders();
    r.enemiesKilled = DeadEnemies() - deadEnemiesAtStart_;
}

void Bot::Steer(double) {
    Character* crowd = Crowd();
    if (!crowd) return;
    engine::Transform& t = crowd->GetTransform();
    const engine::Vec3 at = t.Position();
    const engine::Vec3 way = Flat(Goal(at) - at);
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
    pressed_ = true;  // released at the next step
}

std::string Bot::Table() const {
    std::string out = fmt::format("{:>5}  {:<7} {:>7} {:>7} {:>5} {:>9} {:>6}\n", "level", "result", "seconds",
                                  "members", "end", "recruited", "killed");
    for (const auto& r : records_)
        out += fmt::format("{:>5}  {:<7} {:>7.1f} {:>7} {:>5} {:>9} {:>6}\n", r.level,
                           r.won ? "won" : r.timedOut ? "timeout" : "lost",
                           r.seconds, r.membersAtStart, r.membersAtEnd, r.recruited, r.enemiesKilled);
    return out;
}

nlohmann::ordered_json Bot::Report() const {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const auto& r : records_)
        levels.push_back({{"level", r.level},
                          {"won", r.won},
                          {"timedOut", r.timedOut},
                          {"seconds", r.seconds},
                          {"membersAtStart", r.membersAtStart},
                          {"membersAtEnd", r.membersAtEnd},
                          {"recruited", r.recruited},
                          {"enemiesKilled", r.enemiesKilled}});
    return {{"levels", levels}, {"gaveUp", gaveUp_}};
}

} // namespace posse
