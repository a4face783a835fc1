#pragma once
// Small navigation levels built from boxes, shared by the navigation tests and benchmark.
#include "engine/core/Core.h"
#include "engine/navigation/Navigation.h"

#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace navtest {

/// A box of geometry: a floor (walkable) or an obstacle, with its top or centre where given.
inline engine::NavWalkable& Box(const char* name, const engine::Vec3& center, const engine::Vec3& size, bool walkable,
                                engine::Transform* parent = nullptr) {
    auto& o = engine::SceneObject::Create(name);
    if (parent) o.GetTransform().SetParent(parent, false);
    o.GetTransform().SetPosition(center);
    auto& w = o.AddComponent<engine::NavWalkable>();
    w.size = size;
    w.walkable = walkable;
    return w;
}

/// A floor slab whose top is at y = 0.
inline engine::NavWalkable& Floor(float sizeX, float sizeZ, const engine::Vec3& center = {0, 0, 0}) {
    return Box("Floor", center + engine::Vec3(0, -0.25f, 0), {sizeX, 0.5f, sizeZ}, true);
}

/// An obstacle standing on the floor.
inline engine::NavWalkable& Obstacle(const engine::Vec3& footCenter, const engine::Vec3& size) {
    return Box("Obstacle", footCenter + engine::Vec3(0, size.y * 0.5f, 0), size, false);
}

/// The level's surface; it builds when it starts (at the next tick).
inline engine::NavMeshSurface& Surface() {
    return engine::SceneObject::Create("Level").AddComponent<engine::NavMeshSurface>();
}

inline engine::NavMeshAgent& Agent(const char* name, const engine::Vec3& at) {
    auto& o = engine::SceneObject::Create(name);
    o.GetTransform().SetPosition(at);
    return o.AddComponent<engine::NavMeshAgent>();
}

/// Ticks 60 Hz frames until `done` holds or `seconds` of game time pass; true if it held.
inline bool RunUntil(const std::function<bool()>& done, float seconds, const std::function<void()>& eachFrame = {}) {
    for (int frames = static_cast<int>(seconds * 60); frames > 0; --frames) {
        engine::World::Get().Tick(1.0 / 60);
        if (eachFrame) eachFrame();
        if (done()) return true;
    }
    return false;
}

/// A corridor level `length` × `width` metres with staggered crates, like a level of the game.
inline void CorridorLevel(float length, float width, int crates, unsigned seed = 7) {
    Floor(length, width, {length * 0.5f, 0, 0});
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> along(5, length - 5), across(-width * 0.4f, width * 0.4f);
    for (int i = 0; i < crates; ++i) Obstacle({along(rng), 0, across(rng)}, {1.5f, 1.2f, 1.5f});
}

/// A fresh directory for one test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ =
            std::filesystem::temp_directory_path() / ("posse-nav-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace navtest
