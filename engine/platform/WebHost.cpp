#ifdef __EMSCRIPTEN__
#include "engine/platform/WebHost.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/graphics/Backend.h"
#include "engine/graphics/GpuRenderer.h"
#include "engine/platform/Host.h"
#include "engine/platform/RunReport.h"
#include "engine/platform/SdlWindow.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/VibrateControllerStandIn.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace engine {
namespace {

struct WebRun {
    explicit WebRun(const HostOptions& options) : host(options) {}
    Host host;
    SdlWindow window;
    double last = 0;
    bool audioStarted = false;
};

WebRun* g_run = nullptr;

// Writes the in-memory file system's data folder through to the browser's storage.
void SyncStorage() {
    EM_ASM({
        if (Module.posseSyncStorage) Module.posseSyncStorage();
    });
}

// Browsers start sound only from a user gesture, so the device opens on the first touch or click.
void StartAudio() {
    if (!g_run || g_run->audioStarted) return;
    g_run->audioStarted = true;
    if (!AudioMixer::StartDevice()) Log::Warning("No sound device; playing silently");
}
EM_BOOL OnTouch(int, const EmscriptenTouchEvent*, void*) {
    StartAudio();
    return EM_FALSE;
}
EM_BOOL OnMouse(int, const EmscriptenMouseEvent*, void*) {
    StartAudio();
    return EM_FALSE;
}

void Step(void*) {
    WebRun& run = *g_run;
    const double now = emscripten_get_now() / 1000.0;
    // A hidden tab gets no frames; the time away is not played as one long frame.
    const double dt = std::min(now - run.last, 0.25);
    run.last = now;
    if (!run.window.Pump()) return;
    KeyValueStore& store = KeyValueStore::Device();
    const bool pending = store.HasPendingChanges();
    run.host.Frame(dt);
    if (pending && !store.HasPendingChanges()) SyncStorage(); // written through on every flush
}

} // namespace

int RunWeb(const HostOptions& options) {
    g_run = new WebRun(options); // lives as long as the page
    WebRun& run = *g_run;
    if (!run.window.Open(options.width, options.height)) return 3; // logged
    auto renderer = GpuRenderer::Create(run.window);
    if (!renderer) {
        Log::Error("No renderer for the canvas");
        return 3;
    }
    Graphics::Attach(std::move(renderer));
    // The browser's vibration interface turns the motor on and off, with no strength; effects and
    // compositions play as on-off patterns.
    VibratorCapabilities vibrator;
    vibrator.hasVibrator = EM_ASM_INT({ return typeof navigator.vibrate == 'function' ? 1 : 0; }) != 0;
    vibrator.hasAmplitudeControl = false;
    VibrateControllerStandIn::SetCapabilities(vibrator);
    DeviceInfo::SetType(DeviceType::Handheld);
    DeviceInfo::SetGraphicsApiName(Graphics::ApiName());
    if (!run.host.Boot()) return 2;
    run.window.UpdateSize();
    // The canvas' own handlers belong to SDL; these listen on the document, which the events reach too.
    emscripten_set_touchend_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnTouch);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnMouse);
    run.last = emscripten_get_now() / 1000.0;
    EM_ASM({
        if (Module.posseReady) Module.posseReady();
    });
    emscripten_set_main_loop_arg(Step, nullptr, 0, true);
    return 0;
}

} // namespace engine

extern "C" {
/// The page's hook for tests and tools: the run report of the world as it is now, as JSON.
EMSCRIPTEN_KEEPALIVE const char* posse_run_report() {
    static std::string json;
    json = engine::g_run ? engine::RunReport::Build(engine::g_run->host.Options().seed).dump() : "{}";
    return json.c_str();
}
/// Flushes the device store (the page calls this when it is hidden or closed).
EMSCRIPTEN_KEEPALIVE void posse_flush() {
    if (engine::KeyValueStore::Device().Flush()) engine::SyncStorage();
}
}
#endif
