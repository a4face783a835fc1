#pragma once
// `Ref<T>`: a handle to an engine object or to an interface of a component. It reads as empty once
// its target is destroyed, so "not set or destroyed" is one test. Dereferencing an empty handle
// throws `MissingReference`, which the dispatcher guard logs with the component and object named.
#include "engine/core/Object.h"

#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

[[noreturn]] void ThrowMissingReference(const char* typeName, const char* field);

class RefBase {
public:
    /// The engine object the handle points at (the component or scene object), or null.
    Object* Target() const { return Alive() ? object_ : nullptr; }
    bool Alive() const { return object_ != nullptr && handles::Alive(index_, generation_); }
    /// Name of the serialized field the handle was loaded into, for error messages.
    const char* FieldName() const { return field_; }
    void SetFieldName(const char* field) { field_ = field; }
    void Reset() {
        object_ = nullptr;
        ptr_ = nullptr;
        index_ = generation_ = 0;
    }

protected:
    void Bind(Object* object, void* ptr) {
        if (object == nullptr || ptr == nullptr || object->IsDestroyedHandle()) {
            Reset();
            return;
        }
        object_ = object;
        ptr_ = ptr;
        index_ = object->HandleIndex();
        generation_ = object->HandleGeneration();
    }
    void* ptr_ = nullptr;
    Object* object_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    const char* field_ = nullptr;
};

template <class T> const char* RefTypeName();

template <class T> class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Set(p); }
    Ref(T& p) { Set(&p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& other) {
        Set(other.Get());
        field_ = other.FieldName();
    }

    Ref& operator=(T* p) {
        Set(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    /// The target, or null when not set or destroyed.
    T* Get() const { return Alive() ? static_cast<T*>(ptr_) : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Alive(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.Alive(); }

    void Set(T* p) {
        if constexpr (std::is_base_of_v<Object, T>) {
            Bind(p, p);
        } else {
            Bind(p ? dynamic_cast<Object*>(p) : nullptr, p);
        }
    }

private:
    T& Checked() const {
        if (!Alive()) ThrowMissingReference(RefTypeName<T>(), field_);
        return *static_cast<T*>(ptr_);
    }
};

} // namespace engine

#include <typeinfo>
namespace engine {
const char* DemangledTypeName(const std::type_info& info);
template <class T> const char* RefTypeName() { return DemangledTypeName(typeid(T)); }
} // namespace engine
