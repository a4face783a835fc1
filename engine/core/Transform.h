#pragma once
// Transform: position, rotation and scale of a scene object, and its place in the hierarchy.
// World values are cached and recomputed when the transform or a parent changes; `Version()` counts
// changes of the world transform so that systems (physics) can push only what moved.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string_view>
#include <vector>

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // Local values (relative to the parent).
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    // World values.
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }

    Vec3 Forward() const { return Rotation() * math::kForward; }
    Vec3 Right() const { return Rotation() * math::kRight; }
    Vec3 Up() const { return Rotation() * math::kUp; }
    /// Turns the transform so that its forward is `direction` (a zero direction gives identity).
    void SetForward(const Vec3& direction) { SetRotation(math::LookRotation(direction)); }

    const Mat4& LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;

    // Conversions between this transform's frame and the world.
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    /// Rotation only: unaffected by scale and position.
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
    /// Rotation and scale, not position.
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    void Translate(const Vec3& delta, Space space = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = math::kUp);
    void LookAt(const Transform& target, const Vec3& worldUp = math::kUp) { LookAt(target.Position(), worldUp); }

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
    /// Moving under another scene's object moves the object (and its children) into that scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;
    /// Finds a descendant by a slash-separated path of names ("Armature/Hips").
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    /// Counts changes of the world transform (own or a parent's).
    uint64_t Version() const { return version_; }
    /// Counts every world-transform change in the process.
    static uint64_t GlobalVersion();
    /// Counts changes of parents and sibling order, and destroyed transforms, in the process.
    static uint64_t HierarchyVersion();

    // Change journal, for a system (physics) that follows a few transforms among many: a watched
    // transform is listed once when its world transform changes (its own or a parent's), until the
    // journal is drained. Watching lists the transform at once so the watcher sees it first.
    /// Counted, so several components on one object can watch it.
    void Watch();
    void Unwatch();
    bool Watched() const { return watchers_ > 0; }
    /// Calls `f(Transform&)` for each listed transform (world values up to date), then empties the
    /// journal. Transforms listed while draining are drained too.
    template <class F> static void DrainChanged(F&& f);

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    void Recompute() const;
    void DetachFromParent();
    static std::vector<Transform*>& Journal();
    void Enlist();

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    uint64_t version_ = 0;
    int watchers_ = 0;
    int journalIndex_ = -1; // entry in the journal, so a destroyed transform can clear it
};

template <class F> void Transform::DrainChanged(F&& f) {
    std::vector<Transform*>& journal = Journal();
    for (size_t i = 0; i < journal.size(); ++i) {
        Transform* t = journal[i];
        if (!t) continue;
        journal[i] = nullptr;
        t->journalIndex_ = -1;
        // Clean now, so a later change of any ancestor reaches it through MarkDirty again.
        t->Recompute();
        f(*t);
    }
    journal.clear();
}

} // namespace engine

#include "engine/core/SceneObject.h"
