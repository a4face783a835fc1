// The graphics facade and the render-phase systems: particles step, then the frame is built and
// handed to the attached backend.
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/graphics/Backend.h"
#include "engine/graphics/ParticleSystem.h"

namespace engine {
namespace {
struct State {
    std::unique_ptr<render::Backend> backend = std::make_unique<render::NullBackend>();
    render::FrameBuilder builder;
    render::Frame frame;
};
State& S() {
    static State s;
    return s;
}
const bool g_reset = ResetRegistry::Add([] {
    S().backend = std::make_unique<render::NullBackend>();
    S().frame.Clear();
});
ENGINE_REGISTER_SYSTEM(Phase::Render, render::kSimulateParticlesOrder,
                       [] { ParticleSystem::SimulateAll(Time::DeltaTime()); })
ENGINE_REGISTER_SYSTEM(Phase::Render, render::kBuildFrameOrder, [] { Graphics::RenderFrame(); })
} // namespace

void Graphics::Attach(std::unique_ptr<render::Backend> backend) {
    S().backend = backend ? std::move(backend) : std::make_unique<render::NullBackend>();
}

render::Backend& Graphics::Current() { return *S().backend; }

void Graphics::RenderFrame() {
    State& s = S();
    if (s.backend->WantsFrames()) {
        s.builder.Build(s.frame);
        s.backend->Render(s.frame);
    }
    render::Draw2D::Current().Clear();
}

const render::Frame& Graphics::LastFrame() { return S().frame; }

} // namespace engine
