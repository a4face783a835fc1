// Headless EGL: Mesa's surfaceless platform, a GLES 3 context without any surface, drawing into
// a framebuffer object.
#include "engine/core/Log.h"
#include "engine/graphics/Offscreen.h"
#include "engine/graphics/gles/Gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace engine::render {
namespace {

EGLDisplay OpenSurfacelessDisplay() {
    // Querying without a display returns the client extensions, or null where EGL does not support
    // that query; null then ends in the error below.
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    std::string exts = clientExts ? clientExts : "";
    if (exts.find("EGL_MESA_platform_surfaceless") == std::string::npos) {
        Log::Error("Headless rendering: EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        Log::Error("Headless rendering: eglGetPlatformDisplayEXT is missing");
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr); // the default display
}

} // namespace

// Builds in dependency order: display, context, current context, GL object names, then storage
// through Resize. Each failure returns null.
std::unique_ptr<HeadlessContext> HeadlessContext::Create(int width, int height) {
    EGLDisplay display = OpenSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return nullptr;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        Log::Error("Headless rendering: eglInitialize failed (0x{:x})", static_cast<unsigned>(eglGetError()));
        return nullptr;
    }
    // eglCreateContext makes a context for whichever API is bound on the calling thread.
    eglBindAPI(EGL_OPENGL_ES_API);
    // The explicit surface type of 0 matters: left out, EGL defaults to asking for window support,
    // which a surfaceless platform need not offer.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // With no matching config the context is requested without one. Drawing goes to renderbuffers,
    // so their formats, not the config's, decide the colour and depth layout.
    EGLContext context =
        eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        Log::Error("Headless rendering: no GLES 3 context (0x{:x})", static_cast<unsigned>(eglGetError()));
        return nullptr;
    }
    // From here on the object owns the context, so the early returns below release it through the
    // destructor.
    std::unique_ptr<HeadlessContext> ctx(new HeadlessContext());
    ctx->display_ = display;
    ctx->context_ = context;
    if (!ctx->MakeCurrent()) return nullptr;
    glGenFramebuffers(1, &ctx->fbo_);
    glGenRenderbuffers(1, &ctx->color_);
    glGenRenderbuffers(1, &ctx->depth_);
    if (!ctx->Resize(width, height)) return nullptr;
    return ctx;
}

HeadlessContext::~HeadlessContext() {
    if (!display_) return;
    // The glDelete calls act on the current context, so this one has to be current first; if that
    // fails they are skipped.
    if (MakeCurrent()) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    }
    // Unbinding comes before destruction because EGL defers destroying a context for as long as it
    // is current.
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(static_cast<EGLDisplay>(display_), static_cast<EGLContext>(context_));
    // The display stays initialised: other headless contexts of the process may share it.
}

bool HeadlessContext::MakeCurrent() {
    if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(context_))) {
        Log::Error("Headless rendering: eglMakeCurrent failed (0x{:x})", static_cast<unsigned>(eglGetError()));
        return false;
    }
    return true;
}

// Gives the existing renderbuffers new storage, which discards their former contents, and attaches
// them again. The framebuffer stays bound afterwards.
bool HeadlessContext::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Headless rendering: size {}x{} must be positive", width, height);
        return false;
    }
    if (!MakeCurrent()) return false;
    width_ = width;
    height_ = height;
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth and stencil share this one packed renderbuffer, hence the combined attachment point
    // below.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Headless rendering: framebuffer {}x{} is incomplete", width, height);
        return false;
    }
    return gl::CheckError("HeadlessContext::Resize");
}

// Reads the whole colour buffer into `out`, resized to fit: 640x480 takes 640 * 480 * 4 = 1228800
// bytes. GL's origin is the lower left, so the first row in `out` is the bottom of the picture.
bool HeadlessContext::ReadPixels(Image& out) {
    if (!MakeCurrent()) return false;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Rows are written without padding, matching the width * 4 bytes per row that the buffer was
    // sized for.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    return gl::CheckError("HeadlessContext::ReadPixels");
}

} // namespace engine::render
