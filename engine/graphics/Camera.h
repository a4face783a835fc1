#pragma once
// Camera: a perspective view from its object (looking along the object's +Z, up along +Y).
// Screen points are pixels from the bottom left, y up, with z the distance in world units in front
// of the camera (along its forward axis). The pixel size is the screen's unless a target size is
// set (offscreen targets). Aspect follows the pixel size unless set explicitly.
// Per-camera pipeline data (render type Base or Overlay, the camera stack) is CameraRenderData on
// the same object; a camera without it is a Base camera with an empty stack.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/graphics/ActiveList.h"

#include <vector>

namespace engine {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1}; ///< unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClear { Color, Depth, Nothing };
template <> struct EnumNames<CameraClear> {
    static constexpr const char* const names[] = {"Color", "Depth", "Nothing"};
    static constexpr int count = 3;
};

class CameraRenderData;

class Camera final : public Component {
public:
    ~Camera() override;

    float fieldOfView = 60.0f;    ///< vertical, degrees (0, 180)
    float nearClipPlane = 0.3f;   ///< world units, > 0
    float farClipPlane = 1000.0f; ///< world units, > near
    float depth = 0.0f;           ///< Base cameras draw in increasing depth
    LayerMask cullingMask = LayerMask::Everything();
    CameraClear clearFlags = CameraClear::Color;
    Color backgroundColor{0.53f, 0.75f, 0.93f, 1.0f};

    float Aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0; }
    int PixelWidth() const;
    int PixelHeight() const;
    /// Renders into a target of this size instead of the screen (0, 0: the screen).
    void SetTargetSize(int width, int height) {
        targetW_ = width;
        targetH_ = height;
    }

    Mat4 ViewMatrix() const;       ///< world to camera (left-handed, +Z forward)
    Mat4 ProjectionMatrix() const; ///< camera to clip space (OpenGL depth range -1..1)
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const; ///< x, y in 0..1
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec3& screen) const;

    /// The pipeline data on this object, or null.
    CameraRenderData* RenderData() const;

    /// The enabled camera tagged "MainCamera" on an active object, or null.
    static Camera* Main();
    /// Cameras that are enabled on active objects, in the order they became so (may hold nulls).
    static const std::vector<Camera*>& Active();
    static void CompactActive();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float aspect_ = 0; // 0: from the pixel size
    int targetW_ = 0, targetH_ = 0;
    int listSlot_ = -1;
};

enum class CameraRenderType { Base, Overlay };
template <> struct EnumNames<CameraRenderType> {
    static constexpr const char* const names[] = {"Base", "Overlay"};
    static constexpr int count = 2;
};

/// Per-camera pipeline data. A Base camera clears and draws, then the Overlay cameras of its stack
/// draw over it in stack order (clearing depth only). An Overlay camera draws only through the
/// stack of an enabled Base camera; stack entries that are not enabled Overlay cameras are skipped.
class CameraRenderData final : public Component {
public:
    CameraRenderType renderType = CameraRenderType::Base;
    std::vector<Ref<Camera>> cameraStack;

    void Fields(FieldVisitor& v) override;
};

} // namespace engine
