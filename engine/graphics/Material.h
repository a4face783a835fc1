#pragma once
// Materials and per-renderer property overrides.
//
// - `Shader::PropertyToID("_BaseColor")`: a stable id for a property name (a hash, the same in
//   every run and process, so ids may be cached in statics).
// - `Material`: a shared asset naming a shader ("Character", "Lit", "Unlit", "Sprite", "Particle")
//   with named colour, float and texture properties.
// - `MaterialPropertyBlock`: a small value type of overrides applied to one renderer on top of its
//   materials (has, get, set).
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/graphics/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Shader {
public:
    static int PropertyToID(std::string_view name);
};

/// Well-known property names the built-in shaders read.
namespace props {
inline constexpr const char* kBaseColor = "_BaseColor";   ///< colour multiplied into the albedo
inline constexpr const char* kColor = "_Color";           ///< alias of _BaseColor for older content
inline constexpr const char* kSpecColor = "_SpecColor";   ///< specular colour when a mesh has no uv2
inline constexpr const char* kMainTex = "_MainTex";       ///< albedo texture
inline constexpr const char* kSmoothness = "_Smoothness"; ///< 0..1, sharpens the highlight
inline constexpr const char* kEmission = "_EmissionColor";
} // namespace props

/// Named values: colours, floats and textures. Shared by materials and property blocks.
class PropertySet {
public:
    bool HasColor(int id) const { return Find(colors_, id) != nullptr; }
    bool HasFloat(int id) const { return Find(floats_, id) != nullptr; }
    bool HasTexture(int id) const { return Find(textures_, id) != nullptr; }
    /// The colour, or `fallback` when not set.
    Color GetColor(int id, Color fallback = Color::White()) const;
    float GetFloat(int id, float fallback = 0.0f) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    void SetColor(int id, const Color& c) { Put(colors_, id, c); }
    void SetFloat(int id, float f) { Put(floats_, id, f); }
    void SetTexture(int id, std::shared_ptr<Texture> t) { Put(textures_, id, std::move(t)); }
    bool IsEmpty() const { return colors_.empty() && floats_.empty() && textures_.empty(); }
    void Clear();

    // Name-based conveniences.
    bool HasColor(std::string_view n) const { return HasColor(Shader::PropertyToID(n)); }
    bool HasFloat(std::string_view n) const { return HasFloat(Shader::PropertyToID(n)); }
    Color GetColor(std::string_view n, Color fb = Color::White()) const {
        return GetColor(Shader::PropertyToID(n), fb);
    }
    float GetFloat(std::string_view n, float fb = 0.0f) const { return GetFloat(Shader::PropertyToID(n), fb); }
    void SetColor(std::string_view n, const Color& c) { SetColor(Shader::PropertyToID(n), c); }
    void SetFloat(std::string_view n, float f) { SetFloat(Shader::PropertyToID(n), f); }
    void SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
        SetTexture(Shader::PropertyToID(n), std::move(t));
    }

    template <class T> struct Entry {
        int id;
        T value;
    };
    const std::vector<Entry<Color>>& Colors() const { return colors_; }
    const std::vector<Entry<float>>& Floats() const { return floats_; }
    const std::vector<Entry<std::shared_ptr<Texture>>>& Textures() const { return textures_; }

private:
    template <class T> static const T* Find(const std::vector<Entry<T>>& v, int id) {
        for (auto& e : v)
            if (e.id == id) return &e.value;
        return nullptr;
    }
    template <class T> static void Put(std::vector<Entry<T>>& v, int id, T value) {
        for (auto& e : v)
            if (e.id == id) {
                e.value = std::move(value);
                return;
            }
        v.push_back({id, std::move(value)});
    }
    std::vector<Entry<Color>> colors_;
    std::vector<Entry<float>> floats_;
    std::vector<Entry<std::shared_ptr<Texture>>> textures_;
};

enum class BlendMode { Opaque, Alpha, Additive };

class Material : public Asset {
public:
    std::string shader = "Lit"; ///< built-in shader name
    BlendMode blend = BlendMode::Opaque;
    bool cullBackFaces = false; ///< closed meshes: faces turned away from the camera are not drawn
    int renderQueue = 0;        ///< later queues draw later within their pass
    PropertySet properties;

    bool HasColor(std::string_view n) const { return properties.HasColor(n); }
    Color GetColor(std::string_view n) const { return properties.GetColor(n); }
    void SetColor(std::string_view n, const Color& c) { properties.SetColor(n, c); }
    float GetFloat(std::string_view n) const { return properties.GetFloat(n); }
    void SetFloat(std::string_view n, float f) { properties.SetFloat(n, f); }
    void SetTexture(std::string_view n, std::shared_ptr<Texture> t) { properties.SetTexture(n, std::move(t)); }

    /// A new material with the same shader and properties and its own identity.
    std::shared_ptr<Material> Copy() const;
};

/// Overrides for one renderer. Copied by value into and out of the renderer.
class MaterialPropertyBlock : public PropertySet {};

} // namespace engine
