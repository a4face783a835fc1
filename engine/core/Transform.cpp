/*
 * Stores local position, rotation and scale and derives the world values on demand. Setters of
 * these values end in MarkDirty, which flags the transform and its descendants; world getters call
 * Recompute, which rebuilds the chain from the highest dirty ancestor down. Two rules make this
 * work: below a dirty transform everything is dirty, and above a clean one everything is clean.
 * Watched transforms are also put on a shared journal that DrainChanged empties. SetParent tells
 * World about a move, so that scene and active state follow.
 */
#include "engine/core/Transform.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {
namespace {
uint64_t g_globalVersion = 0;
uint64_t g_hierarchyVersion = 0;

const bool g_resetJournal = ResetRegistry::Add([] { Transform::DrainChanged([](Transform&) {}); });
} // namespace

std::vector<Transform*>& Transform::Journal() {
    static std::vector<Transform*> journal;
    return journal;
}

// The slot is blanked so that a later drain does not touch freed memory; the size and identity
// tests keep a stale index from clearing another transform's slot.
Transform::~Transform() {
    ++g_hierarchyVersion;
    if (journalIndex_ >= 0) {
        auto& journal = Journal();
        if (static_cast<size_t>(journalIndex_) < journal.size() && journal[journalIndex_] == this)
            journal[journalIndex_] = nullptr;
    }
}

uint64_t Transform::GlobalVersion() { return g_globalVersion; }
uint64_t Transform::HierarchyVersion() { return g_hierarchyVersion; }

void Transform::Enlist() {
    if (journalIndex_ >= 0) return;
    auto& journal = Journal();
    journalIndex_ = static_cast<int>(journal.size());
    journal.push_back(this);
}

void Transform::Watch() {
    ++watchers_;
    Enlist();
}

void Transform::Unwatch() {
    // Only the last watcher to leave gets past this test. The slot is blanked, not erased, because
    // erasing would shift the indices stored in the transforms listed after it.
    if (watchers_ <= 0 || --watchers_ > 0 || journalIndex_ < 0) return;
    Journal()[journalIndex_] = nullptr;
    journalIndex_ = -1;
}

void Transform::MarkDirty() {
    ++version_;
    ++g_globalVersion;
    // A watched transform that is not listed is clean (draining cleans it), and so are its
    // ancestors: the walk below always reaches it when one of them changes.
    if (watchers_ > 0) Enlist();
    if (dirty_) return; // a dirty transform's descendants are dirty already (and listed if watched)
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::Recompute() const {
    if (!dirty_) return;
    // Translation x rotation x scale, written out: the rotation's columns scaled, the position last.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    Mat4 local(Vec4(r[0] * localScale_.x, 0), Vec4(r[1] * localScale_.y, 0), Vec4(r[2] * localScale_.z, 0),
               Vec4(localPosition_, 1));
    if (parent_) {
        // The recursion stops at the first clean ancestor, whose own ancestors are clean as well.
        parent_->Recompute();
        world_ = parent_->world_ * local;
        // Kept apart from the matrix, which can hold scale and shear; normalising stops rounding
        // errors from building up down the hierarchy.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::Position() const {
    Recompute();
    return Vec3(world_[3]);
}
Quat Transform::Rotation() const {
    Recompute();
    return worldRotation_;
}
Vec3 Transform::LossyScale() const {
    Recompute();
    // Scale of the world matrix with the rotation taken out.
    glm::mat3 m = glm::mat3_cast(glm::inverse(worldRotation_)) * glm::mat3(world_);
    // Only the diagonal is read: with a rotated child under an unevenly scaled parent, the shear
    // in the other entries is lost.
    return {m[0][0], m[1][1], m[2][2]};
}

const Mat4& Transform::LocalToWorldMatrix() const {
    Recompute();
    return world_;
}
Mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

void Transform::SetPosition(const Vec3& p) {
    if (parent_) {
        localPosition_ = Vec3(parent_->WorldToLocalMatrix() * Vec4(p, 1));
    } else {
        localPosition_ = p;
    }
    MarkDirty();
}
void Transform::SetRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
    MarkDirty();
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocalMatrix() * Vec4(p, 1)); }
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(LocalToWorldMatrix() * Vec4(v, 0)); }
Vec3 Transform::InverseTransformVector(const Vec3& v) const { return Vec3(WorldToLocalMatrix() * Vec4(v, 0)); }

void Transform::Translate(const Vec3& delta, Space space) {
    // Self uses the rotation only, so at scale 2 a delta of length 1 still moves 1 world unit.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; on the left, as below,
        // about the world's.
        SetLocalRotation(localRotation_ * math::AngleAxis(degrees, axis));
    } else {
        SetRotation(math::AngleAxis(degrees, axis) * Rotation());
    }
}

void Transform::Rotate(const Vec3& euler, Space space) {
    Quat q = math::Euler(euler);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = math::AngleAxis(degrees, axis);
    // Turns the offset from the pivot: for a position (2,0,0), half a turn about Y at (1,0,0)
    // makes the offset (1,0,0) into (-1,0,0), which lands on (0,0,0).
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) { SetRotation(math::LookRotation(target - Position(), up)); }

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make Recompute, Root and IsChildOf run without end.
    if (parent == this || (parent && parent->IsChildOf(*this))) {
        Log::Error("Cannot parent '{}' under its own descendant", Owner().Name());
        return;
    }
    // World values are read while the old parent is still linked. Reading also cleans this
    // transform, so MarkDirty at the end does not stop early and reaches the children.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    Transform* old = parent_;
    ++g_hierarchyVersion;
    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    }
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = Vec3(parent->WorldToLocalMatrix() * Vec4(worldPos, 1));
            localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
            Vec3 ps = parent->LossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3; a zero parent axis gives 0
            // instead of a division by zero.
            localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    MarkDirty();
    // A detached object stays in the scene of its old root. Having had no parent means it may be
    // on a root list, which Reparented must clear.
    World::Get().Reparented(
        Owner(), parent ? parent->Owner().GetScene() : (old ? old->Root().Owner().GetScene() : Owner().GetScene()),
        old == nullptr);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[index];
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so a//b equals a/b, and an empty path returns this transform.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // The first child with the name is taken with no way back: a second child of the same name
        // is not tried if the rest of the path fails.
        for (Transform* c : t->children_)
            if (c->Owner().Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        if (Scene* s = Owner().GetScene()) {
            auto& roots = s->Roots();
            auto it = std::find(roots.begin(), roots.end(), &Owner());
            if (it != roots.end()) return static_cast<int>(it - roots.begin());
        }
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    ++g_hierarchyVersion;
    // The size is taken after the removal: with three siblings SetAsLastSibling passes 3, which is
    // clamped to 2, the end of the remaining list.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

} // namespace engine
