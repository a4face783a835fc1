#pragma once
// Gradient: colour over a 0..1 position, from colour keys and alpha keys (each sorted by time).
// Blend mode interpolates linearly between keys; Fixed mode takes the first key at or after the
// position. Before the first key and after the last, the end keys hold. No keys: white, opaque.
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

struct GradientColorKey {
    Color color = Color::White(); ///< alpha ignored
    float time = 0;               ///< 0..1
    void Fields(FieldVisitor& v) {
        v("color", color);
        v("time", time);
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0; ///< 0..1
    void Fields(FieldVisitor& v) {
        v("alpha", alpha);
        v("time", time);
    }
};

enum class GradientMode { Blend, Fixed };
template <> struct EnumNames<GradientMode> {
    static constexpr const char* const names[] = {"Blend", "Fixed"};
    static constexpr int count = 2;
};

struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;

    Gradient() = default;
    /// Keys are sorted by time.
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    /// One colour everywhere (its alpha included).
    static Gradient Solid(const Color& c);
    Color Evaluate(float time) const;

    void Fields(FieldVisitor& v) {
        v("colorKeys", colorKeys);
        v("alphaKeys", alphaKeys);
        v("mode", mode);
    }
};

} // namespace engine
