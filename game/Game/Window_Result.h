#pragma once
// Window_Result: the screen shown when a level ends: the win or the loss layout with its particle
// effects, a score line, and one continue button per layout. It turns the result camera on while
// open; with hideGameplay it also turns the gameplay camera off meanwhile and makes the result
// camera draw on its own instead of over the level.
#include "Framework/WindowsManager/WindowBase.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/MethodRegistry.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

class Window_Result : public Pelkor::WindowsManager::WindowBase {
public:
    void Show() override;
    void Hide() override;

    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    bool hideGameplay = false;
    engine::Ref<engine::SceneObject> _winHolder;
    engine::Ref<engine::Button> _winButton;
    engine::Ref<engine::SceneObject> _loseHolder;
    engine::Ref<engine::Button> _loseButton;
    engine::Ref<engine::Text> _scoreTextHolder;
    std::string _scoreText = "score";
    std::vector<engine::Ref<engine::ParticleSystem>> winParticles;
    std::vector<engine::Ref<engine::ParticleSystem>> loseParticles;

protected:
    void OnStart() override;

private:
    void GoToGamePlay();
    ENGINE_REGISTER_METHOD_IN_CLASS(Window_Result, "GoToGamePlay", &Window_Result::GoToGamePlay)
};
