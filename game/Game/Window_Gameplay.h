#pragma once
// Window_Gameplay: the overlay while a level is played: the level number as the player counts it,
// a restart button shown only while a level runs, a vibration toggle whose text and tint show the
// setting, and two debug buttons (wired only while the window is open) that end the level at once.
#include "Framework/WindowsManager/WindowBase.h"

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class Window_Gameplay : public Pelkor::WindowsManager::WindowBase {
public:
    void Show() override;
    void Hide() override;

    void OnCreate() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Button> debugWinLevel;
    engine::Ref<engine::Button> debugLoseLevel;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::Button> restart;
    engine::Ref<engine::Button> vibration;
    engine::Color onColor{0, 1, 0, 1};
    engine::Color offColor{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::Text> vibrationLabel;

protected:
    void OnStart() override;

private:
    void LevelStartedHandler(int level);
    void LevelFinishedHandler(bool win, int level, int place);
    void GoToResultWin();
    void GoToResultFail();
    void RestartHandler();
    void VibrationHandler();

    void ShowVibration(bool on);
    void SetRestartVisible(bool visible);
};
