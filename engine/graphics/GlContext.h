#pragma once
// GlContext: an OpenGL ES 3.0 context owned by a host (a desktop window, or the headless EGL
// context of Offscreen.h). The renderer draws into TargetFramebuffer() at Width() x Height().
namespace engine {

class GlContext {
public:
    virtual ~GlContext() = default;
    /// Makes the context current on this thread; false when it cannot.
    virtual bool MakeCurrent() = 0;
    /// Pixel size of the target.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    /// GL framebuffer name to draw into (0: the window's default framebuffer).
    virtual unsigned TargetFramebuffer() const { return 0; }
};

} // namespace engine
