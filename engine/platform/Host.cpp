/*
 * Carries a run from options to exit code: picks a windowed or headless run, boots the content,
 * advances frames and tears down. A Host is booted once, given frames until the count is reached
 * or it reports finished, then shut down while the renderer is still attached. A headless run
 * returns 2 for a failed boot and 3 for a renderer or screenshot failure.
 */
#include "engine/platform/Host.h"
#include "engine/platform/RunReport.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/graphics/Backend.h"
#include "engine/graphics/Offscreen.h"
#include "engine/graphics/Screen.h"
#include "engine/platform/BootScene.h"
#include "engine/services/AndroidBridge.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/DebugControls.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/KeyValueStore.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

Host::Host(HostOptions options) : options_(std::move(options)) {}

// Covers a booted Host that was never shut down. After an explicit Shutdown, or a failed Boot, the
// flag is false and nothing happens.
Host::~Host() {
    if (booted_) Shutdown();
}

// Headless frames advance by this instead of a clock: a target of 30 gives 1/30 s, and zero or
// less falls back to 1/60.
double Host::FixedFrameSeconds() {
    int fps = Time::TargetFrameRate();
    return fps > 0 ? 1.0 / fps : 1.0 / 60.0;
}

bool Host::Boot() {
    Log::SetStderrLevel(options_.quiet ? LogLevel::Warning : LogLevel::Info);
    DebugControls::SetShown(options_.debug);
    Random::InitState(options_.seed);
    if (!options_.dataDir.empty()) DataDirectory::Set(options_.dataDir);
    Screen::SetSize(options_.width, options_.height);
    if (!options_.inputScript.empty()) {
        std::string error;
        if (!script_.Load(options_.inputScript, error)) {
            Log::Error("{}", error);
            return false;
        }
    }
    // The boot hook may edit this Host's own copy of the options; the run functions keep reading
    // the caller's.
    if (!LoadBootScene(options_)) return false;
    booted_ = true;
    return true;
}

void Host::Frame(double seconds) {
    // A false from the hook does not cut this frame short; the caller sees Finished afterwards.
    // The hook is not asked again.
    if (options_.beforeFrame && !finished_ && !options_.beforeFrame(elapsed_)) finished_ = true;
    elapsed_ += seconds;
    // Fed before the tick, with this frame's time included, so events that are due reach the same
    // frame.
    script_.Feed(elapsed_);
    World::Get().Tick(seconds);
    KeyValueStore::Device().Update(seconds);
    AndroidBridge::Update(seconds);
}

void Host::Shutdown() {
    if (!booted_) return;
    booted_ = false;
    // Written first, while the scenes it may describe are still loaded.
    if (!options_.report.empty()) RunReport::Write(options_.report, options_.seed);
    // A clean quit: every scene, survivors included, gets OnDisable and OnDestroy, then the store
    // reaches the disk.
    World& world = World::Get();
    while (world.Scenes().size() > 1) world.UnloadScene(*world.Scenes().back());
    world.UnloadScene(world.SurvivorScene());
    KeyValueStore::Device().Flush();
}

int RunHeadless(const HostOptions& options) {
    Host host(options);
    HeadlessRenderer* offscreen = nullptr;
    if (!options.screenshot.empty()) {
        // Screenshots render every frame offscreen through EGL, as a window would.
        offscreen = HeadlessRenderer::Attach(options.width, options.height);
        if (!offscreen) return 3; // logged
        DeviceInfo::SetGraphicsApiName(Graphics::ApiName());
    }
    if (!host.Boot()) {
        Graphics::Attach(nullptr);
        return 2;
    }
    // Without a frame count a headless run plays one minute of game time, or until the bot has
    // played the levels it was asked for.
    const bool untilDone = options.frames < 0 && options.levels > 0 && options.beforeFrame;
    const int frames = options.frames >= 0 ? options.frames : 3600;
    for (int i = 0; (untilDone || i < frames) && !host.Finished(); ++i) host.Frame(Host::FixedFrameSeconds());
    int rc = 0;
    // Captured before Shutdown unloads the scenes; a failure changes the exit code but the
    // teardown still runs.
    if (offscreen) {
        RgbaImage image;
        if (!offscreen->Capture(image) || !WritePng(options.screenshot, image))
            rc = 3;
        else
            Log::Info("Screenshot written to {}", options.screenshot);
    }
    host.Shutdown();
    Graphics::Attach(nullptr);
    return rc;
}

int RunHost(const HostOptions& options) {
    Log::SetStderrLevel(options.quiet ? LogLevel::Warning : LogLevel::Info); // before the first line
    if (options.headless || !options.screenshot.empty()) return RunHeadless(options);
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    if ((!x || !*x) && (!wayland || !*wayland)) {
        Log::Info("posse: no display found; running headless (see --help)");
        return RunHeadless(options);
    }
    return RunDesktop(options);
}

} // namespace engine
