#pragma once
// Serialized fields. A component lists its fields once:
//
//   void Fields(engine::FieldVisitor& v) override {
//       v("speed", speed);          // float, int, bool, std::string, enums, vectors, colours ...
//       v("target", target);        // Ref<T> to an object or component of the same scene/template
//       v("bulletTemplate", bullet);// Ref<T> to a template (a dormant object)
//       v("mesh", mesh);            // std::shared_ptr<Asset type>
//       v("waypoints", waypoints);  // std::vector of any of these
//   }
//
// The same list drives scene loading, template copies (references inside the copy remapped to the
// copy) and tools. Plain structs with their own `void Fields(FieldVisitor&)` nest.
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Object;
class SceneObject;
class Component;
class FieldVisitor;

/// How a Ref<T> field is bound to a target found by the loader.
struct RefBinding {
    /// Binds `ref` to `T` found on `object` (or to `component` when given and it is a T). False if none.
    bool (*bind)(RefBase& ref, SceneObject* object, Component* component);
    const char* typeName;
    bool wantsObject; ///< T is SceneObject
};

template <class T> struct RefBinder {
    static bool Bind(RefBase& ref, SceneObject* object, Component* component);
    static const RefBinding& Get() {
        static RefBinding b{&Bind, RefTypeName<T>(), std::is_same_v<T, SceneObject>};
        return b;
    }
};

/// Type-erased access to a std::shared_ptr<AssetType> field.
struct AssetSlot {
    const std::type_info& type;
    std::shared_ptr<void> (*get)(void* field);
    void (*set)(void* field, std::shared_ptr<void> value);
    void* field;
};

/// Type-erased access to a std::vector field.
struct ListAccess {
    virtual ~ListAccess() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    virtual void VisitElement(FieldVisitor& v, size_t i) = 0;
};

/// Optional names for an enum's values, for readable scene files. Specialise `EnumNames<E>::names`.
template <class E> struct EnumNames {
    static constexpr const char* const* names = nullptr;
    static constexpr int count = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Bool(const char* name, bool& v) = 0;
    virtual void Int(const char* name, int& v) = 0;
    virtual void Int64(const char* name, int64_t& v) = 0;
    virtual void Float(const char* name, float& v) = 0;
    virtual void Double(const char* name, double& v) = 0;
    virtual void String(const char* name, std::string& v) = 0;
    /// Fixed-size float tuples: vectors (2-4) and colours (4).
    virtual void Floats(const char* name, float* v, int count) = 0;
    /// Rotations; files may write Euler degrees [x, y, z] or a quaternion [x, y, z, w].
    virtual void Rotation(const char* name, Quat& v) = 0;
    virtual void Enum(const char* name, int& v, const char* const* names, int count) = 0;
    /// Layer masks; files may write a number or a list of layer names.
    virtual void Mask(const char* name, uint32_t& bits) = 0;
    virtual void Reference(const char* name, RefBase& ref, const RefBinding& binding) = 0;
    virtual void Asset(const char* name, AssetSlot& slot) = 0;
    virtual void List(const char* name, ListAccess& list) = 0;
    /// A nested plain struct: `visitFields` visits its fields with this visitor.
    virtual void Struct(const char* name, void* object, void (*visitFields)(void*, FieldVisitor&)) = 0;

    template <class T> void operator()(const char* name, T& value);
};

// What the template below needs to sort field types; internal to the engine.
namespace core::internal {
template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) {
    t.Fields(v);
};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type { using type = T; };

template <class V> struct VectorAccess final : ListAccess {
    explicit VectorAccess(V& v) : vec(v) {}
    V& vec;
    size_t Size() const override { return vec.size(); }
    void Resize(size_t n) override { vec.resize(n); }
    void VisitElement(FieldVisitor& v, size_t i) override;
};
} // namespace core::internal

template <class T> void FieldVisitor::operator()(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        Bool(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        int i = static_cast<int>(value);
        Enum(name, i, EnumNames<T>::names, EnumNames<T>::count);
        value = static_cast<T>(i);
    } else if constexpr (std::is_same_v<T, int>) {
        Int(name, value);
    } else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, long long>) {
        int64_t i = value;
        Int64(name, i);
        value = static_cast<T>(i);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        int64_t i = value;
        Int64(name, i);
        value = static_cast<uint32_t>(i);
    } else if constexpr (std::is_same_v<T, float>) {
        Float(name, value);
    } else if constexpr (std::is_same_v<T, double>) {
        Double(name, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        String(name, value);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        Floats(name, &value.x, 2);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        Floats(name, &value.x, 3);
    } else if constexpr (std::is_same_v<T, Vec4>) {
        Floats(name, &value.x, 4);
    } else if constexpr (std::is_same_v<T, Color>) {
        Floats(name, &value.r, 4);
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        Mask(name, value.value);
    } else if constexpr (std::is_same_v<T, Quat>) {
        Rotation(name, value);
    } else if constexpr (core::internal::IsRef<T>::value) {
        value.SetFieldName(name);
        Reference(name, value, RefBinder<typename core::internal::IsRef<T>::type>::Get());
    } else if constexpr (core::internal::IsShared<T>::value) {
        using A = typename core::internal::IsShared<T>::type;
        AssetSlot slot{typeid(A), [](void* f) -> std::shared_ptr<void> { return *static_cast<std::shared_ptr<A>*>(f); },
                       [](void* f, std::shared_ptr<void> v) {
                           *static_cast<std::shared_ptr<A>*>(f) = std::static_pointer_cast<A>(v);
                       },
                       &value};
        Asset(name, slot);
    } else if constexpr (core::internal::IsVector<T>::value) {
        core::internal::VectorAccess<T> access(value);
        List(name, access);
    } else if constexpr (core::internal::HasFields<T>) {
        Struct(name, &value, [](void* o, FieldVisitor& v) { static_cast<T*>(o)->Fields(v); });
    } else {
        static_assert(sizeof(T) == 0, "unsupported serialized field type");
    }
}

template <class V> void core::internal::VectorAccess<V>::VisitElement(FieldVisitor& v, size_t i) {
    if constexpr (std::is_same_v<typename V::value_type, bool>) {
        bool b = vec[i];
        v("", b);
        vec[i] = b;
    } else {
        v("", vec[i]);
    }
}

} // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T> bool RefBinder<T>::Bind(RefBase& ref, SceneObject* object, Component* component) {
    auto& r = static_cast<Ref<T>&>(ref);
    if constexpr (std::is_same_v<T, SceneObject>) {
        r.Set(object);
        return object != nullptr;
    } else {
        if (component) {
            if (auto* t = dynamic_cast<T*>(component)) {
                r.Set(t);
                return true;
            }
        }
        T* t = object ? object->GetComponent<T>() : nullptr;
        r.Set(t);
        return t != nullptr;
    }
}
} // namespace engine
