/*
 * Derives view and projection matrices from a camera's settings and its object's transform, and
 * converts points between world, viewport and screen space. Screen conversions are viewport
 * conversions scaled by the pixel size. The way back to world space uses the field of view
 * directly instead of inverting matrices, so both directions must keep the same angle limits and
 * aspect. Enabling, disabling and destroying a camera maintain a shared list, which Main()
 * searches.
 */
#include "engine/graphics/Camera.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/Screen.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

ENGINE_REGISTER_COMPONENT(engine::Camera, "Camera")
ENGINE_REGISTER_COMPONENT(engine::CameraRenderData, "CameraRenderData")

namespace engine {
namespace {
// A function-local static is built on first use, so the list exists whenever the first camera asks
// for it.
ActiveList<Camera>& List() {
    static ActiveList<Camera> list;
    return list;
}
// Same limits as ProjectionMatrix(), which keep the tangent finite and above zero. 60 degrees
// gives about 0.577.
float TanHalfFov(float fov) { return std::tan(std::clamp(fov, 0.01f, 179.0f) * math::kDeg2Rad * 0.5f); }
} // namespace

// The list holds plain pointers, so a camera must leave it before its memory goes.
Camera::~Camera() { List().Remove(listSlot_); }

int Camera::PixelWidth() const { return targetW_ > 0 ? targetW_ : Screen::Width(); }
int Camera::PixelHeight() const { return targetH_ > 0 ? targetH_ : Screen::Height(); }

float Camera::Aspect() const {
    // Zero or less means no override; a zero pixel height falls back to a square aspect.
    if (aspect_ > 0) return aspect_;
    int h = PixelHeight();
    return h > 0 ? static_cast<float>(PixelWidth()) / h : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The object's scale is left out, so scaling it does not distort the view.
    Mat4 world = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
    // The projection divides by far minus near, so near is kept positive and far beyond it.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    return glm::perspectiveLH_NO(std::clamp(fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad, Aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec4 view = ViewMatrix() * Vec4(world, 1);
    Vec4 clip = ProjectionMatrix() * view;
    // Here clip.w is the distance along the forward axis. A point in the camera's own plane cannot
    // be divided, so it maps to the centre. Points behind give a negative z, which callers must
    // check.
    if (std::abs(clip.w) < 1e-8f) return {0.5f, 0.5f, view.z};
    return {(clip.x / clip.w + 1) * 0.5f, (clip.y / clip.w + 1) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
    float tanHalf = TanHalfFov(fieldOfView);
    // With 60 degrees, aspect 2 and viewport point (1, 0.5, 10), this gives about (11.55, 0, 10)
    // in camera space.
    Vec3 view{(vp.x * 2 - 1) * vp.z * tanHalf * Aspect(), (vp.y * 2 - 1) * vp.z * tanHalf, vp.z};
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
    return ViewportToWorldPoint({s.x / std::max(PixelWidth(), 1), s.y / std::max(PixelHeight(), 1), s.z});
}

Ray Camera::ScreenPointToRay(const Vec3& s) const {
    Vec3 onNear = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
    Vec3 dir = math::Normalized(onNear - GetTransform().Position());
    // A near plane at zero puts both points at the camera position, leaving no direction, so
    // forward is used.
    return {onNear, dir == Vec3(0) ? GetTransform().Forward() : dir};
}

CameraRenderData* Camera::RenderData() const { return GetComponent<CameraRenderData>(); }

Camera* Camera::Main() {
    // The first tagged camera in list order wins; entries can be null.
    for (Camera* c : List().Items())
        if (c && c->Owner().CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::Active() { return List().Items(); }
void Camera::CompactActive() { List().Compact(); }

void Camera::OnEnable() { List().Add(this, listSlot_); }
void Camera::OnDisable() { List().Remove(listSlot_); }

void Camera::Fields(FieldVisitor& v) {
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("depth", depth);
    v("cullingMask", cullingMask);
    v("clearFlags", clearFlags);
    v("backgroundColor", backgroundColor);
    v("aspect", aspect_);
}

void CameraRenderData::Fields(FieldVisitor& v) {
    v("renderType", renderType);
    v("cameraStack", cameraStack);
}

} // namespace engine
