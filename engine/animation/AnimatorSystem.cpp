// The animation system: every fixed step, after the components' OnFixedStep, each live animator
// that is active and enabled evaluates once, in creation order.
#include "engine/animation/internal/AnimatorRuntime.h"

#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine::animation::internal {

std::vector<Animator*>& Animators() {
    static std::vector<Animator*> list;
    return list;
}

namespace {
void StepAnimators() {
    auto& list = Animators();
    float dt = Time::DeltaTime();
    // By index: an event handler may create animators (they join at the end and run next step).
    size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        Animator* a = list[i];
        if (a->IsActiveAndEnabled()) a->Evaluate(dt);
    }
}

ENGINE_REGISTER_SYSTEM(Phase::FixedAnimation, 0, &StepAnimators)
const bool g_reset = ResetRegistry::Add([] { Animators().clear(); });
} // namespace

} // namespace engine::animation::internal
