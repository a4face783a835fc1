#pragma once
// Values of particle settings that may vary per particle: MinMaxCurve (a constant, a random value
// between two constants, or a curve over the system's cycle) and MinMaxGradient (a colour, a
// gradient over the cycle, a random colour between two, or a random colour from a gradient).
#include "engine/graphics/AnimationCurve.h"
#include "engine/graphics/Gradient.h"

namespace engine {

enum class CurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };
template <> struct EnumNames<CurveMode> {
    static constexpr const char* const names[] = {"Constant", "Curve", "TwoCurves", "TwoConstants"};
    static constexpr int count = 4;
};

struct MinMaxCurve {
    CurveMode mode = CurveMode::Constant;
    float constantMin = 0, constantMax = 0; ///< Constant uses constantMax
    AnimationCurve curveMin, curveMax;      ///< Curve uses curveMax
    float curveMultiplier = 1;

    MinMaxCurve() = default;
    MinMaxCurve(float constant) : constantMin(constant), constantMax(constant) {}
    MinMaxCurve(float min, float max) : mode(CurveMode::TwoConstants), constantMin(min), constantMax(max) {}
    static MinMaxCurve FromCurve(AnimationCurve c, float multiplier = 1);
    /// `t` is the position in the cycle (0..1), `random` a per-particle value in 0..1.
    float Evaluate(float t, float random = 0.5f) const;

    void Fields(FieldVisitor& v) {
        v("mode", mode);
        v("constantMin", constantMin);
        v("constantMax", constantMax);
        v("curveMin", curveMin);
        v("curveMax", curveMax);
        v("curveMultiplier", curveMultiplier);
    }
};

/// Start-colour modes; the values are the ones content files write as numbers.
enum class GradientColorMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3, RandomColor = 4 };
template <> struct EnumNames<GradientColorMode> {
    static constexpr const char* const names[] = {"Color", "Gradient", "TwoColors", "TwoGradients", "RandomColor"};
    static constexpr int count = 5;
};

struct MinMaxGradient {
    GradientColorMode mode = GradientColorMode::Color;
    Color colorMin = Color::White(), colorMax = Color::White(); ///< Color uses colorMax
    Gradient gradientMin, gradientMax;                          ///< Gradient/RandomColor use gradientMax

    MinMaxGradient() = default;
    MinMaxGradient(const Color& c) : colorMin(c), colorMax(c) {}
    MinMaxGradient(const Gradient& g) : mode(GradientColorMode::Gradient), gradientMax(g) {}
    /// `t` is the position in the cycle (0..1), `random` a per-particle value in 0..1.
    Color Evaluate(float t, float random = 0.5f) const;

    void Fields(FieldVisitor& v) {
        v("mode", mode);
        v("colorMin", colorMin);
        v("colorMax", colorMax);
        v("gradientMin", gradientMin);
        v("gradientMax", gradientMax);
    }
};

} // namespace engine
