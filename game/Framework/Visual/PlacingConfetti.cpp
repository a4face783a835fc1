/*
 * Places both emitters in one pass each time the component is enabled, going from screen pixels to
 * a world point and then shifting along world axes. A later change of screen size or camera has no
 * effect until the next enabling.
 */
#include "Framework/Visual/PlacingConfetti.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/Screen.h"

ENGINE_REGISTER_COMPONENT(Pelkor::Visual::PlacingConfetti, "Pelkor.Visual.PlacingConfetti")

namespace Pelkor::Visual {

void PlacingConfetti::Fields(engine::FieldVisitor& v) {
    v("camera", camera);
    v("left", left);
    v("right", right);
    v("offset", offset);
}

void PlacingConfetti::OnEnable() {
    if (!camera || !left || !right) {
        engine::Log::Warning("PlacingConfetti on '{}' needs a camera and both emitters", Owner().Name());
        return;
    }
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    const float nearZ = camera->nearClipPlane;
    engine::Transform& l = left->GetTransform();
    engine::Transform& r = right->GetTransform();
    // Integer divisions, as the heights are whole pixels.
    l.SetPosition(camera->ScreenToWorldPoint({0.0f, static_cast<float>(h - h / 5), nearZ}));
    // On a 1080 by 1920 screen the left point is (0, 1536) and the right one (1080, 1646), since
    // 1920 / 7 truncates to 274.
    r.SetPosition(camera->ScreenToWorldPoint({static_cast<float>(w), static_cast<float>(h - h / 7), nearZ}));
    // The shifts ignore the camera's rotation; a negative offset moves the emitters inwards.
    l.SetPosition(l.Position() + engine::Vec3(-offset, 0, 0));
    r.SetPosition(r.Position() + engine::Vec3(offset, 0, 0));
    r.SetPosition(r.Position() + engine::math::kForward * 5.0f);
    l.SetPosition(l.Position() + engine::math::kForward * 5.0f);
}

} // namespace Pelkor::Visual
