#pragma once
// Base of everything with an engine identity: scene objects, components and assets.
// Each has an instance id (an int unique in the process) and a handle slot, so that handles
// (`Ref<T>`) to it read as empty once it is destroyed.
#include <cstdint>
#include <string>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique in the process for the object's whole life.
    int GetInstanceID() const { return instanceId_; }

    /// Slot and generation of this object's handle.
    uint32_t HandleIndex() const { return slot_; }
    uint32_t HandleGeneration() const { return generation_; }

    /// True once the object is destroyed (handles already read empty).
    bool IsDestroyedHandle() const;

protected:
    /// Makes every handle to this object read empty (called when destruction takes effect).
    void InvalidateHandles();

private:
    int instanceId_;
    uint32_t slot_;
    uint32_t generation_;
};

namespace handles {
/// True while the slot still holds the generation the handle was made for.
bool Alive(uint32_t index, uint32_t generation);
} // namespace handles

} // namespace engine
