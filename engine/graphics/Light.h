#pragma once
// Light: the scene's directional light (the first enabled one is used), shining along its
// object's +Z. RenderSettings: ambient light and distance fog, process-wide.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/graphics/ActiveList.h"

namespace engine {

class Light final : public Component {
public:
    ~Light() override;
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    /// The first enabled light on an active object, or null.
    static Light* Main();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int listSlot_ = -1;
};

struct RenderSettings {
    Color ambientLight{0.45f, 0.47f, 0.55f, 1.0f};
    bool fog = true;
    Color fogColor{0.75f, 0.85f, 0.95f, 1.0f};
    float fogStart = 0.6f; ///< fraction of the camera's far clip distance where fog starts
    float fogEnd = 1.0f;   ///< fraction where it is full
    /// Direction and colour used when the scene has no light.
    Vec3 defaultLightDirection{0.3f, -0.8f, 0.5f};

    static RenderSettings& Get();
};

} // namespace engine
