#pragma once
// A crowd from the real templates on a flat ground: the level builder and camera holder it talks
// to, a crowd of any size (copies of the shipped crowd's members), bystanders, and fixed steps.
#include "Framework/CameraSystem/CameraManager.h"
#include "Game/LevelBuilder.h"
#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"

#include "engine/core/Core.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Content.h"
#include "engine/scene/ObjectCopy.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/Templates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace test {

struct CrowdFixture : ::testing::Test {
    using Character = Ostrane::Runtime::CharacterSystem::Character;
    using CharacterAnimator = Ostrane::Runtime::CharacterSystem::CharacterAnimator;

    LevelBuilder* builder = nullptr;
    engine::Camera* camera = nullptr;
    Pelkor::CameraSystem::CameraManager* cameras = nullptr;

    CrowdFixture() {
        engine::Content::SetRoot(POSSE_CONTENT_DIR);
        engine::ProjectSettings::Load();
        auto& boot = engine::SceneObject::CreateDormant("Boot");
        builder = &boot.AddComponent<LevelBuilder>();
        auto& holder = engine::SceneObject::CreateDormant("Cameras");
        holder.GetTransform().SetParent(&boot.GetTransform(), false);
        cameras = &holder.AddComponent<Pelkor::CameraSystem::CameraManager>();
        auto& cam = engine::SceneObject::CreateDormant("GameplayCamera");
        cam.GetTransform().SetParent(&holder.GetTransform(), false);
        camera = &cam.AddComponent<engine::Camera>();
        cameras->gameplayCamera = camera;
        auto& ground = engine::SceneObject::CreateDormant("Ground");
        ground.GetTransform().SetParent(&boot.GetTransform(), false);
        ground.SetLayer(engine::Layers::NameToLayer("Ground"));
        auto& box = ground.AddComponent<engine::BoxCollider>();
        box.SetSize({200, 0.2f, 200});
        box.SetCenter({0, -0.1f, 0});
        engine::World::Get().Activate(boot);
    }

    /// A crowd of `members` gunmen at the origin (member 0 the main one), created and registered.
    Character& MakeCrowd(int members) {
        engine::SceneObject& root = engine::CopyDormant(*engine::Templates::Load("templates/Crowd.json"));
        auto& crowd = *root.GetComponent<Character>();
        auto& list = crowd.characterAnimators;
        CharacterAnimator& last = *list.back();
        while (static_cast<int>(list.size()) < members) {  // more members: copies of the last one
            engine::SceneObject& copy = engine::CopyDormant(last.Owner());
            copy.GetTransform().SetParent(&root.GetTransform(), false);
            const float i = static_cast<float>(list.size());
            copy.GetTransform().SetLocalPosition({std::fmod(i, 5.0f) - 2, 0, -1 - std::floor(i / 5)});
            list.emplace_back(copy.GetComponent<CharacterAnimator>());
        }
        while (static_cast<int>(list.size()) > members) {
            engine::SceneObject* extra = &list.back()->Owner();
            list.pop_back();
            extra->GetTransform().SetParent(nullptr, false);
            engine::World::Get().DestroyDormant(*extra);
        }
        engine::World::Get().Activate(root);
        return crowd;
    }

    /// A grey bystander standing at `position`.
    CharacterAnimator& MakeBystander(engine::Vec3 position) {
        engine::SceneObject& o = engine::CopyDormant(*engine::Templates::Load("templates/Gunman.json"));
        o.GetTransform().SetPosition(position);
        engine::World::Get().Activate(o);
        return *o.GetComponent<CharacterAnimator>();
    }

    /// Runs `steps` fixed steps (one frame each).
    void Steps(int steps) {
        for (int i = 0; i < steps; ++i) engine::World::Get().Tick(engine::Time::FixedDeltaTime());
    }
};

} // namespace test
