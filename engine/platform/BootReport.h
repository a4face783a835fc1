#pragma once
// BootReport: a small component for boot and smoke scenes. It logs when its scene starts running
// and how many frames it saw when it goes, so a headless run shows the whole path working.
#include "engine/core/Component.h"

#include <string>

namespace engine {

class BootReport final : public Component {
public:
    std::string message = "running"; ///< logged when the scene starts
    void Fields(FieldVisitor& v) override;
    void OnStart() override;
    void OnFrame() override { ++frames_; }
    void OnDestroy() override;
    int Frames() const { return frames_; }

private:
    int frames_ = 0;
};

} // namespace engine
