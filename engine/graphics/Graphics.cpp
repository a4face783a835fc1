// The graphics facade and the render-phase systems: particles step, then the frame is built and
// handed to the attached backend.
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/graphics/Backend.h"
#include "engine/graphics/Draw2D.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/internal/DrawList.h"

namespace engine {
namespace {
// Stands in when no renderer is attached, so the backend pointer can be dereferenced without a
// null check. Its WantsFrames() is false, which makes RenderFrame skip the build.
class NullBackend final : public GraphicsBackend {
public:
    const char* ApiName() const override { return "Null"; }
    bool WantsFrames() const override { return false; }
    void Render(const graphics::internal::Frame&) override {}
};

struct State {
    std::unique_ptr<GraphicsBackend> backend = std::make_unique<NullBackend>();
    graphics::internal::FrameBuilder builder;
    graphics::internal::Frame frame;
};
// A local static is built on first use, so static initialisers in other files can reach it in
// whatever order they run.
State& S() {
    static State s;
    return s;
}
const bool g_reset = ResetRegistry::Add([] {
    S().backend = std::make_unique<NullBackend>();
    S().frame.Clear();
});
ENGINE_REGISTER_SYSTEM(Phase::Render, kSimulateParticlesOrder, [] { ParticleSystem::SimulateAll(Time::DeltaTime()); })
ENGINE_REGISTER_SYSTEM(Phase::Render, kBuildFrameOrder, [] { Graphics::RenderFrame(); })
} // namespace

// The previous backend is destroyed by the assignment, so references from Current() end here.
void Graphics::Attach(std::unique_ptr<GraphicsBackend> backend) {
    S().backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

GraphicsBackend& Graphics::Current() { return *S().backend; }

void Graphics::RenderFrame() {
    State& s = S();
    if (s.backend->WantsFrames()) {
        // Skipped for a backend that wants no frames; LastFrame() then keeps its earlier contents.
        s.builder.Build(s.frame);
        s.backend->Render(s.frame);
    }
    // Runs even when nothing was drawn, or 2D commands would pile up from frame to frame.
    Draw2D::Current().Clear();
}

const graphics::internal::Frame& Graphics::LastFrame() { return S().frame; }

} // namespace engine
