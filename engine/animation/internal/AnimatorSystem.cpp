// The animation system: every fixed step, after the components' OnFixedStep, each live animator
// that is active and enabled evaluates once, in three passes:
//   1. in creation order: the state machines of the animators whose controller has state hooks
//      (the hooks are game code), and the first binding of any animator;
//   2. on the job workers: the other state machines, and every animator's pose, each computed
//      from its own animator's state alone;
//   3. in creation order: the pose written, events, root motion and IK.
// Game code runs on this thread only, in passes 1 and 3, so a run is the same with any number of
// workers. A change that an event, root-motion or IK handler makes to another animator's
// parameters or requests reaches that animator's state machine at the next step.
#include "engine/animation/internal/AnimatorRuntime.h"

#include "engine/core/Jobs.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine::animation::internal {
namespace {
// Animators per job chunk at least: one takes a few microseconds, a chunk should take more than
// handing it over does.
constexpr size_t kPosesPerChunk = 16;

struct Stepping {
    Ref<Animator> animator; // empty if it is gone before the last pass
    AnimatorRuntime* runtime;
    bool begun; // its state machine ran (in the first pass, or on a worker)
};

std::vector<Stepping>& SteppedThisStep() {
    static std::vector<Stepping> list; // kept between steps: it grows to the largest count once
    return list;
}
} // namespace

std::vector<Animator*>& Animators() {
    static std::vector<Animator*> list;
    return list;
}

void AnimatorRuntime::StepAll(float dt) {
    auto& list = Animators();
    auto& stepped = SteppedThisStep();
    stepped.clear();
    // By index: a hook may create animators (they join at the end and run next step).
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        Animator* a = list[i];
        if (!a->IsActiveAndEnabled()) continue;
        AnimatorRuntime* rt = a->Runtime();
        if (!rt->Ensure()) continue;
        if (!rt->bound) rt->Bind(); // finds bones, may warn: here, not on a worker
        const bool begun = rt->hasHooks;
        if (begun) rt->BeginStep(dt);
        stepped.push_back({a, rt, begun});
    }
    Jobs::ParallelFor(stepped.size(), kPosesPerChunk, [&stepped, dt](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            Stepping& s = stepped[i];
            // A state hook of the first pass may have disabled it.
            if (!s.begun && s.runtime->owner.IsActiveAndEnabled()) s.begun = s.runtime->BeginStep(dt);
            if (s.begun) s.runtime->EvaluatePose();
        }
    });
    for (Stepping& s : stepped)
        if (s.begun && s.animator) s.runtime->EndStep();
}

namespace {
void StepAnimators() { AnimatorRuntime::StepAll(Time::DeltaTime()); }

ENGINE_REGISTER_SYSTEM(Phase::FixedAnimation, 0, &StepAnimators)
const bool g_reset = ResetRegistry::Add([] {
    Animators().clear();
    SteppedThisStep().clear();
});
} // namespace

} // namespace engine::animation::internal
