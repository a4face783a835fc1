// Headless EGL: Mesa's surfaceless platform, a GLES 3 context without any surface, drawing into
// a framebuffer object.
#include "engine/core/Log.h"
#include "engine/graphics/internal/Gl.h"
#include "engine/graphics/internal/GlesBackend.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace engine::graphics::internal {
namespace {

// The extension check comes before the entry point lookup because eglGetProcAddress may return a
// non-null pointer even for functions the display cannot serve.
EGLDisplay OpenSurfacelessDisplay() {
    // Asking with EGL_NO_DISPLAY lists the client extensions, which are known before a display
    // exists. EGL returns null where it lacks such a list; the empty string then makes the search
    // below fail cleanly.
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

// Owns one EGL context and the framebuffer drawn into, but not the display. Methods that touch GL
// call MakeCurrent first, so several instances can take turns on one thread.
class EglContext final : public HeadlessContext {
public:
    EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    ~EglContext() override;
    bool MakeCurrent() override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    unsigned TargetFramebuffer() const override { return fbo_; }
    bool Resize(int width, int height) override;
    bool ReadPixels(RgbaImage& out) override;
    /// Makes the framebuffer objects; false (logged) when the context cannot be made current.
    bool CreateFramebuffer(int width, int height);

private:
    EGLDisplay display_;
    EGLContext context_;
    // Zero until CreateFramebuffer runs. GL ignores the name 0 when deleting, so the destructor
    // also works on an object whose setup failed early.
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

EglContext::~EglContext() {
    // GL deletes names in whichever context is current, so this one must be current or another
    // context's objects could go. If that fails, the objects still end with the context, which
    // shares with no other.
    if (MakeCurrent()) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    }
    // EGL puts off destroying a context while it is current, so it is released first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display stays initialised: other headless contexts of the process may share it.
}

bool EglContext::MakeCurrent() {
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
        Log::Error("Headless rendering: eglMakeCurrent failed (0x{:x})", static_cast<unsigned>(eglGetError()));
        return false;
    }
    return true;
}

// Generates the names once; Resize then gives them storage, and later calls to Resize reuse the
// same names.
bool EglContext::CreateFramebuffer(int width, int height) {
    if (!MakeCurrent()) return false;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    return Resize(width, height);
}

// Replaces the storage of both renderbuffers, which drops the old pixels, and leaves fbo_ bound. A
// size of zero or less is refused before anything changes, so the old target stays usable.
bool EglContext::Resize(int width, int height) {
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
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Headless rendering: framebuffer {}x{} is incomplete", width, height);
        return false;
    }
    return CheckGlError("HeadlessContext::Resize");
}

// Rows arrive bottom first, as GL's origin is the lower left corner; nothing here flips them.
bool EglContext::ReadPixels(RgbaImage& out) {
    if (!MakeCurrent()) return false;
    out.width = width_;
    out.height = height_;
    // The cast makes the product a size_t: 30000 x 30000 x 4 is 3,600,000,000 bytes, too large for
    // an int.
    out.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Packs rows without padding, whatever was set before. With an alignment of 8, a row 3 pixels
    // wide would take 16 bytes instead of 12 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    return CheckGlError("HeadlessContext::ReadPixels");
}

} // namespace

// Returns null, with the reason logged, when a step fails. On success the new context is left
// current on the calling thread.
std::unique_ptr<HeadlessContext> CreateEglContext(int width, int height) {
    EGLDisplay display = OpenSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return nullptr;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        Log::Error("Headless rendering: eglInitialize failed (0x{:x})", static_cast<unsigned>(eglGetError()));
        return nullptr;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    // A surface type of 0 accepts every config. Left out, EGL would ask for window support, which
    // a surfaceless platform need not offer.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // With no matching config the context is requested without one, which works where EGL supports
    // EGL_KHR_no_config_context.
    EGLContext context =
        eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        Log::Error("Headless rendering: no GLES 3 context (0x{:x})", static_cast<unsigned>(eglGetError()));
        return nullptr;
    }
    auto ctx = std::make_unique<EglContext>(display, context);
    // On failure ctx goes out of scope, and its destructor destroys the EGL context.
    if (!ctx->CreateFramebuffer(width, height)) return nullptr;
    return ctx;
}

} // namespace engine::graphics::internal
