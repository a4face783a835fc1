#pragma once
// Analytics: a marker component for the object that carries the analytics set-up in a scene.
// It has no fields and no behaviour.
#include "engine/core/Component.h"

namespace Pelkor::Analytics {

class Analytics : public engine::Component {};

} // namespace Pelkor::Analytics
