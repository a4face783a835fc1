/*
 * Builders for test scenes: each one creates a scene object, places it, sets its layer and returns
 * a reference, so a test can go on configuring what it got. Time advances only when a test ticks
 * the world in fixed steps. Recorder components append the trigger callbacks they hear to one
 * shared journal, which a test reads back and empties between checks.
 */
#pragma once
// Small scene builders for the physics tests.
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

inline engine::SceneObject& Object(const std::string& name, const engine::Vec3& position, int layer = 0) {
    auto& o = engine::SceneObject::Create(name);
    o.GetTransform().SetPosition(position);
    o.SetLayer(layer);
    return o;
}

// Size is the full edge length, not half of it: the floor, centred at y = -0.5 with height 1,
// spans -1 to 0.
inline engine::BoxCollider& Box(const std::string& name, const engine::Vec3& position, const engine::Vec3& size,
                                int layer = 0) {
    auto& box = Object(name, position, layer).AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    return box;
}

inline engine::SphereCollider& Sphere(const std::string& name, const engine::Vec3& position, float radius = 0.5f,
                                      int layer = 0) {
    auto& s = Object(name, position, layer).AddComponent<engine::SphereCollider>();
    s.SetRadius(radius);
    return s;
}

/// A floor whose top is at y = 0.
inline engine::BoxCollider& Floor(float half = 50) { return Box("Floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }

inline void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::World::Get().Tick(engine::Time::FixedDeltaTime());
}

/// What the trigger recorders heard, in order.
inline std::vector<std::string>& Journal() {
    // Built on first use, and shared by all test files that include this header because the
    // function is inline.
    static std::vector<std::string> journal;
    return journal;
}

/// Records each trigger callback of its object as "<own object>.<hook>(<other object>)".
struct TriggerRecorder : engine::Component {
    void Note(const char* hook, engine::Collider& other) {
        Journal().push_back(Owner().Name() + "." + hook + "(" + other.Owner().Name() + ")");
    }
    void OnTriggerEnter(engine::Collider& c) override { Note("Enter", c); }
    void OnTriggerStay(engine::Collider& c) override { Note("Stay", c); }
    void OnTriggerExit(engine::Collider& c) override { Note("Exit", c); }
};

// Keeps order and duplicates; the pointers must not be null.
inline std::vector<std::string> Names(const std::vector<engine::Collider*>& colliders) {
    std::vector<std::string> out;
    for (auto* c : colliders) out.push_back(c->Owner().Name());
    return out;
}

} // namespace test
