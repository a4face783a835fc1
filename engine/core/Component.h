#pragma once
// Component: behaviour and data attached to a scene object. The engine calls its hooks at fixed
// moments of the frame (see docs/engine.md); every call runs inside the dispatcher's guard, so an
// exception is logged with the component and its object named, and the frame goes on.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
class Collider;
class FieldVisitor;
class EventMethods;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    /// Enabling runs OnEnable (and disabling OnDisable) when the object is active in its hierarchy.
    void SetEnabled(bool enabled);
    /// Enabled, and its object is active in the hierarchy and live (not a dormant template).
    bool IsActiveAndEnabled() const;

    /// Registered type name, e.g. "Ostrane.Runtime.CharacterSystem.Character".
    const char* TypeName() const;

    /// Serialized fields, declared once: drives scene loading, template copies and tools.
    virtual void Fields(FieldVisitor&) {}
    /// Template copies: a type whose fields hold only values and assets (no references to remap)
    /// may copy them from `original`, a component of its own type, and return true, which skips
    /// the slower trip through Fields. The result must equal that trip's.
    virtual bool CopyFieldsFrom(const Component& /*original*/) { return false; }
    /// Methods that animation clips call by name (see EventMethods.h); listed once per type.
    virtual void Events(EventMethods&) {}

    // Component lookups on the owning object (see SceneObject for their rules).
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    /// Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle hooks, called by the engine.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // The per-step hooks' defaults note that the type does not use them, so the world's loops pass
    // the component by from then on (most components, every transform, use none of them).
    virtual void OnFixedStep() { unusedHooks_ |= kFixedStepHook; }
    virtual void OnFrame() { unusedHooks_ |= kFrameHook; }
    virtual void OnLateFrame() { unusedHooks_ |= kLateFrameHook; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The trigger hooks' defaults note the same, so the physics world calls only the types that use them.
    virtual void OnTriggerEnter(Collider&) { unusedHooks_ |= kTriggerEnterHook; }
    virtual void OnTriggerStay(Collider&) { unusedHooks_ |= kTriggerStayHook; }
    virtual void OnTriggerExit(Collider&) { unusedHooks_ |= kTriggerExitHook; }
    virtual void OnRootMotion() {}
    virtual void OnIKPass(int /*layer*/) {}

    /// Destroyed in this frame: still working until the frame ends.
    bool PendingDestroy() const { return pendingDestroy_; }

    static constexpr uint8_t kTriggerEnterHook = 8, kTriggerStayHook = 16, kTriggerExitHook = 32;
    /// The type does not override that trigger hook (its default has run once).
    bool SkipsTriggerHook(uint8_t hook) const { return (unusedHooks_ & hook) != 0; }

private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;        // OnCreate has run
    bool started_ = false;        // OnStart has run
    bool enableNotified_ = false; // OnEnable ran more recently than OnDisable
    bool pendingDestroy_ = false;
    const char* typeName_ = nullptr;
    static constexpr uint8_t kFixedStepHook = 1, kFrameHook = 2, kLateFrameHook = 4;
    uint8_t unusedHooks_ = 0; // hooks whose default ran: the type does not override them
};

} // namespace engine

#include "engine/core/Transform.h"
