#pragma once
// Helpers shared by the animation tests: controllers from JSON text, a character with a small
// skeleton, and a recorder of events, hooks and root motion.
#include "engine/animation/Animation.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace animtest {

inline std::shared_ptr<engine::AnimatorController> MakeController(const nlohmann::json& j) {
    std::string error;
    auto c = engine::AnimatorController::FromJson(j, "test", error);
    EXPECT_TRUE(c) << error;
    return c;
}

struct Ev {
    float time;
    std::string name;
    std::string label = {}; ///< the event's text parameter; what the Recorder records
};

/// A clip of `length` seconds with the given events.
inline nlohmann::json Clip(float length, bool loop, std::vector<Ev> events = {}) {
    nlohmann::json c = {{"length", length}, {"loop", loop}, {"events", nlohmann::json::array()}};
    for (auto& e : events) c["events"].push_back({{"time", e.time}, {"name", e.name}, {"string", e.label}});
    return c;
}

/// A single-layer controller with the given states: {name, motion}.
inline nlohmann::json OneLayer(std::vector<std::pair<std::string, nlohmann::json>> states) {
    nlohmann::json layer = {{"name", "Base"}, {"states", nlohmann::json::array()}};
    for (auto& [n, m] : states) {
        nlohmann::json s = {{"name", n}};
        if (!m.is_null()) s["motion"] = m;
        layer["states"].push_back(s);
    }
    return {{"layers", {layer}}};
}

/// Records what the animator on its object hands out: events (by their text parameter, else their
/// name), root motion and IK calls.
struct Recorder : engine::Component {
    std::vector<std::string> events;
    int rootMotionCalls = 0;
    std::vector<int> ikLayers;
    engine::Vec3 moved{0};
    bool move = false; ///< apply root motion to the transform
    /// Every event name the animation tests' clips use.
    void Events(engine::EventMethods& e) override {
        for (const char* n : {"Shoot", "FootL", "FootR", "Mark", "start", "half", "end", "A", "A-late", "B-early"})
            e(n, &Recorder::OnEvent);
    }
    void OnEvent(const engine::AnimationEvent& e) {
        events.push_back(e.stringParameter.empty() ? std::string(e.name) : std::string(e.stringParameter));
    }
    void OnRootMotion() override {
        ++rootMotionCalls;
        auto* a = GetComponent<engine::Animator>();
        moved += a->DeltaPosition();
        if (move) {
            GetTransform().SetPosition(GetTransform().Position() + a->DeltaPosition());
            GetTransform().SetRotation(a->DeltaRotation() * GetTransform().Rotation());
        }
    }
    void OnIKPass(int layer) override { ikLayers.push_back(layer); }
};

/// Steps the world `n` fixed steps of 0.02 s.
inline void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::World::Get().Tick(0.02);
}

} // namespace animtest
