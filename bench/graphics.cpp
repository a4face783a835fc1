// Frame cost of the graphics module: building the draw list for a crowd scene (500 skinned
// characters, 2,000 particles, a canvas-sized 2D list) and drawing it with the GLES renderer
// offscreen. Counters: draws in the list, GL draw calls, allocations per built frame (expected 0
// once warm), resident memory growth of the host's offscreen path (expected about 0).
#include "engine/graphics/Graphics.h"
#include "AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/graphics/GpuRenderer.h"
#include "engine/graphics/Offscreen.h"
#include "engine/graphics/internal/DrawList.h"
#include "tests/fixtures/graphics/RenderScenes.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>

using namespace engine;

namespace {

struct CrowdScene {
    std::vector<SkinnedMeshRenderer*> figures;
    std::vector<Transform*> heads;
    std::shared_ptr<Texture> atlas;
};

// 500 characters on a grid sharing one recoloured mesh, four particle systems of 500 live
// particles each, a gameplay camera with an overlay camera, and 300 UI quads.
CrowdScene& Build() {
    static CrowdScene scene;
    ResetRegistry::ResetAll();
    scene = {};
    Screen::SetSize(540, 960);
    auto& cam = fixtures::ForwardCamera({0, 12, -30});
    cam.GetTransform().SetRotation(math::Euler({20, 0, 0}));
    auto& data = cam.Owner().AddComponent<CameraRenderData>();
    auto& overlay = fixtures::ForwardCamera({0, 0, -10});
    overlay.Owner().AddComponent<CameraRenderData>().renderType = CameraRenderType::Overlay;
    overlay.cullingMask = LayerMask{1u << 5};
    data.cameraStack = {Ref<Camera>(overlay)};
    SceneObject::Create("Sun").AddComponent<Light>().GetTransform().SetRotation(math::Euler({50, -30, 0}));

    auto mat = std::make_shared<Material>();
    mat->shader = "Character";
    auto mesh = fixtures::SkinnedFigure(Color(0.2f, 0.5f, 1, 1));
    for (int i = 0; i < 500; ++i) {
        auto& r = fixtures::Figure(mesh, {(i % 25) * 1.2f - 15, 0, (i / 25) * 1.2f}, mat);
        scene.figures.push_back(&r);
        scene.heads.push_back(r.bones[1].Get());
    }
    for (int s = 0; s < 4; ++s) {
        auto& ps = SceneObject::Create("Fx").AddComponent<ParticleSystem>();
        ps.SetEnabled(false);
        ps.main.maxParticles = 500;
        ps.main.startLifetime = 1e6f;
        ps.main.simulationSpace = SimulationSpace::World;
        ps.emission.rateOverTime = 0;
        ps.SetEnabled(true);
        ps.GetTransform().SetPosition({s * 6.0f - 9, 2, 10});
        ps.Emit(500);
    }
    scene.atlas = std::make_shared<Texture>(256, 256, TextureFormat::Alpha8);
    return scene;
}

void SubmitCanvas(const CrowdScene& scene) {
    auto& list = Draw2D::Current();
    for (int i = 0; i < 300; ++i) {
        float x = static_cast<float>((i % 20) * 27), y = static_cast<float>((i / 20) * 60);
        list.AddQuad({x, y}, {x + 24, y + 40}, Color(1, 1, 1, 0.8f), i % 2 ? scene.atlas.get() : nullptr);
    }
}

void Animate(const CrowdScene& scene, int frame) {
    for (size_t i = 0; i < scene.heads.size(); ++i)
        scene.heads[i]->SetLocalRotation(math::Euler({0, static_cast<float>((frame + i) % 90) - 45, 0}));
}

void BM_BuildFrame(benchmark::State& state) {
    CrowdScene& scene = Build();
    graphics::internal::FrameBuilder builder;
    graphics::internal::Frame frame;
    int n = 0;
    Animate(scene, n);
    builder.Build(frame); // warm the buffers
    long long allocs = 0;
    for (auto _ : state) {
        Animate(scene, ++n);
        SubmitCanvas(scene);
        long long before = bench::Allocations();
        builder.Build(frame);
        allocs += bench::Allocations() - before;
        Draw2D::Current().Clear();
        benchmark::DoNotOptimize(frame.meshes.data());
    }
    state.counters["draws"] = static_cast<double>(frame.DrawCount());
    state.counters["bones"] = static_cast<double>(frame.bones.size());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    ResetRegistry::ResetAll();
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

// The engine's CPU side of a frame: building the draw list and submitting it to GLES (the
// software rasteriser's own threads are not counted in the CPU column; their wait is in Time).
void BM_BuildAndSubmitFrame(benchmark::State& state) {
    CrowdScene& scene = Build();
    auto ctx = HeadlessContext::Create(540, 960);
    auto renderer = ctx ? GpuRenderer::Create(*ctx) : nullptr;
    if (!renderer) {
        state.SkipWithError("no headless EGL/GLES 3 context");
        return;
    }
    graphics::internal::FrameBuilder builder;
    graphics::internal::Frame frame;
    int n = 0;
    for (int i = 0; i < 3; ++i) { // warm: buffers uploaded and sized
        Animate(scene, ++n);
        SubmitCanvas(scene);
        builder.Build(frame);
        renderer->Render(frame);
        Draw2D::Current().Clear();
    }
    RgbaImage img;
    ctx->ReadPixels(img);
    long long allocs = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the scene's own animation and UI are not the renderer's
        Animate(scene, ++n);
        SubmitCanvas(scene);
        ctx->ReadPixels(img); // the previous frame is done: measure this one alone
        state.ResumeTiming();
        long long before = bench::Allocations();
        builder.Build(frame);
        renderer->Render(frame);
        allocs += bench::Allocations() - before;
        state.PauseTiming();
        Draw2D::Current().Clear();
        state.ResumeTiming();
    }
    state.counters["glDrawCalls"] = renderer->Stats().drawCalls;
    state.counters["triangles"] = renderer->Stats().triangles;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    ctx->MakeCurrent();
    renderer.reset();
    ctx.reset();
    ResetRegistry::ResetAll();
}
BENCHMARK(BM_BuildAndSubmitFrame)->Unit(benchmark::kMicrosecond)->Iterations(40);

// The finished frame through the software rasteriser: built, drawn and read back, every frame.
void BM_FinishedFrameOffscreen(benchmark::State& state) {
    CrowdScene& scene = Build();
    auto ctx = HeadlessContext::Create(540, 960);
    auto renderer = ctx ? GpuRenderer::Create(*ctx) : nullptr;
    if (!renderer) {
        state.SkipWithError("no headless EGL/GLES 3 context");
        return;
    }
    graphics::internal::FrameBuilder builder;
    graphics::internal::Frame frame;
    RgbaImage img;
    int n = 0;
    for (auto _ : state) {
        Animate(scene, ++n);
        SubmitCanvas(scene);
        builder.Build(frame);
        renderer->Render(frame);
        ctx->ReadPixels(img); // waits for the frame: its whole time is in the measure
        Draw2D::Current().Clear();
    }
    state.counters["glDrawCalls"] = renderer->Stats().drawCalls;
    state.counters["triangles"] = renderer->Stats().triangles;
    ctx->MakeCurrent();
    renderer.reset();
    ctx.reset();
    ResetRegistry::ResetAll();
}
BENCHMARK(BM_FinishedFrameOffscreen)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SimulateParticles(benchmark::State& state) {
    Build();
    for (auto _ : state) ParticleSystem::SimulateAll(0.016f);
    state.counters["particles"] = 2000;
    ResetRegistry::ResetAll();
}
BENCHMARK(BM_SimulateParticles)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
